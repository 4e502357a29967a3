// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/QtAnimatedWindow.h"
#include "window/modUnloadAnimation.h"

#include "platform/DesktopAnimations.h"

namespace modUnloadAnimation {

namespace {

Motion desktopMotion()
{
    return platform::desktopAnimationsEnabled() ? Motion::Slide : Motion::Jump;
}

} // namespace

void LoadAnimation(QWidget *window)
{
    const Motion motion = desktopMotion();
    QtAnimatedWindow animated(window);
    LoadAnimation(animated, motion);
}

void UnloadAnimation(QWidget *window)
{
    const Motion motion = desktopMotion();
    QtAnimatedWindow animated(window);
    UnloadAnimation(animated, motion);
}

} // namespace modUnloadAnimation
