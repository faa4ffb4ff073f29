/*
 * Pure index rules for placing the full screen. Each function maps a monitor count and a nearest
 * or main-window monitor to an index, clamped through Second so that with a single monitor every
 * answer is 0. NearestMonitor finds that nearest index from screen rectangles and a point.
 */
#include "view/FullScreenMonitors.h"

#include <algorithm>
#include <limits>

namespace lumo {

namespace {

// The second monitor, or the last (the only) one.
int Second(int monitorCount) {
    // With three monitors this gives 1, with one it gives 0, and with a count of 0 the max keeps
    // it at 0 rather than -1.
    return std::max(0, std::min(1, monitorCount - 1));
}

} // namespace

int CreationMonitor(bool useMon2, int monitorCount, int mainWindowMonitor) {
    return useMon2 && monitorCount > 1 && mainWindowMonitor == 0 ? 1 : 0;
}

int OtherMonitor(int nearest, int monitorCount) {
    return nearest == 0 ? Second(monitorCount) : 0;
}

TMonitorSwap SwapMonitors(int nearest, int monitorCount) {
    if (nearest == 0)
        return {Second(monitorCount), 0};
    return {0, Second(monitorCount)};
}

int ThisMonitor(int nearest, int monitorCount) {
    return nearest == 0 ? 0 : Second(monitorCount);
}

int NearestMonitor(const QList<QRect>& bounds, const QPoint& point) {
    int best = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < bounds.size(); ++i) {
        const QRect& r = bounds[i];
        if (r.contains(point))
            return i;
        // Distance along each axis to the rectangle, 0 when the point lies within that axis's
        // span. The squared sum is compared, so no square root is needed.
        const qint64 dx = point.x() < r.left() ? r.left() - point.x() : std::max(0, point.x() - r.right());
        const qint64 dy = point.y() < r.top() ? r.top() - point.y() : std::max(0, point.y() - r.bottom());
        const qint64 d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

} // namespace lumo
