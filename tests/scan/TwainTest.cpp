#include "scan/Twain.h"

#include "FakeDsm.h"
#include "common/Errors.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;
using namespace lumo::twain;

namespace {

int gOwner = 0; // stands for the main window's handle

// A connection over a fake manager; each notification records the state, the success flag
// and whether a bitmap came with it.
struct TConnection {
    TFakeDsm* dsm = nullptr;
    std::unique_ptr<TTwain> twain;
    QStringList notes;

    TConnection() {
        twain = std::make_unique<TTwain>(&gOwner, [this] {
            auto fake = std::make_unique<TFakeDsm>();
            dsm = fake.get();
            return fake;
        });
        twain->SetOnNotify([this](TTwain& t) {
            notes << QStringLiteral("state %1 %2 %3")
                         .arg(t.Status())
                         .arg(t.Success() ? "ok" : "ended")
                         .arg(t.Bitmap() ? "bitmap" : "none");
        });
    }
    bool Route(int message) { return twain->MessageHandler(&message); }
};

const QStringList kAcquire = {"PARENT/OPENDSM", "IDENTITY/OPENDS", "CAPABILITY/SET", "CAPABILITY/SET",
                              "USERINTERFACE/ENABLEDS"};
const QStringList kCloseAll = {"USERINTERFACE/DISABLEDS", "IDENTITY/CLOSEDS", "PARENT/CLOSEDSM"};

} // namespace

TEST(Twain, NormalSequenceTransfersOneImageAndReturnsToState2) {
    TConnection c;
    ASSERT_EQ(c.twain->Status(), 2);
    ASSERT_TRUE(c.twain->AcquireImage()) << c.twain->Error().toStdString();
    EXPECT_EQ(c.twain->Status(), 5);
    EXPECT_EQ(c.dsm->calls, kAcquire);
    // The application's identity and the parent window.
    EXPECT_EQ(c.dsm->lastOrigin.Version.MajorNum, 99);
    EXPECT_EQ(c.dsm->lastOrigin.Version.MinorNum, 1);
    EXPECT_EQ(c.dsm->lastOrigin.Version.Language, 6);
    EXPECT_EQ(c.dsm->lastOrigin.Version.Country, 49);
    EXPECT_EQ(c.dsm->lastOrigin.ProtocolMajor, 1);
    EXPECT_EQ(c.dsm->lastOrigin.ProtocolMinor, 8);
    EXPECT_EQ(c.dsm->lastOrigin.SupportedGroups, 3u);
    EXPECT_EQ(c.dsm->parentGiven, &gOwner);
    // Native transfer (unsigned 16 bits, 0), one image (signed 16 bits, 1).
    ASSERT_EQ(c.dsm->capabilities.size(), 2u);
    EXPECT_EQ(c.dsm->capabilityIds, (std::vector<TW_UINT16>{ICAP_XFERMECH, CAP_XFERCOUNT}));
    EXPECT_EQ(c.dsm->capabilities[0].ItemType, TWTY_UINT16);
    EXPECT_EQ(c.dsm->capabilities[0].Item, 0u);
    EXPECT_EQ(c.dsm->capabilities[1].ItemType, TWTY_INT16);
    EXPECT_EQ(c.dsm->capabilities[1].Item, 1u);
    // The source's own dialog, not modal, over the main window.
    EXPECT_EQ(c.dsm->enabledWith.ShowUI, 1);
    EXPECT_EQ(c.dsm->enabledWith.ModalUI, 0);
    EXPECT_EQ(c.dsm->enabledWith.hParent, &gOwner);
    // Capabilities, enabling and everything after it go to the source.
    EXPECT_EQ(c.dsm->toSource, (std::vector<bool>{false, false, true, true, true}));

    c.dsm->calls.clear();
    EXPECT_FALSE(c.Route(kOtherMessage)) << "not the source's message";
    EXPECT_TRUE(c.notes.isEmpty());
    EXPECT_TRUE(c.Route(kXferReadyMessage));
    EXPECT_EQ(c.dsm->calls, QStringList({"EVENT/PROCESSEVENT", "EVENT/PROCESSEVENT", "IMAGEINFO/GET",
                                         "IMAGENATIVEXFER/GET", "PENDINGXFERS/ENDXFER"}) +
                                kCloseAll);
    EXPECT_EQ(c.notes, QStringList{"state 2 ok bitmap"});
    EXPECT_EQ(c.twain->Status(), 2);
    EXPECT_TRUE(c.twain->Error().isEmpty()) << c.twain->Error().toStdString();
    // The next acquisition starts from state 2 again.
    EXPECT_TRUE(c.twain->AcquireImage());
}

