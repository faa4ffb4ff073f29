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
    using R = TInstanceRequest;
    const struct {
        const char* what;
        QByteArray message;
        QList<R> expected;
    } cases[] = {
        {"activation", kActivateMessage, {{R::Activate, {}}}},
        {"as a second start sends it",
         OpenRequestMessage(QStringLiteral("/a/[b] ö.jpg")),
         {{R::Open, QStringLiteral("/a/[b] ö.jpg")}}},
        {"verb in lower case", "[open /Bilder/x.jpg]", {{R::Open, QStringLiteral("/Bilder/x.jpg")}}},
        {"verb in mixed case", "[oPeN /Bilder/x.jpg]", {{R::Open, QStringLiteral("/Bilder/x.jpg")}}},
        {"without brackets", "OPEN /Bilder/x.jpg", {{R::Open, QStringLiteral("/Bilder/x.jpg")}}},
        {"only the leading bracket", "[OPEN x", {{R::Open, QStringLiteral("x")}}},
        {"each line on its own",
         "[OPEN /a.jpg]\r\n[open /b.jpg]\nOPEN /c.jpg\r",
         {{R::Open, QStringLiteral("/a.jpg")},
          {R::Open, QStringLiteral("/b.jpg")},
          {R::Open, QStringLiteral("/c.jpg")}}},
        {"other verbs are not opened",
         "[PRINT /a.jpg]\n[OPEN /b.jpg]",
         {{R::Unknown, QStringLiteral("PRINT /a.jpg")}, {R::Open, QStringLiteral("/b.jpg")}}},
        {"the verb needs its blank", "[OPENx.jpg]", {{R::Unknown, QStringLiteral("OPENx.jpg")}}},
        {"no path", "[OPEN ]", {{R::Unknown, QStringLiteral("OPEN ")}}},
        {"anything else", "hello", {{R::Unknown, QStringLiteral("hello")}}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        const QList<R> got = ParseInstanceMessage(c.message);
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.expected[i].kind) << c.what << " line " << i;
            EXPECT_EQ(got[i].path, c.expected[i].path) << c.what << " line " << i;
        }
    }
}
