// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QRect>

namespace ScreenPlacement {

// A window that shows on no screen at all (a monitor that is gone) is moved, at its size, into
// the nearest screen's `available` area; a window with any part on a screen stays as it is.
// `screens` and `available` hold each screen's whole and usable area, in the same order.
QRect keepReachable(const QRect &window, const QList<QRect> &screens, const QList<QRect> &available);

// A window wider or higher than the desktop can show (the bounds of all screens' usable areas)
// gets that width or height and is moved into it along that axis; a size that fits stays as it
// is, wherever the window is.
QRect fitSize(const QRect &window, const QList<QRect> &screens, const QList<QRect> &available);

// The slide-in may leave a window up to one of its steps away from where it was placed, and the
// window manager may answer its last step with a place or size of its own (a tiling one imposes
// its tile). A value still where either left it is saved as it was before the slide-in, so the
// stored geometry neither creeps from run to run nor takes what the window manager imposed; a
// value the user has changed is saved as it is.
double valueToSave(double now, double beforeSlideIn, double afterSlideIn, double atRest);

} // namespace ScreenPlacement
