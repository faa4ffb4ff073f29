#pragma once

#include "platform/SaneDevice.h"
#include "platform/SaneLibrary.h"
#include "scan/DsmEntry.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lumo {

// A message a source hands to the application's queue; the application gives it back to
// TTwain::MessageHandler, which asks the source what it means.
struct TScanMessage {
    const void* source = nullptr; // the manager that made it
    unsigned session = 0;         // the enabling it belongs to; older ones are not the source's
    twain::TW_UINT16 msg = twain::MSG_NULL;
};

// Hands a message to the application's user-interface thread without waiting (called from
// the scanning thread).
using TScanMessagePoster = std::function<void(const TScanMessage&)>;

// The frame as a device-independent bitmap: grey 8 bits with a grey colour table, colour
// 24 bits, line art 1 bit (SANE's set bits are black, the bitmap's white); 16-bit samples
// keep their high byte.
QByteArray FrameToDib(const TScanFrame& frame);

// SANE's status as a TWAIN condition code.
twain::TW_UINT16 ConditionOfSaneStatus(TSaneStatus status);

// The data source manager over SANE: the sources are SANE's devices. Selecting asks the user
// through the dialog service; opening and closing a source open and close the device;
// enabling starts one scan on a thread of its own, and when the frame is in memory the
// source posts MSG_XFERREADY; the native transfer hands over the frame as a
// device-independent bitmap; one frame per scan. A scan that fails or is cancelled before
// its transfer, and a reset of the transfers, post MSG_CLOSEDSREQ, as a source's own dialog
// would be closed. Disabling or closing a scanning source cancels the scan and waits for the
// scanning thread, which never waits for the application, at most a few seconds: a device
// that does not stop is left to its thread, which keeps it and SANE open until its read
// returns and then tells nobody.
class TSaneDsm : public TDsmEntry {
public:
    // Initialises SANE; throws ELumoError "SANE konnte nicht geladen werden." when it fails.
    explicit TSaneDsm(TScanMessagePoster poster);
    ~TSaneDsm() override;

    twain::TW_UINT16 Entry(twain::TW_IDENTITY* origin, twain::TW_IDENTITY* destination, twain::TW_UINT32 dg,
                           twain::TW_UINT16 dat, twain::TW_UINT16 msg, twain::TW_MEMREF data) override;

    // The devices SANE finds now.
    std::vector<TScanDevice> Devices() const { return FSane->Devices(); }
    // The device opened when no source was selected (SANE's first device when empty).
    void SetDefaultDevice(const QString& name) { FDefaultDevice = name; }
    // Cancels a scan under way (the transfer then reports the cancel).
    void CancelScan();
    // True while the scanning thread reads.
    bool Scanning() const;
    // How long disabling or closing waits for a scanning thread that was told to stop (3 s;
    // tests shorten it to see a device that does not stop in time).
    static void SetStopWait(std::chrono::milliseconds wait);

private:
    twain::TW_UINT16 Fail(twain::TW_UINT16 condition);
    twain::TW_UINT16 SelectSource(twain::TW_IDENTITY& identity);
    twain::TW_UINT16 OpenSource(twain::TW_IDENTITY& identity);
    twain::TW_UINT16 CloseSource();
    twain::TW_UINT16 Enable();
    twain::TW_UINT16 ProcessEvent(twain::TW_EVENT& event);
    twain::TW_UINT16 ImageInfo(twain::TW_IMAGEINFO& info);
    twain::TW_UINT16 NativeTransfer(twain::TW_MEMHANDLE& handle);
    // Fills the identity for a device and remembers its name under the identity's id.
    void Identify(twain::TW_IDENTITY& identity, const TScanDevice& device);
    void StartScan();
    void StopScan();
    void Post(twain::TW_UINT16 msg);

    // What the scanning thread shares with the manager; it outlives a manager that stopped
    // waiting for it.
    struct TScanShare;
    static void Scan(std::shared_ptr<TScanShare> share, unsigned session);

    std::shared_ptr<TSaneLibrary> FSane; // first in, last out: SANE outlives the device
    TScanMessagePoster FPoster;
    std::vector<QString> FKnownDevices; // identity id - 1 -> device name
    QString FDefaultDevice;
    twain::TW_UINT16 FCondition = twain::TWCC_SUCCESS;
    std::shared_ptr<TSaneDevice> FDevice; // the open source
    bool FEnabled = false;
    unsigned FSession = 0;
    std::thread FWorker;
    std::shared_ptr<TScanShare> FShare; // of the last scan started
};

} // namespace lumo
