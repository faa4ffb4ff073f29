#include "common/Errors.h"
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "search/PictureSearch.h"
#include "search/SearchPanelModel.h"
#include "search/SectEU.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Whether the condition, compiled as the search compiles it, holds for one cache record.
bool Holds(const QString& condition, const QStringList& record, const QString& name) {
    TCompiledCondition c = CompileCondition(condition, PictureSearchEnvironment());
    if (!c.root || !c.error.isEmpty())
        throw ELumoError(QStringLiteral("does not compile: ") + c.error);
    TIniSection section;
    section.SetKWSectionLines(record);
    TSectEU sect;
    sect.SetName(name);
    sect.setSection(&section);
    c.root->evaluate(sect);
    return c.root->boolValue();
}

class SearchPanelModel : public ::testing::Test {
protected:
    std::unique_ptr<TUserSettings> previous = SetSettings(std::make_unique<TUserSettingsFile>(QString()));
    ~SearchPanelModel() override { SetSettings(std::move(previous)); }
};

} // namespace

// Every field choice, with and without case, with ratings and quotes: the exact condition,
// and what it finds in a record whose texts sit in other fields too.
TEST_F(SearchPanelModel, BuildsTheConditionFromEveryChoice) {
    // Title "Gabi am Meer", keywords "Urlaub", description "mit Anna", rating 3, by "Ute".
    const QStringList record = {"T=Gabi am Meer", "A=Ute",        "S=Sommer", "K=Urlaub; l'eau", "D=mit Anna",
                                "C=schön",        "M=Canon: EOS", "R=3",      "DO=20170812"};
    const QString name = QStringLiteral("IMG_0001.jpg");
    const struct {
        int field;  // entry of "Suchen in:", −1 none chosen
        int rating; // entry of "Mindest-Rating:"
        bool ignoreCase;
        const char* text; // typed into "nach:"
        const char* condition;
        bool found;
    } cases[] = {
        {-1, 0, false, "Gabi", "'Gabi' in __", true},
        {-1, 0, false, "T=", "'T=' in __", true}, // all fields: the record text with its keys
        {0, 0, false, "Anna", "'Anna' in __", true},
        {1, 0, false, "Urlaub", "'Urlaub' in T & \" \" & S & \" \" & D & \" \" & C & \" \" & K", true},
        {2, 0, false, "Urlaub", "'Urlaub' in T & \" \" & S & \" \" & D & \" \" & C", false},
        {2, 3, true, "gabi", "'GABI' in (T & \" \" & S & \" \" & D & \" \" & C).ToUpper and R>=3", true},
        {2, 4, true, "gabi", "'GABI' in (T & \" \" & S & \" \" & D & \" \" & C).ToUpper and R>=4", false},
        {3, 0, false, "l'eau", "'l''eau' in K", true},
        {3, 0, false, "L'EAU", "'L''EAU' in K", false},
        {3, 0, true, "L'EAU", "'L''EAU' in (K).ToUpper", true},
        {4, 0, false, "Ute", "'Ute' in A", true},
        {5, 0, false, "Meer", "'Meer' in T", true},
        {5, 0, false, "Anna", "'Anna' in T", false},
        {6, 0, false, "Sommer", "'Sommer' in S", true},
        {7, 0, false, "Anna", "'Anna' in D", true},
        {8, 0, true, "SCHÖN", "'SCHÖN' in (C).ToUpper", true},
        {9, 0, false, "0001", "'0001' in F", true},
        {10, 0, false, "Canon: EOS", "'Canon: EOS' in M", true},
        {11, 5, false, "201708", "'201708' in DO and R>=5", false},
        {11, 1, false, "201708", "'201708' in DO and R>=1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " field " + std::to_string(c.field) + " rating " +
                     std::to_string(c.rating) + (c.ignoreCase ? " ignoring case" : ""));
        TSearchPanelModel model;
        model.SetFieldChoice(c.field);
        model.SetMinRating(c.rating);
        model.SetIgnoreCase(c.ignoreCase);
        const QString condition = model.Condition(QString::fromUtf8(c.text));
        EXPECT_EQ(condition, QString::fromUtf8(c.condition));
        EXPECT_EQ(Holds(condition, record, name), c.found);
    }
}

TEST_F(SearchPanelModel, StartsWithAllFieldsNoRatingAndTheStoredCaseChoice) {
    {
        TSearchPanelModel model;
        EXPECT_EQ(model.SelectedSearchFields(), QStringLiteral("__"));
        EXPECT_TRUE(model.MinRatingCondition().isEmpty());
        EXPECT_FALSE(model.IgnoreCase());
        model.SetIgnoreCase(true);
        model.SetMinRating(2);
        EXPECT_EQ(model.MinRatingCondition(), QStringLiteral(" and R>=2"));
        model.SetMinRating(0);
        EXPECT_TRUE(model.MinRatingCondition().isEmpty());
    }
    EXPECT_TRUE(Settings().readBool(QStringLiteral("Search"), QStringLiteral("MatchCase"), false))
        << "the box's state is kept at once";
    EXPECT_TRUE(TSearchPanelModel().IgnoreCase());
    EXPECT_EQ(TSearchPanelModel::kTextHistName, QStringLiteral("Form1\\HistorySearch1"));
    EXPECT_EQ(TSearchPanelModel::kConditionHistName, QStringLiteral("Form1\\HistoryComboBoxSearch"));
    EXPECT_EQ(TSearchPanelModel::kConditionStartText, QStringLiteral("\"Gabi\" in K"));
}
