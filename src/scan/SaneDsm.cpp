#include "scan/SaneDsm.h"

#include "common/DialogService.h"
#include "common/Errors.h"
#include "scan/DibBitmap.h"

#include <array>
#include <cstring>
#include <sane/sane.h>

namespace lumo {

using namespace twain;

namespace {

void CopyText(TW_STR32& target, const QString& text) {
    const QByteArray bytes = text.toUtf8().left(sizeof target - 1);
    std::memset(target, 0, sizeof target);
    std::memcpy(target, bytes.constData(), bytes.size());
}

quint8 Sample(const QByteArray& line, int index, int depth) {
    if (depth == 16) // SANE's 16-bit samples are in the machine's byte order
        return quint8(reinterpret_cast<const quint16*>(line.constData())[index] >> 8);
    return quint8(line[index]);
}

} // namespace

QString TScanDevice::ProductName() const {
    return (vendor + u' ' + model).trimmed();
}

QString TScanDevice::ChooserText() const {
    return ProductName() + QStringLiteral(" (") + name + u')';
}

QByteArray FrameToDib(const TScanFrame& f) {
    if (f.width <= 0 || f.height <= 0)
        return {};
    int bits, bytesPerRow;
    if (f.depth == 1 && !f.colour) {
        bits = 1;
        bytesPerRow = (f.width + 7) / 8;
    } else {
        bits = f.colour ? 24 : 8;
        bytesPerRow = f.width * (bits / 8);
    }
    QByteArray rows(qint64(bytesPerRow) * f.height, '\0');
    for (int y = 0; y < f.height; ++y) {
        const QByteArray line = f.data.mid(qint64(y) * f.bytesPerLine, f.bytesPerLine);
        if (line.size() < f.bytesPerLine)
            break;
        char* out = rows.data() + qint64(y) * bytesPerRow;
        if (bits == 1) {
            for (int i = 0; i < bytesPerRow; ++i)
                out[i] = char(~quint8(line[i]));
        } else if (!f.colour) {
            for (int x = 0; x < f.width; ++x)
                out[x] = char(f.depth == 1 ? ((quint8(line[x / 8]) >> (7 - x % 8)) & 1 ? 0 : 255)
                                           : Sample(line, x, f.depth));
        } else {
            for (int x = 0; x < f.width; ++x)
                for (int c = 0; c < 3; ++c) {
                    quint8 v;
                    if (f.depth == 1) // a byte of red, green and blue each per 8 pixels; set bits light
                        v = (quint8(line[(x / 8) * 3 + c]) >> (7 - x % 8)) & 1 ? 255 : 0;
                    else
                        v = Sample(line, 3 * x + c, f.depth);
                    out[3 * x + 2 - c] = char(v); // the bitmap keeps blue, green, red
                }
        }
    }
    return MakeDib(f.width, f.height, bits, rows, bytesPerRow);
}

TW_UINT16 ConditionOfSaneStatus(int status) {
    switch (status) {
    case SANE_STATUS_GOOD:
        return TWCC_SUCCESS;
    case SANE_STATUS_UNSUPPORTED:
        return TWCC_BADPROTOCOL;
    case SANE_STATUS_DEVICE_BUSY:
        return TWCC_MAXCONNECTIONS;
    case SANE_STATUS_INVAL:
        return TWCC_BADVALUE;
    case SANE_STATUS_JAMMED:
        return TWCC_PAPERJAM;
    case SANE_STATUS_NO_DOCS:
    case SANE_STATUS_COVER_OPEN:
    case SANE_STATUS_IO_ERROR:
        return TWCC_CHECKDEVICEONLINE;
    case SANE_STATUS_NO_MEM:
        return TWCC_LOWMEMORY;
    case SANE_STATUS_ACCESS_DENIED:
        return TWCC_DENIED;
    default:
        return TWCC_BUMMER;
    }
}

TSaneDsm::TSaneDsm(TScanMessagePoster poster) : FPoster(std::move(poster)) {
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
        throw ELumoError(QStringLiteral("SANE konnte nicht geladen werden."));
}

TSaneDsm::~TSaneDsm() {
    CloseSource();
    sane_exit();
}

std::vector<TScanDevice> TSaneDsm::Devices() {
    std::vector<TScanDevice> devices;
    const SANE_Device** list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return devices;
    for (; *list; ++list)
        devices.push_back({QString::fromUtf8((*list)->name), QString::fromUtf8((*list)->vendor),
                           QString::fromUtf8((*list)->model), QString::fromUtf8((*list)->type)});
    return devices;
}

TW_UINT16 TSaneDsm::Fail(TW_UINT16 condition) {
    FCondition = condition;
    return TWRC_FAILURE;
}

TW_UINT16 TSaneDsm::Entry(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                          TW_MEMREF data) {
    if (dg == DG_CONTROL && dat == DAT_STATUS && msg == MSG_GET) {
        static_cast<TW_STATUS*>(data)->ConditionCode = std::exchange(FCondition, TWCC_SUCCESS);
        return TWRC_SUCCESS;
    }
    if (dg == DG_CONTROL) {
        switch (dat) {
        case DAT_PARENT:
            if (msg == MSG_OPENDSM || msg == MSG_CLOSEDSM)
                return TWRC_SUCCESS;
            break;
        case DAT_IDENTITY:
            if (msg == MSG_USERSELECT)
                return SelectSource(*static_cast<TW_IDENTITY*>(data));
            if (msg == MSG_OPENDS)
                return OpenSource(*static_cast<TW_IDENTITY*>(data));
            if (msg == MSG_CLOSEDS)
                return CloseSource();
            break;
        case DAT_CAPABILITY:
            if (msg == MSG_SET) {
                if (!FHandle)
                    return Fail(TWCC_SEQERROR);
                const auto& cap = *static_cast<TW_CAPABILITY*>(data);
                if (cap.ConType != TWON_ONEVALUE || !cap.hContainer)
                    return Fail(TWCC_BADVALUE);
                if (cap.Cap == ICAP_XFERMECH)
                    return cap.hContainer->Item == TWSX_NATIVE ? TWRC_SUCCESS : Fail(TWCC_BADVALUE);
                if (cap.Cap == CAP_XFERCOUNT)
                    return TWRC_SUCCESS;
                return Fail(TWCC_CAPUNSUPPORTED);
            }
            break;
        case DAT_USERINTERFACE:
            if (msg == MSG_ENABLEDS)
                return Enable();
            if (msg == MSG_DISABLEDS) {
                if (!FEnabled)
                    return Fail(TWCC_SEQERROR);
                StopScan();
                FEnabled = false;
                return TWRC_SUCCESS;
            }
            break;
        case DAT_EVENT:
            if (msg == MSG_PROCESSEVENT)
                return ProcessEvent(*static_cast<TW_EVENT*>(data));
            break;
        case DAT_PENDINGXFERS:
            if (msg == MSG_ENDXFER || msg == MSG_RESET) {
                if (!FEnabled)
                    return Fail(TWCC_SEQERROR);
                static_cast<TW_PENDINGXFERS*>(data)->Count = 0;
                {
                    std::lock_guard lock(FMutex);
                    FFrameReady = false;
                    FFrame = {};
                }
                // Without a dialog of its own, a source whose transfers were reset asks to
                // be closed.
                if (msg == MSG_RESET)
                    Post(MSG_CLOSEDSREQ);
                return TWRC_SUCCESS;
            }
            break;
        }
    } else if (dg == DG_IMAGE && msg == MSG_GET) {
        if (dat == DAT_IMAGEINFO)
            return ImageInfo(*static_cast<TW_IMAGEINFO*>(data));
        if (dat == DAT_IMAGENATIVEXFER)
            return NativeTransfer(*static_cast<TW_MEMHANDLE*>(data));
    }
    return Fail(TWCC_BADPROTOCOL);
}

void TSaneDsm::Identify(TW_IDENTITY& identity, const TScanDevice& device) {
    auto known = std::find(FKnownDevices.begin(), FKnownDevices.end(), device.name);
    if (known == FKnownDevices.end())
        known = FKnownDevices.insert(known, device.name);
    identity = TW_IDENTITY();
    identity.Id = TW_UINT32(known - FKnownDevices.begin() + 1);
    identity.ProtocolMajor = 1;
    identity.ProtocolMinor = 8;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    CopyText(identity.Manufacturer, device.vendor);
    CopyText(identity.ProductFamily, device.model);
    CopyText(identity.ProductName, device.ProductName());
}

TW_UINT16 TSaneDsm::SelectSource(TW_IDENTITY& identity) {
    const std::vector<TScanDevice> devices = Devices();
    if (devices.empty())
        return Fail(TWCC_NODS);
    QStringList entries;
    for (const TScanDevice& d : devices)
        entries << d.ChooserText();
    const std::optional<QString> chosen = Dialogs().ChooseEntry(QStringLiteral("Scanner auswählen"), entries);
    if (!chosen)
        return TWRC_CANCEL;
    const qsizetype index = entries.indexOf(*chosen);
    if (index < 0)
        return Fail(TWCC_NODS);
    Identify(identity, devices[size_t(index)]);
    return TWRC_SUCCESS;
}

TW_UINT16 TSaneDsm::OpenSource(TW_IDENTITY& identity) {
    if (FHandle)
        return Fail(TWCC_MAXCONNECTIONS);
    const std::vector<TScanDevice> devices = Devices();
    QString name;
    if (identity.Id == 0) // no source chosen: the default one
        name = !FDefaultDevice.isEmpty() ? FDefaultDevice
               : !devices.empty()        ? devices.front().name
                                         : QString();
    else if (identity.Id <= FKnownDevices.size())
        name = FKnownDevices[identity.Id - 1];
    if (name.isEmpty())
        return Fail(TWCC_NODS);
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(name.toUtf8().constData(), &handle);
    if (status != SANE_STATUS_GOOD)
        return Fail(status == SANE_STATUS_INVAL ? TWCC_NODS : ConditionOfSaneStatus(status));
    FHandle = handle;
    TScanDevice device{name, {}, {}, {}};
    for (const TScanDevice& d : devices)
        if (d.name == name)
            device = d;
    if (device.vendor.isEmpty() && device.model.isEmpty())
        device.model = name;
    Identify(identity, device);
    return TWRC_SUCCESS;
}

TW_UINT16 TSaneDsm::CloseSource() {
    if (!FHandle)
        return Fail(TWCC_SEQERROR);
    StopScan();
    FEnabled = false;
    sane_close(FHandle);
    FHandle = nullptr;
    return TWRC_SUCCESS;
}

TW_UINT16 TSaneDsm::Enable() {
    if (!FHandle || FEnabled)
        return Fail(TWCC_SEQERROR);
    FEnabled = true;
    StartScan();
    return TWRC_SUCCESS;
}

TW_UINT16 TSaneDsm::ProcessEvent(TW_EVENT& event) {
    event.TWMessage = MSG_NULL;
    const auto* message = static_cast<const TScanMessage*>(event.pEvent);
    if (!message || message->source != this || message->session != FSession || !FEnabled)
        return TWRC_NOTDSEVENT;
    event.TWMessage = message->msg;
    return TWRC_DSEVENT;
}

TW_UINT16 TSaneDsm::ImageInfo(TW_IMAGEINFO& info) {
    std::lock_guard lock(FMutex);
    if (!FEnabled || !FFrameReady)
        return Fail(TWCC_SEQERROR);
    if (FScanStatus != SANE_STATUS_GOOD && FScanStatus != SANE_STATUS_CANCELLED && !FGotData)
        return Fail(ConditionOfSaneStatus(FScanStatus));
    info = TW_IMAGEINFO();
    info.ImageWidth = FFrame.width;
    info.ImageLength = FFrame.height;
    info.SamplesPerPixel = FFrame.colour ? 3 : 1;
    info.BitsPerPixel = TW_INT16(FFrame.depth == 1 && !FFrame.colour ? 1 : FFrame.colour ? 24 : 8);
    return TWRC_SUCCESS;
}

TW_UINT16 TSaneDsm::NativeTransfer(TW_MEMHANDLE& handle) {
    std::lock_guard lock(FMutex);
    if (!FEnabled || !FFrameReady)
        return Fail(TWCC_SEQERROR);
    if (FScanStatus == SANE_STATUS_CANCELLED)
        return TWRC_CANCEL;
    if (FScanStatus != SANE_STATUS_GOOD)
        return Fail(ConditionOfSaneStatus(FScanStatus));
    QByteArray dib = FrameToDib(FFrame);
    if (dib.isEmpty())
        return Fail(TWCC_BUMMER);
    handle = std::make_unique<QByteArray>(std::move(dib));
    return TWRC_XFERDONE;
}

void TSaneDsm::Post(TW_UINT16 msg) {
    if (FPoster)
        FPoster(TScanMessage{this, FSession, msg});
}

void TSaneDsm::StartScan() {
    StopScan();
    {
        std::lock_guard lock(FMutex);
        FFrameReady = false;
        FFrame = {};
    }
    FStop = false;
    FCancelled = false;
    FScanning = true;
    FWorker = std::thread(&TSaneDsm::Scan, this, ++FSession);
}

void TSaneDsm::StopScan() {
    if (!FWorker.joinable())
        return;
    FStop = true;
    // SANE lets a scan be cancelled from another thread; the reading thread then ends.
    if (FScanning)
        CancelOnce();
    FWorker.join();
}

void TSaneDsm::CancelScan() {
    if (FScanning && FHandle) {
        FStop = true;
        CancelOnce();
    }
}

void TSaneDsm::CancelOnce() {
    std::lock_guard lock(FCancelMutex);
    if (!FCancelled) {
        FCancelled = true;
        sane_cancel(FHandle);
    }
}

void TSaneDsm::Scan(unsigned session) {
    TScanFrame frame;
    SANE_Status status = SANE_STATUS_GOOD;
    bool gotData = false;
    std::array<QByteArray, 3> planes;
    std::array<unsigned char, 65536> chunk;
    for (;;) {
        status = FStop ? SANE_STATUS_CANCELLED : sane_start(FHandle);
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
                gotData = true;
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
    // Three passes of one colour each are put together into one colour frame.
    if (status == SANE_STATUS_GOOD && frame.data.isEmpty() && !planes[0].isEmpty()) {
        const int bytesPerSample = frame.depth == 16 ? 2 : 1;
        if (frame.depth == 8 || frame.depth == 16) {
            frame.colour = true;
            const int perLine = frame.width * 3 * bytesPerSample;
            QByteArray rgb(qint64(perLine) * frame.height, '\0');
            for (int y = 0; y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x)
                    for (int c = 0; c < 3; ++c)
                        for (int b = 0; b < bytesPerSample; ++b) {
                            const qint64 from =
                                qint64(y) * frame.bytesPerLine + qint64(x) * bytesPerSample + b;
                            if (from < planes[c].size())
                                rgb[qint64(y) * perLine + (qint64(x) * 3 + c) * bytesPerSample + b] =
                                    planes[c][from];
                        }
            frame.bytesPerLine = perLine;
            frame.data = rgb;
        } else {
            status = SANE_STATUS_UNSUPPORTED;
        }
    }
    // The scan is finished (or given up) either way.
    CancelOnce();
    {
        std::lock_guard lock(FMutex);
        FFrameReady = true;
        FScanStatus = status;
        FGotData = gotData;
        FFrame = std::move(frame);
    }
    FScanning = false;
    if (FPoster)
        FPoster(TScanMessage{this, session, MSG_XFERREADY});
}

} // namespace lumo
