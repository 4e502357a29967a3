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

} // namespace

QRect keepReachable(const QRect &window, const QList<QRect> &screens, const QList<QRect> &available)
{
    // A window rolled up to nothing still has a place.
    const QRect probe(window.topLeft(), QSize(std::max(1, window.width()), std::max(1, window.height())));
    for (const QRect &screen : screens) {
        if (screen.intersects(probe))
            return window;
    }

    qsizetype nearest = -1;
    qint64 nearestGap = std::numeric_limits<qint64>::max();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const qint64 gap = gapSquared(probe, screens.at(i));
        if (gap < nearestGap) {
            nearestGap = gap;
            nearest = i;
        }
    }
    if (nearest < 0)
        return window;

    const QRect area = nearest < available.size() && !available.at(nearest).isEmpty() ? available.at(nearest)
                                                                                      : screens.at(nearest);
    QRect placed = window;
    placed.moveTo(clampedStart(window.left(), probe.width(), area.left(), area.width()),
                  clampedStart(window.top(), probe.height(), area.top(), area.height()));
    return placed;
}

} // namespace ScreenPlacement
