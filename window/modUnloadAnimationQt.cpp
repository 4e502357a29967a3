// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/QtAnimatedWindow.h"
#include "window/modUnloadAnimation.h"

namespace modUnloadAnimation {

void LoadAnimation(QWidget *window)
{
    QtAnimatedWindow animated(window);
    LoadAnimation(animated);
}

void UnloadAnimation(QWidget *window)
{
    QtAnimatedWindow animated(window);
    UnloadAnimation(animated);
}

} // namespace modUnloadAnimation
