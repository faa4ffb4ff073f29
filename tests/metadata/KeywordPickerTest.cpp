#include "metadata/KeywordPicker.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace {

QStringList Letters(const char* first, int n) {
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QString(QChar(first[0] + i)) + QStringLiteral("-Wort");
    return list;
}

} // namespace

TEST(KeywordPicker, PickingAddsOrTakesOutWholeEntries) {
    struct Case {
        const char* what;
        QString text, keyword, after;
    } cases[] = {
        {"added after \"; \"", QStringLiteral("Italien"), QStringLiteral("Rom"),
         QStringLiteral("Italien; Rom")},
        {"into an empty text", QString(), QStringLiteral("Rom"), QStringLiteral("Rom")},
        {"trailing blanks and one final \";\" go first", QStringLiteral("Italien;  "), QStringLiteral("Rom"),
         QStringLiteral("Italien; Rom")},
        {"picked again: removed, the separator before it stays", QStringLiteral("Italien; Rom"),
         QStringLiteral("Rom"), QStringLiteral("Italien; ")},
        {"part of another word: nothing changes", QStringLiteral("Romantik"), QStringLiteral("Rom"),
         QStringLiteral("Romantik")},
        {"first entry: removed with its \";\" and the blanks after it", QStringLiteral("Rom;  Italien"),
         QStringLiteral("Rom"), QStringLiteral("Italien")},
        {"middle entry", QStringLiteral("Italien; Rom; Forum"), QStringLiteral("Rom"),
         QStringLiteral("Italien; Forum")},
        {"without blanks", QStringLiteral("Italien;Rom;Forum"), QStringLiteral("Rom"),
         QStringLiteral("Italien;Forum")},
        {"the only entry", QStringLiteral("Rom"), QStringLiteral("Rom"), QString()},
        {"two blanks before it: no whole entry", QStringLiteral("Italien;  Rom"), QStringLiteral("Rom"),
         QStringLiteral("Italien;  Rom")},
        {"a whole entry after a partial one", QStringLiteral("Romantik; Rom"), QStringLiteral("Rom"),
         QStringLiteral("Romantik; ")},
        {"letter case counts", QStringLiteral("Italien; rom"), QStringLiteral("Rom"),
         QStringLiteral("Italien; rom; Rom")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TKeywordPicker::ToggleKeyword(c.text, c.keyword), c.after) << c.what;
}

TEST(KeywordPicker, PickingTwiceGivesTheExampleOfTheHelpText) {
    TKeywordPicker picker;
    QString text = picker.Pick(QStringLiteral("Rom"), QStringLiteral("Italien"));
    EXPECT_EQ(text, QStringLiteral("Italien; Rom"));
    text = picker.Pick(QStringLiteral("Rom"), text);
    EXPECT_EQ(text, QStringLiteral("Italien; "));
    EXPECT_EQ(picker.Recent(), QStringList{QStringLiteral("Rom")});
    EXPECT_EQ(picker.Pick(KeywordSeparator(), text), text) << "the separator is no keyword";
    EXPECT_EQ(picker.Recent(), QStringList{QStringLiteral("Rom")});
}

TEST(KeywordPicker, TheRecentKeywordsKeepSixteenNewestFirst) {
    struct Case {
        const char* what;
        QStringList before;
        QString picked;
        QStringList after;
    } cases[] = {
        {"new at the front",
         {QStringLiteral("a"), QStringLiteral("b")},
         QStringLiteral("c"),
         {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}},
        {"already first: unchanged",
         {QStringLiteral("a"), QStringLiteral("b")},
         QStringLiteral("a"),
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"moved up from further down",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         QStringLiteral("c"),
         {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}},
        {"another letter case is replaced by the pick",
         {QStringLiteral("a"), QStringLiteral("ROM")},
         QStringLiteral("Rom"),
         {QStringLiteral("Rom"), QStringLiteral("a")}},
        {"the oldest of sixteen drops out", Letters("A", 16), QStringLiteral("neu"),
         QStringList{QStringLiteral("neu")} + Letters("A", 15)},
    };
    for (const auto& c : cases) {
        TKeywordPicker picker;
        picker.SetRecent(c.before);
        picker.Pick(c.picked, QString());
        EXPECT_EQ(picker.Recent(), c.after) << c.what;
    }
}

TEST(KeywordPicker, TheEntriesAreRecentSeparatorAndList) {
    EXPECT_EQ(KeywordSeparator(), QString(11, QChar(0x2013)));
    TKeywordPicker picker;
    const QStringList file{QStringLiteral("Berg"), QStringLiteral("Meer")};
    EXPECT_EQ(picker.Entries(file), file) << "no separator without recent keywords";
    picker.SetRecent({QStringLiteral("Rom")});
    EXPECT_EQ(picker.Entries(file), (QStringList{QStringLiteral("Rom"), KeywordSeparator(),
                                                 QStringLiteral("Berg"), QStringLiteral("Meer")}));
    picker.SetRecent(Letters("A", 20));
    EXPECT_EQ(picker.Recent().size(), 16);
}

TEST(KeywordPicker, ShiftEnterGoesToTheEndOfTheKeywordReached) {
    struct Case {
        const char* what;
        QString text;
        int caret;
        QString after;
    } cases[] = {
        {"caret inside the first keyword", QStringLiteral("Urlaub; Italien; Rom"), 3,
         QStringLiteral("Urlaub; ")},
        {"caret right after a \";\": that one", QStringLiteral("Urlaub; Italien; Rom"), 7,
         QStringLiteral("Urlaub; ")},
        {"caret right before a \";\"", QStringLiteral("Urlaub; Italien; Rom"), 6, QStringLiteral("Urlaub; ")},
        {"caret in the middle keyword", QStringLiteral("Urlaub; Italien; Rom"), 10,
         QStringLiteral("Urlaub; Italien; ")},
        {"no \";\" after the caret: appended", QStringLiteral("Urlaub; Italien; Rom"), 18,
         QStringLiteral("Urlaub; Italien; Rom; ")},
        {"caret at the start: no search, appended", QStringLiteral("Urlaub; Rom"), 0,
         QStringLiteral("Urlaub; Rom; ")},
        {"already ending with \"; \"", QStringLiteral("Urlaub; "), 8, QStringLiteral("Urlaub; ")},
        {"a completion after the caret is dropped", QStringLiteral("Urlaub; Italien; Rom"), 9,
         QStringLiteral("Urlaub; Italien; ")},
        {"empty text stays empty", QString(), 0, QString()},
    };
    for (const auto& c : cases) {
        const TKeywordCompletion done = TKeywordPicker::CompleteAtCaret(c.text, c.caret);
        EXPECT_EQ(done.text, c.after) << c.what;
        EXPECT_EQ(done.caret, c.after.size()) << c.what;
    }
}

TEST(KeywordPicker, TypingJumpsBehindTheRecentKeywords) {
    const QStringList recent{QStringLiteral("Zoo"), QStringLiteral("Alpen")};
    const QStringList list{QStringLiteral("Berg"), QStringLiteral("meer"), QStringLiteral("Mond"),
                           QStringLiteral("Wald")};
    QStringList withRecent = recent;
    withRecent << KeywordSeparator() << list;
    // Without recent keywords the search begins after the 17th entry.
    QStringList longList = Letters("A", 20);
    struct Case {
        const char* what;
        QStringList entries;
        QChar typed;
        int index;
    } cases[] = {
        {"recent keywords are passed over", withRecent, u'a', 3},
        {"first not below, upper-cased", withRecent, u'm', 4},
        {"between letters: the next one", withRecent, u'n', 6},
        {"beyond the last: none", withRecent, u'z', -1},
        {"no separator: after the 17th entry", longList, u'a', 17},
        {"no separator, later letter", longList, u's', 18},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TKeywordPicker::JumpTarget(c.entries, c.typed), c.index) << c.what;
}

TEST(KeywordPicker, DeletingAnEntryTakesOneOtherOfTheSameText) {
    const QStringList entries{QStringLiteral("Rom"), KeywordSeparator(), QStringLiteral("Berg"),
                              QStringLiteral("Rom"), QStringLiteral("Rom")};
    EXPECT_EQ(TKeywordPicker::WithoutEntry(entries, 0),
              (QStringList{KeywordSeparator(), QStringLiteral("Berg"), QStringLiteral("Rom")}));
    EXPECT_EQ(TKeywordPicker::WithoutEntry(entries, 2),
              (QStringList{QStringLiteral("Rom"), KeywordSeparator(), QStringLiteral("Rom"),
                           QStringLiteral("Rom")}));
    TKeywordPicker picker;
    picker.SetRecent({QStringLiteral("Rom"), QStringLiteral("Berg")});
    picker.RemoveRecent(QStringLiteral("Rom"));
    EXPECT_EQ(picker.Recent(), QStringList{QStringLiteral("Berg")});
}
