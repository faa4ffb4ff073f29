#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace lumo {

// Which monitor (by index, 0 the primary) the full screen goes to; the rules without the
// monitors themselves.

// At creation: the second monitor when "UseMon2" asks for it, there is more than one and
// the main window is on the first; otherwise the first.
int CreationMonitor(bool useMon2, int monitorCount, int mainWindowMonitor);

// "auf anderem Bildschirm zeigen", from the monitor nearest to where the menu opened: from
// the first to the second (with one monitor it stays), from any other to the first.
int OtherMonitor(int nearest, int monitorCount);

// "Monitore tauschen": where the full screen and the main window go.
struct TMonitorSwap {
    int fullScreen = 0;
    int mainWindow = 0;
    bool operator==(const TMonitorSwap&) const = default;
};
TMonitorSwap SwapMonitors(int nearest, int monitorCount);

// "Vollbild auf diesem Monitor zeigen", from the monitor nearest to the main window's
// top-left corner: the first stays the first, any other means the second.
int ThisMonitor(int nearest, int monitorCount);

// The monitor whose bounds contain the point, else the one nearest to it; 0 without any.
int NearestMonitor(const QList<QRect>& bounds, const QPoint& point);

} // namespace lumo
