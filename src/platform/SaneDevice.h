#pragma once

#include "platform/SaneStatus.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

namespace lumo {

class TSaneLibrary;

// A frame read from a device: pixels per line, lines, bytes per line, SANE's depth and
// whether it is grey or colour (red, green, blue interleaved). Line art has depth 1, a set
// bit black; colour line art a byte each of red, green and blue per 8 pixels.
struct TScanFrame {
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    int depth = 8;
    bool colour = false;
    QByteArray data;
};

// How reading a frame ended: its status, whether any data came before that, and the frame
// (complete only when the status is Good).
struct TScanRead {
    TSaneStatus status = TSaneStatus::Good;
    bool gotData = false;
    TScanFrame frame;
};

// An open SANE device, closed on destruction. One thread reads a frame while another may
// stop it.
class TSaneDevice {
public:
    // Opens the device of that name with SANE loaded; without it, the status says why
    // (Invalid: no such device).
    static std::unique_ptr<TSaneDevice> Open(const TSaneLibrary& sane, const QString& name,
                                             TSaneStatus& status);
    ~TSaneDevice();
    TSaneDevice(const TSaneDevice&) = delete;
    TSaneDevice& operator=(const TSaneDevice&) = delete;

    // Scans one whole frame: every pass until SANE's last one, three passes of red, green and
    // blue put together into one colour frame (8 and 16 bits; Unsupported otherwise). A stop
    // seen before a pass or after its data ends the reading as Cancelled. However it ends,
    // SANE is then told the scan is over.
    TScanRead ReadFrame();
    // Ends a reading under way (from any thread): the reader stops, and SANE is told to
    // cancel the scan unless it was told already since ResetStop; while a pass is starting,
    // the reader tells SANE once the start has returned.
    void Stop();
    // Forgets an earlier stop before the next ReadFrame; called before the reading thread
    // starts, so that a stop asked for meanwhile is kept.
    void ResetStop();

private:
    explicit TSaneDevice(void* handle) : FHandle(handle) {}
    void CancelOnce();
    void CancelLocked(); // with FCancelMutex held

    void* FHandle; // SANE's handle
    std::atomic<bool> FStop{false};
    // Either thread may end the scan; SANE is told once.
    std::mutex FCancelMutex;
    bool FCancelled = false;
    bool FStarting = false; // the reader is in sane_start: a stop leaves the cancel to it
};

} // namespace lumo