TEST(Twain, MessagesReachTheSourceOnlyWhileItIsEnabled) {
    TConnection c;
    EXPECT_FALSE(c.Route(kXferReadyMessage));
    EXPECT_TRUE(c.dsm->calls.isEmpty());
    EXPECT_TRUE(c.notes.isEmpty());
}

TEST(Twain, TwoPendingImagesNotifyTwice) {
    TConnection c;
    c.dsm->pendingCounts = {1, 0};
    ASSERT_TRUE(c.twain->AcquireImage());
    c.dsm->calls.clear();
    EXPECT_TRUE(c.Route(kXferReadyMessage));
    EXPECT_EQ(c.notes, QStringList({"state 6 ok bitmap", "state 2 ok bitmap"}));
    EXPECT_EQ(c.dsm->transfers, 2);
    EXPECT_EQ(c.dsm->calls.count("IMAGEINFO/GET"), 2);
}

TEST(Twain, ErrorTextsOfEveryConditionCode) {
    const struct {
        TW_UINT16 code;
        const char* text;
    } cases[] = {
        {1, "Failure due to unknown causes"},
        {2, "Not enough memory to perform opera:ion"},
        {3, "No Data Source"},
        {4, "DS is connected to max possible applications"},
        {5, "DS or DSM reported error, application shouldn't"},
        {6, "Unknown capability"},
        {9, "Unrecognized MSG DG DAT combination"},
        {10, "Data parameter out of range"},
        {11, "DG DAT MSG out of expected sequence"},
        {12, "Unknown destination Application/Source in DSM_Entry"},
        {13, "Capability not supported by source"},
        {14, "Operation not supported by capability"},
        {15, "Capability has dependancy on other capability"},
        {16, "File System operation is denied (file is protected)"},
        {17, "Operation failed because file already exists."},
        {18, "File not found"},
        {19, "Operation failed because directory is not empty"},
        {20, "The feeder is jammed"},
        {21, "The feeder detected multiple pages"},
        {22, "Error writing the file (meant for things like disk full conditions)"},
        {23, "The device went offline prior to or during this operation"},
        {0x8001, "DSM_Entry not connected"},
        {7, "Msg 0401Code 7"},
        {8, "Msg 0401Code 8"},
        {24, "Msg 0401Code 24"},
        {0, "Msg 0401Code 0"},
    };
    for (const auto& k : cases) {
        TConnection c;
        c.dsm->Script(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, TWRC_FAILURE, k.code);
        EXPECT_FALSE(c.twain->AcquireImage());
        EXPECT_EQ(c.twain->Error(), QStringLiteral("Twain: ") + QString::fromLatin1(k.text))
            << "code " << k.code;
        EXPECT_EQ(c.twain->Status(), 2) << "code " << k.code;
    }
}

TEST(Twain, FailedStatusRequestLeavesTheBarePrefix) {
    TConnection c;
    c.dsm->statusFails = true;
    c.dsm->Script(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, TWRC_FAILURE);
    EXPECT_FALSE(c.twain->AcquireImage());
    EXPECT_EQ(c.twain->Error(), "Twain: ");
}

TEST(Twain, SourceThatFailsToOpenIsForgottenUntilSelectedAgain) {
    TConnection c;
    c.dsm->Script(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, TWRC_FAILURE, TWCC_NODS);
    EXPECT_FALSE(c.twain->AcquireImage());
    EXPECT_EQ(c.dsm->calls, QStringList({"PARENT/OPENDSM", "IDENTITY/OPENDS", "PARENT/CLOSEDSM"}));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&c.twain->SourceID());
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(TW_IDENTITY), [](unsigned char b) { return b == 9; }));
    // The next attempt hands the invalidated identity to the manager.
    c.dsm->Script(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, TWRC_SUCCESS);
    EXPECT_TRUE(c.twain->AcquireImage());
    EXPECT_EQ(c.dsm->openedWith.Id, 0x09090909u);
}

