// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/QtAnimatedWindow.h"
#include "window/modUnloadAnimation.h"

#include "platform/DesktopAnimations.h"
#include "platform/Window.h"

namespace modUnloadAnimation {

namespace {

constexpr int kSlideOutWaitMs = 1000;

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
    {
        QtAnimatedWindow animated(window);
        UnloadAnimation(animated, motion);
    }
    // The steps go out faster than a window manager carries them out, and a window that goes
    // before its last steps are shown leaves them undone: the user would see an empty frame
    // roll up. Bounded, for a window manager late by seconds under load.
    if (window)
        platform::waitUntilGeometrySettled(window, kSlideOutWaitMs);
}

} // namespace modUnloadAnimation
