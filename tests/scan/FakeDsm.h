/*
 * Stands in for the data source manager's entry point in tests of the TWAIN code. Entry answers
 * DAT_STATUS first, without recording it, from the condition left by the last failure. It records
 * every other call by name, target and origin, then either returns a scripted failure or plays its
 * part. That part can be filling in a chosen identity, keeping what was set, enabled or opened,
 * translating event kinds, making a small grey bitmap per native transfer, or reporting pending
 * counts from a queue. Tests set the public fields and call Script before the code under test
 * runs, and read the records afterwards.
 */
#pragma once

#include "scan/DibBitmap.h"
#include "scan/DsmEntry.h"

#include <QString>
#include <QStringList>
#include <cstring>
#include <deque>
#include <map>
#include <tuple>

namespace lumo::test {

// Messages the fake source recognises among the application's messages.
inline int kXferReadyMessage = 1;
inline int kCloseRequestMessage = 2;
// A kind matching none of these three still counts as the source's event and yields MSG_NULL. Only
// kOtherMessage gives TWRC_NOTDSEVENT.
inline int kOtherMessage = 3;

// A scripted data source manager: answers every triplet with success unless a failure is
// scripted for it, records every call by name and the data it was given, and delivers a
// small bitmap per native transfer.
class TFakeDsm : public TDsmEntry {
public:
    using TKey = std::tuple<twain::TW_UINT32, twain::TW_UINT16, twain::TW_UINT16>;

    // The answer of a triplet (repeated); a failure's condition code is given by DAT_STATUS.
    void Script(twain::TW_UINT32 dg, twain::TW_UINT16 dat, twain::TW_UINT16 msg, twain::TW_UINT16 rc,
                twain::TW_UINT16 condition = twain::TWCC_BUMMER) {
        // An entry stays until it is overwritten, so every call of that triplet gets the same
        // answer. Scripting TWRC_SUCCESS keeps the normal behaviour, except that a native transfer
        // then returns TWRC_SUCCESS instead of TWRC_XFERDONE.
        FAnswers[{dg, dat, msg}] = {rc, condition};
    }
    // The queue is consumed front first. Once it is empty, and for any message other than
    // MSG_ENDXFER, the count is 0.
    std::deque<twain::TW_UINT16> pendingCounts; // what each MSG_ENDXFER reports (then 0)
    // When set, the condition code is left untouched and the caller gets TWRC_FAILURE.
    bool statusFails = false;
    // The check at the capability case ignores the message, so any capability call with this Cap
    // fails with TWCC_CAPUNSUPPORTED after being recorded.
    twain::TW_UINT16 failingCap = 0xFFFF; // MSG_SET of this capability fails
    // Receives each recorded name as it is appended to calls.
    QStringList* mirror = nullptr;        // also receives the calls (outlives the fake)

    // Calls in order, named "DAT_X/MSG_Y" (statuses left out).
    QStringList calls;
    // True when the call had a non-null destination; it has one entry per entry in calls.
    std::vector<bool> toSource; // per call: whether it went to the source
    // Overwritten by every recorded call, so it holds the origin of the most recent one.
    twain::TW_IDENTITY lastOrigin;
    // Filled on every capability call, whatever its message, by dereferencing hContainer, so every
    // capability call must carry a container. Entries line up with capabilityIds.
    std::vector<twain::TW_ONEVALUE> capabilities; // the values of MSG_SET, in order
    std::vector<twain::TW_UINT16> capabilityIds;
    twain::TW_USERINTERFACE enabledWith;
    // Taken from the handle that data points to on any DAT_PARENT call.
    twain::TW_MEMREF parentGiven = nullptr;
    twain::TW_IDENTITY openedWith;
    // Counts every native transfer that is not scripted to fail; the count also sets the first
    // pixel of each bitmap.
    int transfers = 0;

