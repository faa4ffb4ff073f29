#include "browse/HistoryList.h"

#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace {

const QString kSection = QStringLiteral("HistoryComboBoxTitle");
const QString kKey = QStringLiteral("Hist");
const QChar kPilcrow(0x00B6);

QStringList Numbered(int n) {
    QStringList items;
    for (int i = 0; i < n; ++i)
        items << QStringLiteral("Eintrag %1").arg(i);
    return items;
}

} // namespace

// Saving: every text the user settles on goes through SaveItems; what the list and the
// settings hold afterwards.
TEST(HistoryList, SavingKeepsTheNewestFirstWithinTheLimit) {
    struct Case {
        const char* what;
        QStringList before;
        int max;
        QStringList saved; // texts saved one after the other
        QStringList after;
    } cases[] = {
        {"a new text goes to the top",
         {QStringLiteral("Rom")},
         40,
         {QStringLiteral("Paris")},
         {QStringLiteral("Paris"), QStringLiteral("Rom")}},
        {"the word less its last letter is replaced by the whole word",
         {},
         40,
         {QStringLiteral("Urlau"), QStringLiteral("Urlaub")},
         {QStringLiteral("Urlaub")}},
        {"only a first entry counts as the shorter form",
         {QStringLiteral("x"), QStringLiteral("Urlau")},
         40,
         {QStringLiteral("Urlaub")},
         {QStringLiteral("Urlaub"), QStringLiteral("x"), QStringLiteral("Urlau")}},
        {"two letters less is another entry",
         {QStringLiteral("Urla")},
         40,
         {QStringLiteral("Urlaub")},
         {QStringLiteral("Urlaub"), QStringLiteral("Urla")}},
        {"the third entry moves to the top, the length stays",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
         40,
         {QStringLiteral("c")},
         {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")}},
        {"letter case makes another entry",
         {QStringLiteral("Rom")},
         40,
         {QStringLiteral("rom")},
         {QStringLiteral("rom"), QStringLiteral("Rom")}},
        {"the same text again changes nothing",
         {QStringLiteral("Rom"), QStringLiteral("Paris")},
         40,
         {QStringLiteral("Rom")},
         {QStringLiteral("Rom"), QStringLiteral("Paris")}},
        {"at the limit the oldest drops out",
         Numbered(40),
         40,
         {QStringLiteral("neu")},
         QStringList{QStringLiteral("neu")} + Numbered(39)},
        {"a smaller limit of the form",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         3,
         {QStringLiteral("d")},
         {QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("b")}},
        {"an empty text stands first",
         {QStringLiteral("a")},
         40,
         {QString()},
         {QString(), QStringLiteral("a")}},
        {"no persistence: nothing changes",
         {QStringLiteral("a")},
         0,
         {QStringLiteral("b")},
         {QStringLiteral("a")}},
    };
    for (const auto& c : cases) {
        TUserSettingsFile settings{QString()};
        THistoryList list;
        list.SetHistName(kSection);
        list.SetMaxHistory(c.max);
        list.SetItems(c.before);
        for (const QString& text : c.saved)
            list.SaveItems(settings, text);
        EXPECT_EQ(list.Items(), c.after) << c.what;
        if (c.max != 0) {
            EXPECT_EQ(list.ItemIndex(), 0) << c.what;
            EXPECT_EQ(settings.readString(kSection, kKey, QStringLiteral("?")),
                      c.after.join(QStringLiteral("\r\n")))
                << c.what;
        } else {
            EXPECT_EQ(settings.readString(kSection, kKey, QStringLiteral("?")), QStringLiteral("?"))
                << c.what;
        }
    }
}

// Loading: what a stored value gives back.
TEST(HistoryList, LoadingDecodesLineBreaksAndDropsEmptyEntries) {
    struct Case {
        const char* what;
        QString stored;
        bool crOnly;
        QStringList items;
    } cases[] = {
        {"entries at CR LF",
         QStringLiteral("a\r\nb\r\nc"),
         false,
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"empty lines in the middle and at the end go",
         QStringLiteral("a\r\n\r\n\r\nb\r\n\r\n"),
         false,
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"an empty first entry stays",
         QStringLiteral("\r\na\r\n\r\nb"),
         false,
         {QString(), QStringLiteral("a"), QStringLiteral("b")}},
        {"CR only: each mark is a CR",
         QStringLiteral("Zeile 1") + kPilcrow + QStringLiteral("Zeile 2"),
         true,
         {QStringLiteral("Zeile 1\rZeile 2")}},
        {"CR LF: a pair of marks is CR LF",
         QStringLiteral("Zeile 1") + QString(2, kPilcrow) + QStringLiteral("Zeile 2"),
         false,
         {QStringLiteral("Zeile 1\r\nZeile 2")}},
        {"CR LF: a single mark stays",
         QStringLiteral("A") + kPilcrow + QStringLiteral("B"),
         false,
         {QStringLiteral("A") + kPilcrow + QStringLiteral("B")}},
        {"a lone LF or CR also ends an entry (as older versions read it)",
         QStringLiteral("a\nb\rc"),
         false,
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"nothing stored", QString(), false, {}},
    };
    for (const auto& c : cases) {
        TUserSettingsFile settings{QString()};
        settings.writeString(kSection, kKey, c.stored);
        THistoryList list;
        list.SetHistName(kSection);
        list.SetCrOnly(c.crOnly);
        const auto shown = list.LoadItems(settings);
        EXPECT_EQ(list.Items(), c.items) << c.what;
        EXPECT_TRUE(list.ItemsLoaded()) << c.what;
        EXPECT_EQ(shown, c.items.isEmpty() ? std::nullopt : std::optional<QString>(c.items.front()))
            << c.what;
    }
}

TEST(HistoryList, AnEntryWithALineBreakSurvivesSavingAndLoading) {
    struct Case {
        const char* what;
        bool crOnly;
        QString entry;
        QString stored;
    } cases[] = {
        {"CR only", true, QStringLiteral("erste\rzweite"),
         QStringLiteral("erste") + kPilcrow + QStringLiteral("zweite")},
        {"CR LF", false, QStringLiteral("erste\r\nzweite"),
         QStringLiteral("erste") + QString(2, kPilcrow) + QStringLiteral("zweite")},
    };
    for (const auto& c : cases) {
        TUserSettingsFile settings{QString()};
        THistoryList saving;
        saving.SetHistName(kSection);
        saving.SetCrOnly(c.crOnly);
        saving.SaveItems(settings, QStringLiteral("davor"));
        saving.SaveItems(settings, c.entry);
        EXPECT_EQ(settings.readString(kSection, kKey, QString()), c.stored + QStringLiteral("\r\ndavor"))
            << c.what;
        THistoryList loading;
        loading.SetHistName(kSection);
        loading.SetCrOnly(c.crOnly);
        loading.LoadItems(settings);
        EXPECT_EQ(loading.Items(), (QStringList{c.entry, QStringLiteral("davor")})) << c.what;
    }
}

TEST(HistoryList, WithoutPersistenceNothingIsRead) {
    TUserSettingsFile settings{QString()};
    settings.writeString(kSection, kKey, QStringLiteral("a\r\nb"));
    THistoryList list;
    list.SetHistName(kSection);
    list.SetMaxHistory(0);
    EXPECT_EQ(list.LoadItems(settings), std::nullopt);
    EXPECT_TRUE(list.Items().isEmpty());
}

TEST(HistoryList, TheSectionFollowsTheNameRule) {
    struct Case {
        const char* what;
        QString histName, box, form;
        bool onMainWindow;
        QString section;
    } cases[] = {
        {"given by the form", QStringLiteral("Form1\\HistorySearch1"), QStringLiteral("Box"),
         QStringLiteral("Form1"), true, QStringLiteral("Form1\\HistorySearch1")},
        {"on the main window: the box's name", QString(), QStringLiteral("HistoryComboBoxTitle"),
         QStringLiteral("Form1"), true, QStringLiteral("HistoryComboBoxTitle")},
        {"elsewhere: form, backslash, box", QString(), QStringLiteral("HistoryComboBoxDatSuffix"),
         QStringLiteral("FormDate"), false, QStringLiteral("FormDate\\HistoryComboBoxDatSuffix")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(THistoryList::SectionFor(c.histName, c.box, c.form, c.onMainWindow), c.section) << c.what;
}

TEST(HistoryList, EnterGivesTheTextTheSpellingOfTheList) {
    THistoryList list;
    list.SetItems({QStringLiteral("Paris"), QStringLiteral("Rom"), QStringLiteral("ROM")});
    struct Case {
        const char* what;
        QString typed;
        std::optional<QString> spelled;
    } cases[] = {
        {"other letter case: the first such entry", QStringLiteral("rom"), QStringLiteral("Rom")},
        {"the very spelling is there", QStringLiteral("ROM"), std::nullopt},
        {"no such entry", QStringLiteral("Roma"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.CaseCompletion(c.typed), c.spelled) << c.what;
}

TEST(HistoryList, RemovingAKeywordTakesEveryEntryContainingIt) {
    TUserSettingsFile settings{QString()};
    THistoryList list;
    list.SetHistName(kSection);
    list.SetItems({QStringLiteral("Rom; Italien"), QStringLiteral("Paris"), QStringLiteral("Romantik"),
                   QStringLiteral("rom")});
    list.RemoveContaining(settings, QStringLiteral("Rom"));
    EXPECT_EQ(list.Items(), (QStringList{QStringLiteral("Paris"), QStringLiteral("rom")}));
    EXPECT_EQ(settings.readString(kSection, kKey, QString()), QStringLiteral("Paris\r\nrom"));
}
