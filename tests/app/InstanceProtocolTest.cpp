#include "app/InstanceProtocol.h"

#include "common/MsgBoxScripted.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace {

// A channel whose answers the test decides, recording what was sent.
class TFakeChannel : public TInstanceChannel {
public:
    bool first = true;
    bool deliverable = true;
    QList<QByteArray> sent;
    bool TryBecomeFirst() override { return first; }
    bool SendToFirst(const QByteArray& message) override {
        sent << message;
        return deliverable;
    }
};

const QString kQuestion = QStringLiteral(
    "Wirklich ein weiteres Fenster von Brimlo öffnen?\rNein: Vorhandenes Fenster in den Vordergrund holen.");

} // namespace

TEST(InstanceProtocol, FirstStartOpensTheWindowWithoutAsking) {
    TFakeChannel channel;
    TMsgBoxScripted box;
    const auto d = SettleSingleInstance(channel, box, {});
    EXPECT_TRUE(d.startWindow);
    EXPECT_TRUE(box.Requests().empty());
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST(InstanceProtocol, SecondStartAsksAndOnNoBringsTheFirstToTheFront) {
    for (int answer : {int(mr_No), int(mr_Cancel)}) {
        TFakeChannel channel;
        channel.first = false;
        TMsgBoxScripted box;
        box.QueueAnswer(answer);
        const auto d = SettleSingleInstance(channel, box, {});
        EXPECT_FALSE(d.startWindow) << answer;
        ASSERT_EQ(box.Requests().size(), 1u);
        EXPECT_EQ(box.Requests()[0].operation, QStringLiteral("NoYes"));
        EXPECT_EQ(box.Requests()[0].text, kQuestion);
        EXPECT_EQ(channel.sent, QList<QByteArray>{QByteArray(kActivateMessage)});
    }
}

TEST(InstanceProtocol, SecondStartAnsweredYesOpensASecondWindow) {
    TFakeChannel channel;
    channel.first = false;
    TMsgBoxScripted box;
    box.QueueAnswer(mr_Yes);
    const auto d = SettleSingleInstance(channel, box, {});
    EXPECT_TRUE(d.startWindow);
    EXPECT_TRUE(channel.sent.isEmpty());
}

TEST(InstanceProtocol, SecondStartWithAPictureHandsItOverWithoutAsking) {
    TFakeChannel channel;
    channel.first = false;
    TMsgBoxScripted box;
    const auto d = SettleSingleInstance(channel, box, {QStringLiteral("/fotos/Urlaub 1.jpg")});
    EXPECT_FALSE(d.startWindow);
    EXPECT_TRUE(box.Requests().empty());
    EXPECT_EQ(channel.sent, QList<QByteArray>{QByteArray("[OPEN /fotos/Urlaub 1.jpg]")});
}

TEST(InstanceProtocol, UnreachableFirstInstanceDoesNotLeaveTheUserWithNothing) {
    TFakeChannel channel;
    channel.first = false;
    channel.deliverable = false;
    TMsgBoxScripted box;
    box.QueueAnswer(mr_No);
    EXPECT_TRUE(SettleSingleInstance(channel, box, {}).startWindow);
    const auto withPicture = SettleSingleInstance(channel, box, {QStringLiteral("/x/a.jpg")});
    EXPECT_TRUE(withPicture.startWindow);
    EXPECT_EQ(withPicture.openPath, QStringLiteral("/x/a.jpg"));
}

TEST(InstanceProtocol, ParsesRequests) {
    EXPECT_EQ(ParseInstanceMessage(kActivateMessage).kind, TInstanceRequest::Activate);
    const auto open = ParseInstanceMessage(OpenRequestMessage(QStringLiteral("/a/[b] ö.jpg")));
    EXPECT_EQ(open.kind, TInstanceRequest::Open);
    EXPECT_EQ(open.path, QStringLiteral("/a/[b] ö.jpg"));
    EXPECT_EQ(ParseInstanceMessage("[OPEN x").kind, TInstanceRequest::Unknown);
    EXPECT_EQ(ParseInstanceMessage("hello").kind, TInstanceRequest::Unknown);
}