    twain::TW_UINT16 Entry(twain::TW_IDENTITY* origin, twain::TW_IDENTITY* destination, twain::TW_UINT32 dg,
                           twain::TW_UINT16 dat, twain::TW_UINT16 msg, twain::TW_MEMREF data) override {
        using namespace twain;
        // Status queries are answered before recording, so they never appear in calls and never
        // change lastOrigin.
        if (dat == DAT_STATUS) {
            if (statusFails)
                return TWRC_FAILURE;
            // FCondition is not reset by later successes, so a query reports the most recent
            // failure, or TWCC_SUCCESS if none has happened.
            static_cast<TW_STATUS*>(data)->ConditionCode = FCondition;
            return TWRC_SUCCESS;
        }
        // The origin is dereferenced, so every recorded call needs one.
        lastOrigin = *origin;
        calls << Name(dat, msg);
        if (mirror)
            *mirror << calls.back();
        toSource.push_back(destination != nullptr);
        const auto scripted = FAnswers.find({dg, dat, msg});
        // A scripted failure returns before the switch, so none of the case effects below happen:
        // no transfer count, no stored data, no pending count consumed.
        if (scripted != FAnswers.end() && scripted->second.first != TWRC_SUCCESS) {
            FCondition = scripted->second.second;
            // A scripted cancel of the source's event routing still says whose message it was.
            return scripted->second.first;
        }
        switch (dat) {
        case DAT_PARENT:
            parentGiven = *static_cast<TW_MEMREF*>(data);
            break;
        case DAT_IDENTITY:
            // A user selection always yields source Id 7 named Fake Scanner.
            if (msg == MSG_USERSELECT) {
                auto* id = static_cast<TW_IDENTITY*>(data);
                id->Id = 7;
                std::strcpy(id->ProductName, "Fake Scanner");
            } else if (msg == MSG_OPENDS) {
                openedWith = *static_cast<TW_IDENTITY*>(data);
            }
            break;
        case DAT_CAPABILITY: {
            auto* cap = static_cast<TW_CAPABILITY*>(data);
            capabilityIds.push_back(cap->Cap);
            capabilities.push_back(*cap->hContainer);
            if (cap->Cap == failingCap) {
                FCondition = TWCC_CAPUNSUPPORTED;
                return TWRC_FAILURE;
            }
            break;
        }
        case DAT_USERINTERFACE:
            if (msg == MSG_ENABLEDS)
                enabledWith = *static_cast<TW_USERINTERFACE*>(data);
            break;
        case DAT_EVENT: {
            auto* event = static_cast<TW_EVENT*>(data);
            // pEvent must point to an int holding one of the kinds above.
            const int kind = *static_cast<int*>(event->pEvent);
            event->TWMessage = kind == kXferReadyMessage      ? MSG_XFERREADY
                               : kind == kCloseRequestMessage ? MSG_CLOSEDSREQ
                                                              : MSG_NULL;
            return kind == kOtherMessage ? TWRC_NOTDSEVENT : TWRC_DSEVENT;
        }
        case DAT_IMAGENATIVEXFER: {
            // Counting before building the row makes the first transfer start at 10 and the second
            // at 20, so consecutive bitmaps differ. The row is three bytes with a stride of three.
            ++transfers;
            // A 3 x 1 grey ramp, different per transfer.
            const QByteArray row = QByteArray(1, char(10 * transfers)) + char(128) + char(250);
            *static_cast<TW_MEMHANDLE*>(data) = std::make_unique<QByteArray>(MakeDib(3, 1, 8, row, 3));
            return scripted != FAnswers.end() ? scripted->second.first : TWRC_XFERDONE;
        }
        case DAT_PENDINGXFERS: {
            auto* pending = static_cast<TW_PENDINGXFERS*>(data);
            // The count is cleared first, so every DAT_PENDINGXFERS message other than a queued
            // MSG_ENDXFER reports 0.
            pending->Count = 0;
            if (msg == MSG_ENDXFER && !pendingCounts.empty()) {
                pending->Count = pendingCounts.front();
                pendingCounts.pop_front();
            }
            break;
        }
        default:
            break;
        }
        return TWRC_SUCCESS;
    }

    static QString Name(twain::TW_UINT16 dat, twain::TW_UINT16 msg) {
        using namespace twain;
        static const std::map<twain::TW_UINT16, const char*> dats = {
            {DAT_CAPABILITY, "CAPABILITY"},     {DAT_EVENT, "EVENT"},
            {DAT_IDENTITY, "IDENTITY"},         {DAT_PARENT, "PARENT"},
            {DAT_PENDINGXFERS, "PENDINGXFERS"}, {DAT_USERINTERFACE, "USERINTERFACE"},
            {DAT_IMAGEINFO, "IMAGEINFO"},       {DAT_IMAGENATIVEXFER, "IMAGENATIVEXFER"}};
        static const std::map<twain::TW_UINT16, const char*> msgs = {{MSG_GET, "GET"},
                                                                     {MSG_SET, "SET"},
                                                                     {MSG_RESET, "RESET"},
                                                                     {MSG_OPENDSM, "OPENDSM"},
                                                                     {MSG_CLOSEDSM, "CLOSEDSM"},
                                                                     {MSG_OPENDS, "OPENDS"},
                                                                     {MSG_CLOSEDS, "CLOSEDS"},
                                                                     {MSG_USERSELECT, "USERSELECT"},
                                                                     {MSG_DISABLEDS, "DISABLEDS"},
                                                                     {MSG_ENABLEDS, "ENABLEDS"},
                                                                     {MSG_PROCESSEVENT, "PROCESSEVENT"},
                                                                     {MSG_ENDXFER, "ENDXFER"}};
        // at throws std::out_of_range for a DAT or MSG missing from the tables above.
        return QString::fromLatin1(dats.at(dat)) + u'/' + QString::fromLatin1(msgs.at(msg));
    }

private:
    // The key is (DG, DAT, MSG); the value is the return code, then the condition code that a
    // failure leaves.
    std::map<TKey, std::pair<twain::TW_UINT16, twain::TW_UINT16>> FAnswers;
    twain::TW_UINT16 FCondition = twain::TWCC_SUCCESS;
};

} // namespace lumo::test
