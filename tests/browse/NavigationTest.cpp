#include "browse/FolderHistory.h"
#include "browse/FolderOrder.h"
#include "browse/NavigationLayout.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;

TEST(FolderHistory, MostRecentFirstOnceEachAndLimited) {
    TUserSettingsFile settings{QString()};
    TFolderHistory history(settings, QStringLiteral("FolderHist"));
    EXPECT_TRUE(history.PreviousFolder().isEmpty());
    history.Add(QStringLiteral("/p/A/"));
    EXPECT_TRUE(history.PreviousFolder().isEmpty()) << "one entry: nowhere to go back to";
    history.Add(QStringLiteral("/p/B/"));
    history.Add(QStringLiteral("/P/a/"));
    EXPECT_EQ(history.Folders(), (QStringList{"/P/a/", "/p/B/"}))
        << "the same folder in other case is one entry";
    EXPECT_EQ(history.PreviousFolder(), QStringLiteral("/p/B/"));

    for (int i = 0; i < 25; ++i)
        history.Add(QStringLiteral("/f/%1/").arg(i));
    EXPECT_EQ(history.Folders().size(), 21);
    EXPECT_EQ(history.Folders().front(), QStringLiteral("/f/24/"));
    EXPECT_EQ(history.Folders().back(), QStringLiteral("/f/4/")) << "the oldest four went";

    TFolderHistory again(settings, QStringLiteral("FolderHist"));
    again.Load();
    EXPECT_EQ(again.Folders(), history.Folders()) << "saved at every addition";
}

TEST(FolderOrder, NextFolderWalksTheTreeDepthFirst) {
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    for (const char* f : {"a/a1", "a/a2/deep", "b", "C"})
        QDir().mkpath(root + QLatin1String(f));
    QStringList walk;
    for (QString f = root + QStringLiteral("a/"); !f.isEmpty() && f.startsWith(root); f = NextFolderInTree(f))
        walk << f.mid(root.size());
    EXPECT_EQ(walk, (QStringList{"a/", "a/a1/", "a/a2/", "a/a2/deep/", "b/", "C/"}));
    EXPECT_EQ(FolderOwnName(QStringLiteral("/p/Urlaub 2017/")), QStringLiteral("Urlaub 2017"));
    EXPECT_EQ(FolderOwnName(QStringLiteral("C:")), QString());
    EXPECT_EQ(NearestExistingFolder(root + QStringLiteral("b/gone/deeper/")), root + QStringLiteral("b/"));
}

TEST(NavigationLayout, TheGridColumnHoldsWholeCellsAndEverythingFits) {
    EXPECT_EQ(SnapGridWidth(340, 106, 16), 3 * 106 + 16);
    EXPECT_EQ(SnapGridWidth(100, 106, 16), 106 + 16) << "at least one column";
    const TPaneLimits limits; // folder at least 120, albums 100, one grid column 122
    struct {
        int panel, folder, grid;
        TNavWidths expected;
    } cases[] = {
        {800, 250, 334, {250, 334, 216}},  {900, 250, 300, {250, 228, 422}}, // snapped down to two cells
        {500, 250, 334, {250, 122, 128}},  // the grid gives way in whole cells, the albums keep theirs
        {450, 250, 334, {228, 122, 100}},  // then the folder column
        {200, 250, 334, {120, 122, 100}},  // a panel below the minimum is the minimum
        {600, 50, 10, {120, 122, 358}},    // wanted widths below the minimums
        {600, 250, 0, {250, 122, 228}},    // no grid width remembered: one column
        {1000, 900, 334, {778, 122, 100}}, // a folder column wider than the panel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.panel << " " << c.folder << " " << c.grid);
        const TNavWidths w = FitNavWidths(c.panel, {c.folder, c.grid, 0}, limits);
        EXPECT_EQ(w, c.expected);
        EXPECT_EQ((w.grid - limits.scrollBarWidth) % limits.cellSize, 0) << "whole cells";
    }
}
