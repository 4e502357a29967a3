#pragma once

#include <QList>
#include <QRect>

namespace ScreenPlacement {

// A window that shows on no screen at all (a monitor that is gone) is moved, at its size, into
// the nearest screen's `available` area; a window with any part on a screen stays as it is.
// `screens` and `available` hold each screen's whole and usable area, in the same order.
QRect keepReachable(const QRect &window, const QList<QRect> &screens, const QList<QRect> &available);

// A window wider or higher than the usable area of its screen (the one it covers most, else the
// nearest) gets that area's width or height and is moved into it along that axis; a size that
// fits stays as it is, wherever the window is.
QRect fitSize(const QRect &window, const QList<QRect> &screens, const QList<QRect> &available);

// The slide-in may leave a window up to one of its steps away from where it was placed. An edge
// still where the slide-in left it is saved where it was before, so the stored place does not
// creep from run to run; an edge the user has moved is saved where it is.
double edgeToSave(double now, double afterSlideIn, double beforeSlideIn);

} // namespace ScreenPlacement