TEST(Twain, StateChecksWithoutManager) {
    const TDsmLoader missing = []() -> std::unique_ptr<TDsmEntry> {
        throw ELumoError(QStringLiteral("SANE konnte nicht geladen werden."));
    };
    TTwain twain(&gOwner, missing);
    EXPECT_EQ(twain.Status(), 1);
    EXPECT_EQ(twain.Error(), "SANE konnte nicht geladen werden.");
    EXPECT_FALSE(twain.selectSource());
    EXPECT_EQ(twain.Error(), "impossible Action in State 1 <>2 :\rSelect source");
    EXPECT_FALSE(twain.AcquireImage());
    EXPECT_EQ(twain.Error(), "impossible Action in State 1 <>2 :\rAquire Image");
    int message = kXferReadyMessage;
    EXPECT_FALSE(twain.MessageHandler(&message));
}

TEST(Twain, AcquiringWhileAScanIsUnderWayFailsItsStateCheck) {
    TConnection c;
    ASSERT_TRUE(c.twain->AcquireImage());
    EXPECT_FALSE(c.twain->AcquireImage());
    EXPECT_EQ(c.twain->Error(), "impossible Action in State 5 <>2 :\rAquire Image");
    EXPECT_FALSE(c.twain->selectSource());
    EXPECT_EQ(c.twain->Error(), "impossible Action in State 5 <>2 :\rSelect source");
}

TEST(Twain, SelectSource) {
    const struct {
        const char* name;
        TW_UINT16 select;   // answer of MSG_USERSELECT
        TW_UINT16 closeDsm; // answer of MSG_CLOSEDSM
        bool result;
        bool errorSet;
    } cases[] = {
        {"chosen", TWRC_SUCCESS, TWRC_SUCCESS, true, false},
        {"cancelled by the user", TWRC_CANCEL, TWRC_SUCCESS, true, false},
        {"no source", TWRC_FAILURE, TWRC_SUCCESS, false, true},
        {"manager does not close", TWRC_SUCCESS, TWRC_FAILURE, false, true},
    };
    for (const auto& k : cases) {
        TConnection c;
        c.dsm->Script(DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, k.select, TWCC_NODS);
        c.dsm->Script(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, k.closeDsm, TWCC_SEQERROR);
        EXPECT_EQ(c.twain->selectSource(), k.result) << k.name;
        EXPECT_EQ(!c.twain->Error().isEmpty(), k.errorSet)
            << k.name << ": " << c.twain->Error().toStdString();
        EXPECT_EQ(c.dsm->calls, QStringList({"PARENT/OPENDSM", "IDENTITY/USERSELECT", "PARENT/CLOSEDSM"}))
            << k.name;
        EXPECT_STREQ(c.twain->SourceID().ProductName, k.select == TWRC_SUCCESS ? "Fake Scanner" : "")
            << k.name;
    }
}

