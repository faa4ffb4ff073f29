/*
 * Tests the pixel mixing of the transitions that MakeTransition creates, and how the full-screen
 * controller chooses a transition. TFrames fills an old and a new frame with values no two pixels
 * share, runs a transition into a target, and renders each row as letters showing where every
 * pixel came from. KindOf maps a transition object back to its TTransi value, so the choice tests
 * can check what the controller picked. The TransitionChoice fixture swaps in fresh settings, as
 * the stored transition is read from them.
 */
#include "view/Transition.h"

#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"
#include "view/FullScreenController.h"
#include "view/TransitionOut.h"
#include "view/TransitionOutH.h"
#include "view/TransitionOutV.h"
#include "view/TransitionSoft.h"
#include "view/TransitionWipe.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace lumo;

namespace {

// Frames whose every pixel is told apart: old pixels count up from 0x01000000, new ones
// from 0x02000000.
struct TFrames {
    int w, h;
    std::vector<quint32> oldFrame, newFrame, target;
    // The target starts as a value neither frame holds, so a pixel the transition leaves unwritten
    // shows as '?'. The old and new values stay apart as long as w * h is below 0x01000000.
    TFrames(int width, int height)
        : w(width), h(height), oldFrame(size_t(w * h)), newFrame(size_t(w * h)),
          target(size_t(w * h), 0xDEADBEEF) {
        for (size_t i = 0; i < oldFrame.size(); ++i) {
            oldFrame[i] = 0x01000000u + quint32(i);
            newFrame[i] = 0x02000000u + quint32(i);
        }
    }
    // Each row as a string: 'N' a pixel of the new frame at its own place, 'O' of the old
    // one, '?' anything else.
    std::vector<std::string> Rows(const TTransition& t, int time) {
        t.GetMixedImage32(oldFrame.data(), newFrame.data(), target.data(), w, h, time);
        std::vector<std::string> rows;
        for (int y = 0; y < h; ++y) {
            std::string row;
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y * w + x);
                // Compares with the pixel at the same index, so a pixel copied from another
                // position also counts as '?'.
                row += target[i] == newFrame[i] ? 'N' : target[i] == oldFrame[i] ? 'O' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
};

using Rows = std::vector<std::string>;

// A wipe from above is tr_down and any other wipe tr_up. An object of any class not listed here
// gives tr_none.
TTransi KindOf(const TTransition& t) {
    if (dynamic_cast<const TTransitionSoft*>(&t))
        return tr_soft;
    if (auto* wipe = dynamic_cast<const TTransitionWipe*>(&t))
        return wipe->Direction() == TTransitionWipe::kFromAbove ? tr_down : tr_up;
    if (dynamic_cast<const TTransitionOutH*>(&t))
        return tr_outH;
    if (dynamic_cast<const TTransitionOutV*>(&t))
        return tr_outV;
    if (dynamic_cast<const TTransitionOut*>(&t))
        return tr_out;
    return tr_none;
}

class TransitionChoice : public ::testing::Test {
protected:
    // Swaps in fresh settings for the fixture's life; the destructor restores the previous ones.
    std::unique_ptr<TUserSettings> previous = SetSettings(std::make_unique<TUserSettingsFile>(QString()));
    ~TransitionChoice() override { SetSettings(std::move(previous)); }

