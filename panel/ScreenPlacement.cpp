// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/ScreenPlacement.h"

#include <algorithm>
#include <limits>

namespace ScreenPlacement {
namespace {

// Squared gap between two rectangles; 0 when they touch or overlap.
qint64 gapSquared(const QRect &a, const QRect &b)
{
    const qint64 dx = std::max<qint64>({ 0, qint64(b.left()) - a.right(), qint64(a.left()) - b.right() });
    const qint64 dy = std::max<qint64>({ 0, qint64(b.top()) - a.bottom(), qint64(a.top()) - b.bottom() });
    return dx * dx + dy * dy;
}

int clampedStart(int start, int length, int areaStart, int areaLength)
{
    if (length >= areaLength)
        return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

qint64 overlapArea(const QRect &a, const QRect &b)
{
    const QRect overlap = a.intersected(b);
    return overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
}

// The index of the screen the window covers most, else of the nearest one; -1 without screens.
qsizetype homeScreen(const QRect &probe, const QList<QRect> &screens)
{
    qsizetype best = -1;
    qint64 bestOverlap = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const qint64 overlap = overlapArea(probe, screens.at(i));
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = i;
        }
    }
    if (best >= 0)
        return best;
    qint64 nearestGap = std::numeric_limits<qint64>::max();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const qint64 gap = gapSquared(probe, screens.at(i));
        if (gap < nearestGap) {
            nearestGap = gap;
            best = i;
        }
    }
    return best;
}

QRect usableArea(qsizetype screen, const QList<QRect> &screens, const QList<QRect> &available)
{
    return screen < available.size() && !available.at(screen).isEmpty() ? available.at(screen)
                                                                        : screens.at(screen);
}

} // namespace

QRect fitSize(const QRect &window, const QList<QRect> &screens, const QList<QRect> &available)
{
    if (screens.isEmpty())
        return window;
    // What the desktop can show, across all its screens: a window spanning two of them fits.
    QRect area;
    for (qsizetype i = 0; i < screens.size(); ++i)
        area |= usableArea(i, screens, available);
    QRect fitted = window;
    if (window.width() > area.width()) {
        fitted.setLeft(area.left());
        fitted.setWidth(area.width());
    }
    if (window.height() > area.height()) {
        fitted.setTop(area.top());
        fitted.setHeight(area.height());
    }
    return fitted;
}

QRect keepReachable(const QRect &window, const QList<QRect> &screens, const QList<QRect> &available)
{
    // A window rolled up to nothing still has a place.
    const QRect probe(window.topLeft(), QSize(std::max(1, window.width()), std::max(1, window.height())));
    for (const QRect &screen : screens) {
        if (screen.intersects(probe))
            return window;
    }

    // Touching no screen, the window covers none: its home is the nearest.
    const qsizetype nearest = homeScreen(probe, screens);
    if (nearest < 0)
        return window;

    const QRect area = usableArea(nearest, screens, available);
    QRect placed = window;
    placed.moveTo(clampedStart(window.left(), probe.width(), area.left(), area.width()),
                  clampedStart(window.top(), probe.height(), area.top(), area.height()));
    return placed;
}

double valueToSave(double now, double beforeSlideIn, double afterSlideIn, double atRest)
{
    return now == afterSlideIn || now == atRest ? beforeSlideIn : now;
}

} // namespace ScreenPlacement
