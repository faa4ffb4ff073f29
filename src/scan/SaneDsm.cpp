#include "scan/SaneDsm.h"

#include "common/DialogService.h"
#include "scan/DibBitmap.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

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

std::atomic<long long> gStopWaitMs{3000};

} // namespace

void TSaneDsm::SetStopWait(std::chrono::milliseconds wait) {
    gStopWaitMs = wait.count();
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

TW_UINT16 ConditionOfSaneStatus(TSaneStatus status) {
    switch (status) {
    case TSaneStatus::Good:
        return TWCC_SUCCESS;
    case TSaneStatus::Unsupported:
        return TWCC_BADPROTOCOL;
    case TSaneStatus::DeviceBusy:
        return TWCC_MAXCONNECTIONS;
    case TSaneStatus::Invalid:
        return TWCC_BADVALUE;
    case TSaneStatus::Jammed:
        return TWCC_PAPERJAM;
    case TSaneStatus::NoDocuments:
    case TSaneStatus::CoverOpen:
    case TSaneStatus::IoError:
        return TWCC_CHECKDEVICEONLINE;
    case TSaneStatus::NoMemory:
        return TWCC_LOWMEMORY;
    case TSaneStatus::AccessDenied:
        return TWCC_DENIED;
    default:
        return TWCC_BUMMER;
    }
}

// The scanning thread writes the outcome here before it posts; once the manager stops
// waiting, the poster is emptied and the thread ends unseen.
struct TSaneDsm::TScanShare {
    std::shared_ptr<TSaneLibrary> sane; // before the device: closed after it
    std::shared_ptr<TSaneDevice> device;
    const void* source = nullptr; // the manager, named in the messages
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false; // the thread has read and told
    bool frameReady = false;
    TScanRead scan;
    TScanMessagePoster poster;
};

TSaneDsm::TSaneDsm(TScanMessagePoster poster)
    : FSane(std::make_shared<TSaneLibrary>()), FPoster(std::move(poster)),
      FShare(std::make_shared<TScanShare>()) {
    FShare->done = true;
}

TSaneDsm::~TSaneDsm() {
    CloseSource();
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
                if (!FDevice)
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
                    std::lock_guard lock(FShare->mutex);
                    FShare->frameReady = false;
                    FShare->scan = {};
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
    if (FDevice)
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
    TSaneStatus status = TSaneStatus::Good;
    FDevice = TSaneDevice::Open(*FSane, name, status);
    if (!FDevice)
        return Fail(status == TSaneStatus::Invalid ? TWCC_NODS : ConditionOfSaneStatus(status));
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
    if (!FDevice)
        return Fail(TWCC_SEQERROR);
    StopScan();
    FEnabled = false;
    FDevice.reset();
    return TWRC_SUCCESS;
}

TW_UINT16 TSaneDsm::Enable() {
    if (!FDevice || FEnabled)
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
    std::lock_guard lock(FShare->mutex);
    if (!FEnabled || !FShare->frameReady)
        return Fail(TWCC_SEQERROR);
    const TScanRead& scan = FShare->scan;
    const TScanFrame& frame = scan.frame;
    if (scan.status != TSaneStatus::Good && scan.status != TSaneStatus::Cancelled && !scan.gotData)
        return Fail(ConditionOfSaneStatus(scan.status));
    info = TW_IMAGEINFO();
    info.ImageWidth = frame.width;
    info.ImageLength = frame.height;
    info.SamplesPerPixel = frame.colour ? 3 : 1;
    info.BitsPerPixel = TW_INT16(frame.depth == 1 && !frame.colour ? 1 : frame.colour ? 24 : 8);
    return TWRC_SUCCESS;
}

TW_UINT16 TSaneDsm::NativeTransfer(TW_MEMHANDLE& handle) {
    std::lock_guard lock(FShare->mutex);
    if (!FEnabled || !FShare->frameReady)
        return Fail(TWCC_SEQERROR);
    const TScanRead& scan = FShare->scan;
    if (scan.status == TSaneStatus::Cancelled)
        return TWRC_CANCEL;
    if (scan.status != TSaneStatus::Good)
        return Fail(ConditionOfSaneStatus(scan.status));
    QByteArray dib = FrameToDib(scan.frame);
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
    FShare = std::make_shared<TScanShare>();
    FShare->sane = FSane;
    FShare->device = FDevice;
    FShare->source = this;
    FShare->poster = FPoster;
    FDevice->ResetStop();
    FWorker = std::thread(&TSaneDsm::Scan, FShare, ++FSession);
}

void TSaneDsm::StopScan() {
    if (!FWorker.joinable())
        return;
    FDevice->Stop();
    std::unique_lock lock(FShare->mutex);
    if (FShare->ended.wait_for(lock, std::chrono::milliseconds(gStopWaitMs.load()),
                               [&] { return FShare->done; })) {
        lock.unlock();
        FWorker.join();
        // The thread is gone: the device is the manager's alone again (closed with the source).
        FShare->device.reset();
        FShare->sane.reset();
        return;
    }
    // A device that does not stop must not hold up the program: its thread keeps the device
    // and SANE open until its read returns, and tells nobody.
    FShare->poster = nullptr;
    lock.unlock();
    FWorker.detach();
}

bool TSaneDsm::Scanning() const {
    std::lock_guard lock(FShare->mutex);
    return !FShare->done;
}

void TSaneDsm::CancelScan() {
    if (Scanning() && FDevice)
        FDevice->Stop();
}

void TSaneDsm::Scan(std::shared_ptr<TScanShare> share, unsigned session) {
    TScanRead scan = share->device->ReadFrame();
    std::lock_guard lock(share->mutex);
    share->frameReady = true;
    share->scan = std::move(scan);
    share->done = true;
    share->ended.notify_all();
    // Posting only queues the message, so it may happen under the lock that keeps the
    // poster from going away meanwhile.
    if (share->poster)
        share->poster(TScanMessage{share->source, session, MSG_XFERREADY});
}

} // namespace lumo
