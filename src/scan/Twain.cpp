/*
 * Drives a TWAIN acquisition through a TDsmEntry manager and keeps FState in step with the
 * standard's states. Every triplet goes through Call, which on a failure asks the same destination
 * for DAT_STATUS to fill FError. AcquireImage opens the manager and the source and enables the
 * source. MessageHandler then routes queue messages: MSG_XFERREADY leads into TransferImage and
 * EndTransfer, and MSG_CLOSEDSREQ leads into the teardown. Both report through Notify.
 */
#include "scan/Twain.h"

#include "common/Errors.h"
#include "common/ProgramInfo.h"

#include <cstring>

namespace lumo {

using namespace twain;

TDsmEntry::~TDsmEntry() = default;

namespace {

// Zero-fills first and copies at most 33 bytes, so the last byte stays a terminator; a 40-byte
// text keeps its first 33 bytes.
void CopyText(TW_STR32& target, const QByteArray& text) {
    std::memset(target, 0, sizeof target);
    std::memcpy(target, text.constData(), std::min<size_t>(text.size(), sizeof target - 1));
}

} // namespace

TTwain::TTwain(TW_MEMREF owner, const TDsmLoader& load) : Owner(owner) {
    // The fallback is set before loading, so DSM_Entry is never null even when the loader throws
    // or returns nothing. In those cases the state stays 1.
    DSM_Entry = std::make_unique<TDsmFallback>();
    try {
        if (auto manager = load ? load() : nullptr) {
            DSM_Entry = std::move(manager);
            FState = 2;
        }
    } catch (const ELumoError& e) {
        FError = e.Message();
    }
}

TTwain::~TTwain() {
    // Only an open manager (state 3 and up) is closed; CloseSourceManager closes an open source
    // first.
    if (FState > 2)
        CloseSourceManager();
    FreeBitmap();
    // Dropping the loaded manager happens only after it was closed above.
    DSM_Entry = std::make_unique<TDsmFallback>();
    FState = 1;
}

QString TTwain::ConditionText(TW_UINT16 msg, TW_UINT16 code) {
    static const char* const kTexts[] = {
        nullptr,
        "Failure due to unknown causes",
        "Not enough memory to perform opera:ion",
        "No Data Source",
        "DS is connected to max possible applications",
        "DS or DSM reported error, application shouldn't",
        "Unknown capability",
        nullptr,
        nullptr,
        "Unrecognized MSG DG DAT combination",
        "Data parameter out of range",
        "DG DAT MSG out of expected sequence",
        "Unknown destination Application/Source in DSM_Entry",
        "Capability not supported by source",
        "Operation not supported by capability",
        "Capability has dependancy on other capability",
        "File System operation is denied (file is protected)",
        "Operation failed because file already exists.",
        "File not found",
        "Operation failed because directory is not empty",
        "The feeder is jammed",
        "The feeder detected multiple pages",
        "Error writing the file (meant for things like disk full conditions)",
        "The device went offline prior to or during this operation",
    };
    QString text;
    // Codes 0, 7 and 8 have no text and fall through. E.g. code 3 gives "Twain: No Data Source",
    // while msg 0x0401 with code 7 gives "Twain: Msg 0401Code 7".
    if (code < std::size(kTexts) && kTexts[code])
        text = QString::fromLatin1(kTexts[code]);
    else if (code == TWRC_NOTCONNECTED)
        text = QStringLiteral("DSM_Entry not connected");
    else
        text = QStringLiteral("Msg %1Code %2")
                   .arg(QString::number(msg, 16).toUpper().rightJustified(4, u'0'))
                   .arg(code);
    return QStringLiteral("Twain: ") + text;
}

TW_UINT16 TTwain::Call(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data, bool toSource) {
    // A null destination addresses the manager itself; toSource addresses the chosen source.
    TW_IDENTITY* destination = toSource ? &FSourceID : nullptr;
    const TW_UINT16 rc = DSM_Entry->Entry(&AppID, destination, dg, dat, msg, data);
    // The answers that are no failure: success, the user's cancel of a control call, and
    // the normal answers of event routing and of a finished transfer. A cancelled transfer
    // leaves its condition's text.
    const bool failed = rc != TWRC_SUCCESS && !(dg == DG_CONTROL && rc == TWRC_CANCEL) &&
                        rc != TWRC_DSEVENT && rc != TWRC_NOTDSEVENT && rc != TWRC_XFERDONE;
    if (failed) {
        TW_STATUS status;
        // If even the status query fails, FError holds only the bare prefix.
        if (DSM_Entry->Entry(&AppID, destination, DG_CONTROL, DAT_STATUS, MSG_GET, &status) == TWRC_SUCCESS)
            FError = ConditionText(msg, status.ConditionCode);
        else
            FError = QStringLiteral("Twain: ");
    }
    return rc;
}

bool TTwain::CheckState(int required, const char* action) {
    if (FState == required)
        return true;
    // E.g. state 3 where 2 is required gives "impossible Action in State 3 <>2 :\rOpen source
    // manager".
    FError = QStringLiteral("impossible Action in State %1 <>%2 :\r%3")
                 .arg(FState)
                 .arg(required)
                 .arg(QString::fromLatin1(action));
    return false;
}

bool TTwain::OpenSourceManager() {
    if (!CheckState(2, "Open source manager"))
        return false;
    AppID = TW_IDENTITY();
    AppID.Id = 0;
    AppID.Version.MajorNum = 99;
    AppID.Version.MinorNum = 1;
    AppID.Version.Language = TWLG_GERMAN;
    AppID.Version.Country = TWCY_GERMANY;
    CopyText(AppID.Version.Info, ProgramInfo().versionText.toLatin1());
    AppID.ProtocolMajor = 1;
    AppID.ProtocolMinor = 8;
    AppID.SupportedGroups = DG_CONTROL | DG_IMAGE;
    CopyText(AppID.Manufacturer, QByteArrayLiteral("Vandor"));
    CopyText(AppID.ProductFamily, QByteArrayLiteral("Lumo"));
    CopyText(AppID.ProductName, QByteArrayLiteral("Lumo"));
    // The address of Owner goes to the manager as the parent.
    if (Call(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &Owner, false) != TWRC_SUCCESS)
        return false;
    FState = 3;
    return true;
}

bool TTwain::CloseSourceManager() {
    // An open source is closed before the manager, so the manager is always the last to close.
    if (FState > 3)
        CloseSource();
    CheckState(3, "Close source manager");
    if (Call(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &Owner, false) != TWRC_SUCCESS)
        return false;
    FState = 2;
    return true;
}

bool TTwain::OpenSource() {
    if (!CheckState(3, "Open source"))
        return false;
    if (Call(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &FSourceID, false) == TWRC_SUCCESS) {
        FState = 4;
        return true;
    }
    // The remembered source is invalid: later acquisitions fail until one is selected again.
    std::memset(static_cast<void*>(&FSourceID), 9, sizeof FSourceID);
    // Closing the manager brings the state back to 2 after the failed open.
    CloseSourceManager();
    return false;
}

bool TTwain::CloseSource() {
    CheckState(4, "Close source");
    if (Call(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &FSourceID, false) != TWRC_SUCCESS)
        return false;
    FState = 3;
    return true;
}

bool TTwain::DisableSource() {
    // There is no state check here. Success drops state 5 or 6 to 4, ready for CloseSource.
    if (Call(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &Userinterface, true) != TWRC_SUCCESS)
        return false;
    FState = 4;
    return true;
}

bool TTwain::SetCapability(TW_UINT16 cap, TW_UINT16 itemType, TW_UINT32 value) {
    TW_ONEVALUE one;
    one.ItemType = itemType;
    // Text types carry the value's decimal digits, e.g. 1 becomes "1"; other types use Item. The
    // container lives on this stack frame, so it is valid only during the call.
    if (itemType == TWTY_STR32 || itemType == TWTY_STR255 || (itemType > TWTY_BOOL && itemType <= 0x000d))
        one.Text = QByteArray::number(value);
    else
        one.Item = value;
    TW_CAPABILITY capability;
    capability.Cap = cap;
    capability.ConType = TWON_ONEVALUE;
    capability.hContainer = &one;
    return Call(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability, true) == TWRC_SUCCESS;
}

bool TTwain::selectSource() {
    if (!CheckState(2, "Select source"))
        return false;
    // Cleared so that the user's choice fills a blank identity.
    FSourceID = TW_IDENTITY();
    if (!OpenSourceManager())
        return false;
    const TW_UINT16 rc = Call(DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &FSourceID, false);
    // A cancel counts as success. The manager is closed either way, and a failed close makes the
    // result false.
    bool result = rc == TWRC_SUCCESS || rc == TWRC_CANCEL;
    if (!CloseSourceManager())
        result = false;
    return result;
}

bool TTwain::AcquireImage() {
    if (!CheckState(2, "Aquire Image"))
        return false;
    if (!OpenSourceManager())
        return false;
    if (!OpenSource())
        return false; // the manager is closed already
    // Only native transfer is supported. When the source refuses it, closing the manager (state 4)
    // also closes the source, which returns the state to 2.
    if (!SetCapability(ICAP_XFERMECH, TWTY_UINT16, TWSX_NATIVE)) {
        CloseSourceManager();
        return false;
    }
    // One image is asked for. Its result is not checked, so a refusal does not stop the
    // acquisition.
    SetCapability(CAP_XFERCOUNT, TWTY_INT16, 1);
    Userinterface = TW_USERINTERFACE();
    Userinterface.ShowUI = 1;
    Userinterface.ModalUI = 0;
    Userinterface.hParent = Owner;
    XferMode = nativeMode;
    if (Call(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &Userinterface, true) != TWRC_SUCCESS) {
        CloseSourceManager();
        return false;
    }
    FState = 5;
    return true;
}

bool TTwain::MessageHandler(TW_MEMREF message) {
    // Before the source is enabled, no message can be the source's.
    if (FState < 5)
        return false;
    TW_EVENT event;
    event.pEvent = message;
    event.TWMessage = MSG_NULL;
    const TW_UINT16 rc = Call(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event, true);
    // The transfer runs at once inside the handler, so the OnNotify handler is called from within
    // MessageHandler.
    if (event.TWMessage == MSG_XFERREADY) {
        FState = 6;
        TransferImage();
    } else if (event.TWMessage == MSG_CLOSEDSREQ) {
        // The teardown runs in this order: disable (state 4), close the source (3), notify
        // failure, close the manager (2). The handler therefore sees state 3.
        DisableSource();
        CloseSource();
        Notify(false);
        CloseSourceManager();
    }
    // Only TWRC_NOTDSEVENT means the message was not the source's; a failed call also counts as
    // handled.
    return rc != TWRC_NOTDSEVENT;
}

void TTwain::TransferImage() {
    FreeBitmap();
    bool pending = false;
    // The loop repeats while EndTransfer reports further pending images.
    do {
        TW_IMAGEINFO info;
        // Without image info nothing is fetched; the reset returns to state 5, and the source
        // stays enabled.
        if (Call(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info, true) != TWRC_SUCCESS) {
            ResetTransfers();
            return;
        }
        switch (Call(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &BitmapHandle, true)) {
        // State 7 is set first; the bitmap stays in BitmapHandle for the handler that EndTransfer
        // calls.
        case TWRC_XFERDONE:
            FState = 7;
            pending = EndTransfer();
            break;
        case TWRC_CANCEL:
            // EndTransfer notifies before the cancelled transfer's bitmap is freed.
            pending = EndTransfer();
            FreeBitmap();
            break;
        default: { // failure: the transfer is aborted
            TW_PENDINGXFERS pendingXfers;
            // The transfer is ended, its result ignored, and then the pending transfers are reset.
            Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pendingXfers, true);
            ResetTransfers();
            return;
        }
        }
    } while (pending);
}

bool TTwain::EndTransfer() {
    TW_PENDINGXFERS pending;
    // If MSG_ENDXFER fails, nothing is notified and the state stays as it was.
    if (Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending, true) != TWRC_SUCCESS)
        return false;
    // With images left, the source stays ready (state 6) and each image gets its own notification.
    if (pending.Count != 0) {
        FState = 6;
        Notify(true);
        return true;
    }
    // With no image left, the code walks down 5, 4, 3, 2 before notifying, so the handler finds
    // the acquisition fully closed when every close succeeded.
    FState = 5;
    DisableSource();
    CloseSource();
    CloseSourceManager();
    Notify(true);
    return false;
}

void TTwain::ResetTransfers() {
    TW_PENDINGXFERS pending;
    // Only a successful reset returns to state 5.
    if (Call(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending, true) == TWRC_SUCCESS)
        FState = 5;
}

void TTwain::Notify(bool success) {
    // Set before the handler runs, so Success() already holds the outcome inside it.
    FSuccess = success;
    if (FOnNotify)
        FOnNotify(*this);
}

} // namespace lumo
