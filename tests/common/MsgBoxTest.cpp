/*
 * Tests the message box service through its scripted form, which records each request (operation
 * name, kind, buttons, default) and answers from a queue. It also pins the numeric result codes,
 * the answer chosen on escape, and the scoped object that swaps the global MsgBox() for a scripted
 * one.
 */
#include "common/MsgBoxScripted.h"

#include "support/TestSupport.h"
#include <gtest/gtest.h>

using namespace lumo;

TEST(MsgBox, OperationsOfferTheirButtonsAndDefaults) {
    TMsgBoxScripted box;
    box.Info(QStringLiteral("i"));
    box.ErrInfo(QStringLiteral("e"));
    box.YesNo(QStringLiteral("q"));
    box.NoYes(QStringLiteral("q"));
    box.YesNoCancel(QStringLiteral("q"));
    // Passing true adds mr_Retry to the recorded buttons, as the expected row shows.
    box.NoYesCancel(QStringLiteral("q"), true);
    box.YesNoAllCancel(QStringLiteral("q"));
    // The second argument becomes the recorded default button.
    box.YesToAllNoCancel(QStringLiteral("q"), mr_YesToAll);
    box.IgnoreCancel(QStringLiteral("q"));
    box.Notice(QStringLiteral("n"));

    const struct {
        const char* op;
        TMsgKind kind;
        std::vector<int> buttons;
        int def;
    } expected[] = {
        {"Info", TMsgKind::Information, {mr_OK}, mr_OK},
        {"ErrInfo", TMsgKind::Error, {mr_OK}, mr_OK},
        {"YesNo", TMsgKind::Question, {mr_Yes, mr_No}, mr_Yes},
        {"NoYes", TMsgKind::Question, {mr_Yes, mr_No}, mr_No},
        {"YesNoCancel", TMsgKind::Question, {mr_Yes, mr_No, mr_Cancel}, mr_Yes},
        {"NoYesCancel", TMsgKind::Question, {mr_Yes, mr_No, mr_Cancel, mr_Retry}, mr_No},
        {"YesNoAllCancel", TMsgKind::Question, {mr_Yes, mr_No, mr_Cancel, mr_All}, mr_No},
        {"YesToAllNoCancel", TMsgKind::Question, {mr_Yes, mr_No, mr_Cancel, mr_YesToAll}, mr_YesToAll},
        {"IgnoreCancel", TMsgKind::Question, {mr_Cancel, mr_Ignore}, mr_Ignore},
        {"Notice", TMsgKind::Plain, {mr_OK}, mr_OK},
    };
    // One request is recorded per call, in call order, so entry i matches the i-th call above.
    ASSERT_EQ(box.Requests().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& r = box.Requests()[i];
        EXPECT_EQ(r.operation.toStdString(), expected[i].op);
        EXPECT_EQ(r.kind, expected[i].kind) << expected[i].op;
        EXPECT_EQ(r.buttons, expected[i].buttons) << expected[i].op;
        EXPECT_EQ(r.defaultButton, expected[i].def) << expected[i].op;
    }
}

TEST(MsgBox, ResultCodesAreTheClassicOnes) {
    EXPECT_EQ(mr_Yes, 6);
    EXPECT_EQ(mr_No, 7);
    EXPECT_EQ(mr_OK, 1);
    EXPECT_EQ(mr_Cancel, 2);
    EXPECT_EQ(mr_Ignore, 5);
    EXPECT_EQ(mr_All, 12);
    EXPECT_EQ(mr_YesToAll, 14);
}

// Queued answers are used one per request, in order. Once the queue is empty, each request returns
// its own default, so NoYes gives mr_No. Texts lists every message in call order.
TEST(MsgBox, ScriptedAnswersInOrderThenDefaults) {
    TMsgBoxScripted box;
    box.QueueAnswer(mr_No);
    box.QueueAnswer(mr_Cancel);
    EXPECT_EQ(box.YesNo(QStringLiteral("a")), mr_No);
    EXPECT_EQ(box.YesNoCancel(QStringLiteral("b")), mr_Cancel);
    EXPECT_EQ(box.NoYes(QStringLiteral("c")), mr_No) << "empty queue: the default";
    EXPECT_EQ(box.Texts(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

// Escape answers Cancel when it is offered, otherwise No. The OK-only box gives mr_OK, which is
// both its only button and its default.
TEST(MsgBox, EscapePrefersCancelThenNo) {
    EXPECT_EQ(TMsgBox::EscapeResult({TMsgKind::Question, {}, {mr_Yes, mr_No, mr_Cancel}, mr_Yes, {}}), mr_Cancel);
    EXPECT_EQ(TMsgBox::EscapeResult({TMsgKind::Question, {}, {mr_Yes, mr_No}, mr_Yes, {}}), mr_No);
    EXPECT_EQ(TMsgBox::EscapeResult({TMsgKind::Information, {}, {mr_OK}, mr_OK, {}}), mr_OK);
}

// The scripted box serves MsgBox() for the lifetime of the scoped object. Afterwards the previous
// service is back, which is checked by its address.
TEST(MsgBox, ScopedScriptedBoxReplacesTheGlobalService) {
    TMsgBox* before = &MsgBox();
    {
        TScopedScriptedMsgBox scripted;
        scripted->QueueAnswer(mr_Yes);
        EXPECT_EQ(MsgBox().NoYes(QStringLiteral("x")), mr_Yes);
        EXPECT_EQ(scripted->Requests().size(), 1u);
    }
    EXPECT_EQ(&MsgBox(), before);
}
