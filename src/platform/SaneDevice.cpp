#include "platform/SaneDevice.h"

#include <algorithm>
#include <array>
#include <sane/sane.h>

namespace lumo {

namespace {

TSaneStatus StatusOf(SANE_Status status) {
    switch (status) {
    case SANE_STATUS_GOOD:
        return TSaneStatus::Good;
    case SANE_STATUS_CANCELLED:
        return TSaneStatus::Cancelled;
    case SANE_STATUS_UNSUPPORTED:
        return TSaneStatus::Unsupported;
    case SANE_STATUS_DEVICE_BUSY:
        return TSaneStatus::DeviceBusy;
    case SANE_STATUS_INVAL:
        return TSaneStatus::Invalid;
    case SANE_STATUS_JAMMED:
        return TSaneStatus::Jammed;
    case SANE_STATUS_NO_DOCS:
        return TSaneStatus::NoDocuments;
    case SANE_STATUS_COVER_OPEN:
        return TSaneStatus::CoverOpen;
    case SANE_STATUS_IO_ERROR:
        return TSaneStatus::IoError;
    case SANE_STATUS_NO_MEM:
        return TSaneStatus::NoMemory;
    case SANE_STATUS_ACCESS_DENIED:
        return TSaneStatus::AccessDenied;
    case SANE_STATUS_EOF:
        return TSaneStatus::EndOfFile;
    default:
        return TSaneStatus::Other;
    }
}

// Three passes of one colour each put together into one colour frame.
TSaneStatus JoinPlanes(TScanFrame& frame, const std::array<QByteArray, 3>& planes) {
    if (frame.depth != 8 && frame.depth != 16)
        return TSaneStatus::Unsupported;
    const int bytesPerSample = frame.depth == 16 ? 2 : 1;
    frame.colour = true;
    const int perLine = frame.width * 3 * bytesPerSample;
    QByteArray rgb(qint64(perLine) * frame.height, '\0');
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            for (int c = 0; c < 3; ++c)
                for (int b = 0; b < bytesPerSample; ++b) {
                    const qint64 from = qint64(y) * frame.bytesPerLine + qint64(x) * bytesPerSample + b;
                    if (from < planes[c].size())
                        rgb[qint64(y) * perLine + (qint64(x) * 3 + c) * bytesPerSample + b] = planes[c][from];
                }
    frame.bytesPerLine = perLine;
    frame.data = rgb;
    return TSaneStatus::Good;
}

} // namespace

std::unique_ptr<TSaneDevice> TSaneDevice::Open(const TSaneLibrary&, const QString& name,
                                               TSaneStatus& status) {
    SANE_Handle handle = nullptr;
    status = StatusOf(sane_open(name.toUtf8().constData(), &handle));
    if (status != TSaneStatus::Good)
        return nullptr;
    return std::unique_ptr<TSaneDevice>(new TSaneDevice(handle));
}

TSaneDevice::~TSaneDevice() {
    sane_close(FHandle);
}

void TSaneDevice::ResetStop() {
    FStop = false;
    std::lock_guard lock(FCancelMutex);
    FCancelled = false;
}

void TSaneDevice::Stop() {
    FStop = true;
    std::lock_guard lock(FCancelMutex);
    // SANE lets a scan be cancelled from another thread; the reading thread then ends. Not
    // while a pass starts, though: a backend may then start its reader after the cancel and
    // leave it running past its unloading; the reading thread cancels once the start returns.
    if (!FStarting)
        CancelLocked();
}

void TSaneDevice::CancelOnce() {
    std::lock_guard lock(FCancelMutex);
    CancelLocked();
}

void TSaneDevice::CancelLocked() {
    if (!FCancelled) {
        FCancelled = true;
        sane_cancel(FHandle);
    }
}

TScanRead TSaneDevice::ReadFrame() {
    TScanRead result;
    TScanFrame& frame = result.frame;
    SANE_Status status = SANE_STATUS_GOOD;
    std::array<QByteArray, 3> planes;
    std::array<unsigned char, 65536> chunk;
    for (;;) {
        {
            std::lock_guard lock(FCancelMutex);
            if (FStop)
                status = SANE_STATUS_CANCELLED;
            else
                FStarting = true;
        }
        if (status != SANE_STATUS_GOOD)
            break;
        status = sane_start(FHandle);
        {
            std::lock_guard lock(FCancelMutex);
            FStarting = false;
        }
        if (status == SANE_STATUS_GOOD && FStop)
            status = SANE_STATUS_CANCELLED;
        if (status != SANE_STATUS_GOOD)
            break;
        SANE_Parameters p{};
        status = sane_get_parameters(FHandle, &p);
        if (status != SANE_STATUS_GOOD)
            break;
        QByteArray data;
        while (true) {
            SANE_Int length = 0;
            const SANE_Status read = sane_read(FHandle, chunk.data(), SANE_Int(chunk.size()), &length);
            if (read == SANE_STATUS_EOF)
                break;
            if (read != SANE_STATUS_GOOD) {
                status = read;
                break;
            }
            if (length > 0) {
                data.append(reinterpret_cast<const char*>(chunk.data()), length);
                result.gotData = true;
            }
        }
        if (status == SANE_STATUS_GOOD && FStop)
            status = SANE_STATUS_CANCELLED;
        if (status != SANE_STATUS_GOOD)
            break;
        frame.width = p.pixels_per_line;
        frame.depth = p.depth;
        frame.bytesPerLine = p.bytes_per_line;
        frame.height = p.bytes_per_line > 0 ? int(data.size() / p.bytes_per_line) : 0;
        if (p.lines > 0)
            frame.height = std::min(frame.height, int(p.lines));
        if (p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB) {
            frame.colour = p.format == SANE_FRAME_RGB;
            frame.data = data;
        } else {
            planes[p.format - SANE_FRAME_RED] = data;
        }
        if (p.last_frame)
            break;
    }
    result.status = StatusOf(status);
    if (result.status == TSaneStatus::Good && frame.data.isEmpty() && !planes[0].isEmpty())
        result.status = JoinPlanes(frame, planes);
    // The scan is finished (or given up) either way.
    CancelOnce();
    return result;
}

} // namespace lumo