// Every step of an acquisition that can fail or be cancelled: what is called, what the
// handler hears and where the state ends.
TEST(Twain, CancelAndFailureAtEachStep) {
    const struct {
        const char* name;
        TW_UINT32 dg;
        TW_UINT16 dat, msg, rc;
        bool acquired;     // AcquireImage's result
        int message;       // then routed to the handler (0: none)
        QStringList calls; // from the start
        QStringList notes;
        int state;
        bool errorSet;
    } cases[] = {
        {"manager does not open",
         DG_CONTROL,
         DAT_PARENT,
         MSG_OPENDSM,
         TWRC_FAILURE,
         false,
         0,
         {"PARENT/OPENDSM"},
         {},
         2,
         true},
        {"source does not open",
         DG_CONTROL,
         DAT_IDENTITY,
         MSG_OPENDS,
         TWRC_FAILURE,
         false,
         0,
         {"PARENT/OPENDSM", "IDENTITY/OPENDS", "PARENT/CLOSEDSM"},
         {},
         2,
         true},
        {"native transfer refused",
         DG_CONTROL,
         DAT_CAPABILITY,
         MSG_SET,
         TWRC_FAILURE,
         false,
         0,
         {"PARENT/OPENDSM", "IDENTITY/OPENDS", "CAPABILITY/SET", "IDENTITY/CLOSEDS", "PARENT/CLOSEDSM"},
         {},
         2,
         true},
        {"source not enabled",
         DG_CONTROL,
         DAT_USERINTERFACE,
         MSG_ENABLEDS,
         TWRC_FAILURE,
         false,
         0,
         kAcquire + QStringList{"IDENTITY/CLOSEDS", "PARENT/CLOSEDSM"},
         {},
         2,
         true},
        {"user cancels the source's dialog",
         DG_CONTROL,
         DAT_USERINTERFACE,
         MSG_ENABLEDS,
         TWRC_CANCEL,
         false,
         0,
         kAcquire + QStringList{"IDENTITY/CLOSEDS", "PARENT/CLOSEDSM"},
         {},
         2,
         false},
        {"user closes the source's dialog",
         0,
         0,
         0,
         0,
         true,
         kCloseRequestMessage,
         kAcquire + QStringList{"EVENT/PROCESSEVENT"} + kCloseAll,
         {"state 3 ended none"},
         2,
         false},
        {"no image information",
         DG_IMAGE,
         DAT_IMAGEINFO,
         MSG_GET,
         TWRC_FAILURE,
         true,
         kXferReadyMessage,
         kAcquire + QStringList{"EVENT/PROCESSEVENT", "IMAGEINFO/GET", "PENDINGXFERS/RESET"},
         {},
         5,
         true},
        {"transfer cancelled",
         DG_IMAGE,
         DAT_IMAGENATIVEXFER,
         MSG_GET,
         TWRC_CANCEL,
         true,
         kXferReadyMessage,
         kAcquire +
             QStringList{"EVENT/PROCESSEVENT", "IMAGEINFO/GET", "IMAGENATIVEXFER/GET",
                         "PENDINGXFERS/ENDXFER"} +
             kCloseAll,
         {"state 2 ok none"},
         2,
         true}, // a cancelled transfer is no control call: its condition is asked for
        {"transfer fails",
         DG_IMAGE,
         DAT_IMAGENATIVEXFER,
         MSG_GET,
         TWRC_FAILURE,
         true,
         kXferReadyMessage,
         kAcquire + QStringList{"EVENT/PROCESSEVENT", "IMAGEINFO/GET", "IMAGENATIVEXFER/GET",
                                "PENDINGXFERS/ENDXFER", "PENDINGXFERS/RESET"},
         {},
         5,
         true},
        {"end of transfer fails",
         DG_CONTROL,
         DAT_PENDINGXFERS,
         MSG_ENDXFER,
         TWRC_FAILURE,
         true,
         kXferReadyMessage,
         kAcquire + QStringList{"EVENT/PROCESSEVENT", "IMAGEINFO/GET", "IMAGENATIVEXFER/GET",
                                "PENDINGXFERS/ENDXFER"},
         {},
         7,
         true},
    };
    for (const auto& k : cases) {
        TConnection c;
        if (k.dg)
            c.dsm->Script(k.dg, k.dat, k.msg, k.rc, TWCC_OPERATIONERROR);
        EXPECT_EQ(c.twain->AcquireImage(), k.acquired) << k.name;
        if (k.message) {
            EXPECT_TRUE(c.Route(k.message)) << k.name;
        }
        EXPECT_EQ(c.dsm->calls, k.calls) << k.name;
        EXPECT_EQ(c.notes, k.notes) << k.name;
        EXPECT_EQ(c.twain->Status(), k.state) << k.name;
        EXPECT_EQ(c.twain->Error(),
                  k.errorSet ? QStringLiteral("Twain: DS or DSM reported error, application shouldn't")
                             : QString())
            << k.name;
    }
}

TEST(Twain, AFailedCountCapabilityDoesNotStopTheScan) {
    TConnection c;
    c.dsm->failingCap = CAP_XFERCOUNT;
    EXPECT_TRUE(c.twain->AcquireImage());
    EXPECT_EQ(c.twain->Status(), 5);
    TConnection d;
    d.dsm->failingCap = ICAP_XFERMECH;
    EXPECT_FALSE(d.twain->AcquireImage()) << "the transfer mechanism is required";
    EXPECT_EQ(d.twain->Error(), "Twain: Capability not supported by source");
}

TEST(Twain, ClosingAnEnabledConnectionClosesSourceAndManager) {
    QStringList calls;
    TConnection c;
    ASSERT_TRUE(c.twain->AcquireImage());
    c.dsm->mirror = &calls;
    c.twain.reset();
    EXPECT_EQ(calls, QStringList({"IDENTITY/CLOSEDS", "PARENT/CLOSEDSM"}));
}
