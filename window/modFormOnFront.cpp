// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/modFormOnFront.h"

#include "platform/Window.h"
#include "storage/Failure.h"

#include <QWidget>

namespace modFormOnFront {

void PutFormOnFront(QWidget *form, bool flag)
{
    if (!form)
        throw Failure(FailureNumber::kObjectNotSet,
                      QStringLiteral("Object variable or With block variable not set"));
    platform::setTopmost(form->window(), flag);
    // Switching the topmost state also activates the window on the desktop this comes from.
    if (form->isVisible())
        form->window()->activateWindow();
}

} // namespace modFormOnFront