    // An 8 by 6 gray picture whose pictureSize matches its bitmap.
    static TFullScreenPicture Picture() {
        TFullScreenPicture p;
        p.bitmap = QImage(8, 6, QImage::Format_RGB32);
        p.bitmap.fill(Qt::gray);
        p.pictureSize = p.bitmap.size();
        return p;
    }
};

} // namespace

// The cases run 0 to 500, the wipe and band duration. In "von oben" rows 0 to k are new, where k =
// time * h / 500. For example, at 100 with 5 rows, k = 1 and two rows are new; at 250 with 4 rows,
// k = 2 and three rows are new.
TEST(Transition, WipesAndBandsUncoverTheNewFrameRowByRowAndRunByRun) {
    const struct {
        const char* name;
        TTransi transi;
        int w, h, time;
        Rows rows;
    } cases[] = {
        {"hard cut", tr_none, 3, 2, 0, {"NNN", "NNN"}},
        {"von oben at 0: row 0 new", tr_down, 3, 4, 0, {"NNN", "OOO", "OOO", "OOO"}},
        {"von oben at 100 of 500, 5 rows: k = 1", tr_down, 2, 5, 100, {"NN", "NN", "OO", "OO", "OO"}},
        {"von oben halfway", tr_down, 3, 4, 250, {"NNN", "NNN", "NNN", "OOO"}},
        {"von oben at the end", tr_down, 3, 4, 500, {"NNN", "NNN", "NNN", "NNN"}},
        {"von unten at 0: the last row new", tr_up, 3, 4, 0, {"OOO", "OOO", "OOO", "NNN"}},
        {"von unten halfway", tr_up, 3, 4, 250, {"OOO", "OOO", "NNN", "NNN"}},
        {"von unten at the end", tr_up, 3, 4, 500, {"NNN", "NNN", "NNN", "NNN"}},
        {"aus der Mitte at 0: nothing new", tr_out, 5, 5, 0, {"OOOOO", "OOOOO", "OOOOO", "OOOOO", "OOOOO"}},
        {"aus der Mitte halfway", tr_out, 5, 5, 250, {"OOOOO", "ONNOO", "ONNOO", "ONNOO", "OOOOO"}},
        {"aus der Mitte, odd width, at the end: whole rows",
         tr_out,
         5,
         5,
         500,
         {"NNNNN", "NNNNN", "NNNNN", "NNNNN", "NNNNN"}},
        {"aus der Mitte, 7 wide at 400: runs from column 0",
         tr_out,
         7,
         3,
         400,
         {"NNNNNNO", "NNNNNNO", "NNNNNNO"}},
        {"horizontal öffnen at 0", tr_outH, 5, 2, 0, {"OOOOO", "OOOOO"}},
        {"horizontal öffnen halfway, odd width", tr_outH, 5, 2, 250, {"ONNOO", "ONNOO"}},
        {"horizontal öffnen halfway, even width", tr_outH, 6, 2, 250, {"ONNNNO", "ONNNNO"}},
        {"horizontal öffnen at the end", tr_outH, 5, 2, 500, {"NNNNN", "NNNNN"}},
        {"verikal öffnen at 0", tr_outV, 2, 5, 0, {"OO", "OO", "OO", "OO", "OO"}},
        {"verikal öffnen while the band is 0 rows", tr_outV, 2, 5, 50, {"OO", "OO", "OO", "OO", "OO"}},
        {"verikal öffnen halfway", tr_outV, 2, 5, 250, {"OO", "NN", "NN", "NN", "OO"}},
        {"verikal öffnen halfway, even height", tr_outV, 2, 4, 250, {"OO", "NN", "NN", "NN"}},
        {"verikal öffnen at the end", tr_outV, 2, 5, 500, {"NN", "NN", "NN", "NN", "NN"}},
    };
    for (const auto& c : cases) {
        const auto transition = MakeTransition(c.transi);
        ASSERT_TRUE(transition) << c.name;
        TFrames frames(c.w, c.h);
        EXPECT_EQ(frames.Rows(*transition, c.time), c.rows) << c.name;
    }
}

// tr_prog and tr_random give no transition object; only the controller turns them into a concrete
// choice.
TEST(Transition, DurationsOfTheChoices) {
    const struct {
        TTransi transi;
        int duration;
    } cases[] = {{tr_none, 0},   {tr_soft, 700}, {tr_down, 500}, {tr_up, 500},
                 {tr_outH, 500}, {tr_outV, 500}, {tr_out, 500}};
    for (const auto& c : cases)
        EXPECT_EQ(MakeTransition(c.transi)->Duration(), c.duration) << c.transi;
    EXPECT_FALSE(MakeTransition(tr_prog));
    EXPECT_FALSE(MakeTransition(tr_random));
}

// For example, at time 40, a = 40 * 255 / 700 ≈ 14.57, taken as 15. Then (250 * 15 + 17 * 240) div
// 256 = 7830 div 256 = 30.
TEST(Transition, TheCrossFadeMixesEveryByteInIntegers) {
    // a = MulDiv(t, 255, 700); each byte (new * a + old * (255 - a)) div 256.
    const struct {
        int time;
        quint8 oldByte, newByte, mixed;
    } cases[] = {
        {0, 255, 0, 254},     // only the old frame, times 255 div 256
        {0, 0, 255, 0},       //
        {0, 1, 200, 0},       //
        {40, 17, 250, 30},    // a = 15
        {350, 200, 100, 149}, // a = 128: (100 * 128 + 200 * 127) div 256
        {350, 0, 255, 127},   //
        {350, 255, 255, 254}, //
        {700, 255, 255, 254}, // the closing frame: 255 becomes 254
        {700, 0, 128, 127},   //
        {700, 90, 0, 0},      //
    };
    // 37 pixels, an odd number: the packed part of the loop and its tail both take cases.
    const int count = 37;
    for (const auto& c : cases) {
        std::vector<quint32> o(count), n(count), t(count, 0);
        for (int i = 0; i < count; ++i) {
            // Every byte of every pixel takes the case.
            const quint32 ob = c.oldByte, nb = c.newByte;
            o[size_t(i)] = ob | ob << 8 | ob << 16 | ob << 24;
            n[size_t(i)] = nb | nb << 8 | nb << 16 | nb << 24;
        }
        TTransitionSoft().GetMixedImage32(o.data(), n.data(), t.data(), count, 1, c.time);
        for (int i = 0; i < count; ++i)
            for (int b = 0; b < 4; ++b)
                ASSERT_EQ(int((t[size_t(i)] >> (8 * b)) & 0xFF), int(c.mixed))
                    << "time " << c.time << " old " << int(c.oldByte) << " new " << int(c.newByte)
                    << " pixel " << i << " byte " << b;
    }
    // Bytes of one pixel mix independently (no carry from one into the next).
    const quint32 o = 0x00FF10FF, n = 0xFF00F000;
    quint32 t = 0;
    TTransitionSoft().GetMixedImage32(&o, &n, &t, 1, 1, 350);
    EXPECT_EQ(t, quint32(127u << 24 | 126u << 16 | ((0xF0 * 128 + 0x10 * 127) / 256) << 8 | 126u));
}

// The first picture is not in a slide show, so it gets a hard cut and the position stays 0. The
// following 17 pictures run through the sixteen entries, and the seventeenth starts the sequence
// again.
TEST_F(TransitionChoice, TheStandardSequenceRunsThroughItsSixteenEntries) {
    TFullScreenController c;
    c.SetScreenSize({16, 12});
    c.SetCurrentTransi(tr_prog);
    bool playing = false;
    c.SetSlideShowPlaying([&] { return playing; });
    c.UpdatePict(Picture());
    EXPECT_EQ(KindOf(c.CurrentTransition()), tr_none) << "outside a slide show: the hard cut";
    EXPECT_EQ(c.CurTransitionProg(), 0) << "a hard cut does not use up a position";
    playing = true;
    std::vector<int> used;
    for (int i = 0; i < 17; ++i) {
        c.UpdatePict(Picture());
        used.push_back(KindOf(c.CurrentTransition()));
    }
    EXPECT_EQ(used, (std::vector<int>{6, 1, 2, 1, 6, 1, 4, 1, 6, 1, 3, 1, 6, 1, 5, 1, 6}));
}

// The random source is asked for a number below 6, and pick n gives the transition with value n +
// 1, so picks 0 to 5 give 1 to 6.
TEST_F(TransitionChoice, TheRandomPickTakesOneOfTheSixAnimatedOnes) {
    TFullScreenController c;
    c.SetScreenSize({16, 12});
    c.SetCurrentTransi(tr_random);
    c.SetSlideShowPlaying([] { return true; });
    int asked = -1, next = 0;
    c.SetRandom([&](int n) {
        asked = n;
        return next;
    });
    std::vector<int> used;
    for (next = 0; next < 6; ++next) {
        c.UpdatePict(Picture());
        used.push_back(KindOf(c.CurrentTransition()));
    }
    EXPECT_EQ(asked, 6);
    EXPECT_EQ(used, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// The stored values 12, -1 and 9 all read as tr_prog, while 8 reads as tr_random, 0 as tr_none and
// 3 as tr_up.
TEST_F(TransitionChoice, AStoredChoiceOutsideTheChoicesIsTheStandardSequence) {
    for (const auto& [stored, transi] : std::vector<std::pair<int, TTransi>>{
             {12, tr_prog}, {-1, tr_prog}, {9, tr_prog}, {8, tr_random}, {0, tr_none}, {3, tr_up}}) {
        WriteSetting(keys::Transi, stored);
        EXPECT_EQ(TFullScreenController().CurrentTransi(), transi) << stored;
    }
}
