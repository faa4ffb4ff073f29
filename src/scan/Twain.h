#pragma once

#include "scan/DsmEntry.h"

#include <QString>
#include <functional>
#include <memory>

namespace lumo {

enum TXferMode { nativeMode, FileMode, MemMode };

// The connection to a scanner through a TWAIN data source manager: a state machine over the
// states of the standard (1 no manager, 2 manager loaded, 3 manager open, 4 source open,
// 5 source enabled, 6 transfer ready, 7 transferring). An acquisition opens the manager and
// the source and enables the source; the scan then goes on through MessageHandler, which is
// given the application's messages while the source is enabled, and ends with the OnNotify
// handler once per transferred image. Every completed, cancelled or failed acquisition
// returns to state 2. Failures leave their text in Error().
class TTwain {
public:
    using TNotify = std::function<void(TTwain&)>;

    // State 1, then the manager is loaded: state 2, or Error() says why not.
    TTwain(twain::TW_MEMREF owner, const TDsmLoader& load);
    // Closes the source and the manager when open and frees a pending bitmap.
    ~TTwain();
    TTwain(const TTwain&) = delete;
    TTwain& operator=(const TTwain&) = delete;

    // The user chooses the source; true also when the user cancelled.
    bool selectSource();
    // Opens the chosen source for one native transfer and enables it: true when the scan is
    // under way.
    bool AcquireImage();
    // Offers a message of the application's queue to the enabled source; true when it was
    // the source's (and so is handled).
    bool MessageHandler(twain::TW_MEMREF message);

    const QString& Error() const { return FError; }
    // Before a new command, so that Error() tells only what went wrong since.
    void ClearError() { FError.clear(); }
    // The connected manager (the fallback while none is).
    TDsmEntry* Manager() { return DSM_Entry.get(); }
    const QString& ImageFileName() const { return FImageFileName; }
    void SetImageFileName(const QString& name) { FImageFileName = name; }
    void SetOnNotify(TNotify handler) { FOnNotify = std::move(handler); }
    const twain::TW_IDENTITY& SourceID() const { return FSourceID; }
    int Status() const { return FState; }
    bool Success() const { return FSuccess; }
    // The device-independent bitmap of the last transfer; null when none.
    const QByteArray* Bitmap() const { return BitmapHandle.get(); }
    void FreeBitmap() { BitmapHandle.reset(); }

    // "Twain: " and the text for a condition code; `msg` names the call for unknown codes.
    static QString ConditionText(twain::TW_UINT16 msg, twain::TW_UINT16 code);

private:
    // Calls the manager; after a failure Error() gets the condition's text.
    twain::TW_UINT16 Call(twain::TW_UINT32 dg, twain::TW_UINT16 dat, twain::TW_UINT16 msg,
                          twain::TW_MEMREF data, bool toSource);
    // False (and Error() set) when the state is not `required`.
    bool CheckState(int required, const char* action);
    bool OpenSourceManager();
    bool CloseSourceManager();
    bool OpenSource();
    bool CloseSource();
    bool DisableSource();
    bool SetCapability(twain::TW_UINT16 cap, twain::TW_UINT16 itemType, twain::TW_UINT32 value);
    void TransferImage();
    // MSG_ENDXFER; true when further images are pending.
    bool EndTransfer();
    void ResetTransfers();
    void Notify(bool success);

    QString FError;
    int FState = 1;
    bool FSuccess = false;
    twain::TW_MEMREF Owner = nullptr;
    TNotify FOnNotify;
    std::unique_ptr<TDsmEntry> DSM_Entry;
    twain::TW_IDENTITY AppID;
    twain::TW_IDENTITY FSourceID;
    twain::TW_USERINTERFACE Userinterface;
    QString FImageFileName;
    twain::TW_MEMHANDLE BitmapHandle;
    TXferMode XferMode = nativeMode;
};

} // namespace lumo
