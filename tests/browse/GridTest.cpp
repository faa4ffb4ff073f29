#include "browse/GridCell.h"
#include "browse/GridGeometry.h"
#include "browse/GridHints.h"
#include "browse/GridKeys.h"
#include "imaging/JpegCodec.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

TEST(GridGeometry, ColumnsRowsAndZones) {
    const TGridGeometry g(100, 640, 318, 25);
    EXPECT_EQ(g.Columns(), 6);
    EXPECT_EQ(g.Rows(), 5);
    EXPECT_EQ(g.VisibleRows(), 3);
    EXPECT_EQ(TGridGeometry(100, 2000, 300, 0).Columns(), 18) << "only whole cells";
    EXPECT_EQ(TGridGeometry(100, 50, 300, 0).Columns(), 1);
    EXPECT_EQ(TGridGeometry(100, 640, 300, 0).Rows(), 1) << "an empty list still has its row";
    EXPECT_EQ(g.CellRect(7, 0), QRect(106, 106, 106, 106));
    EXPECT_EQ(g.CellRect(7, 1), QRect(106, 0, 106, 106));
    EXPECT_EQ(g.CellAt(QPoint(215, 5), 2), 14);
    EXPECT_EQ(g.CellAt(QPoint(639, 5), 0), -1) << "right of the last whole column";

    struct {
        QPoint p;
        TCellZone zone;
    } zones[] = {
        {{3, 3}, TCellZone::ClassA},    {{100, 3}, TCellZone::Exif},   {{100, 100}, TCellZone::Album},
        {{50, 100}, TCellZone::Rename}, {{50, 86}, TCellZone::Rename}, {{50, 85}, TCellZone::Picture},
        {{20, 20}, TCellZone::Picture},
    };
    for (const auto& z : zones)
        EXPECT_EQ(g.ZoneAt(z.p, 0), z.zone) << z.p.x() << "," << z.p.y();

    EXPECT_EQ(g.TopRowShowing(1, 0), 0) << "visible: no scrolling";
    EXPECT_EQ(g.TopRowShowing(4, 0), 2) << "scrolled so the row is the last visible";
    EXPECT_EQ(g.TopRowShowing(0, 3), 0);
    EXPECT_EQ(g.WholeRowsHeight(400), 318);
}

TEST(GridGeometry, TheNameEditorsRowAndPlace) {
    const TGridGeometry g(100, 640, 318, 60); // 6 columns, 3 visible rows, 10 rows
    const struct {
        int row, topRow, expected;
    } cases[] = {
        {1, 0, 0},            // visible: no scrolling
        {2, 0, 0},            // the last visible row
        {4, 0, 2},            // below: becomes the last visible row
        {9, 1, 7}, {1, 3, 1}, // above: becomes the top row (not the last visible one)
        {0, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.TopRowRevealing(c.row, c.topRow), c.expected) << c.row << " from " << c.topRow;
    // Over the cell's bottom: its width, 2 pixels above its bottom edge.
    EXPECT_EQ(g.RenameEditorRect(7, 0, 20), QRect(106, 106 + 106 - 2 - 20, 106, 20));
    EXPECT_EQ(g.RenameEditorRect(7, 1, 24), QRect(106, 106 - 2 - 24, 106, 24));
}

TEST(GridKeys, TargetsFromTheCurrentPicture) {
    // 6 columns, 22 pictures: the last row holds 18..21.
    struct {
        int key;
        bool ctrl;
        int current;
        int target;
    } cases[] = {
        {Qt::Key_Right, false, 5, 6}, {Qt::Key_Left, false, 0, -1},  {Qt::Key_Down, false, 19, 25},
        {Qt::Key_Up, false, 3, -3},   {Qt::Key_Home, false, 15, 12}, {Qt::Key_Home, true, 15, 0},
        {Qt::Key_End, false, 13, 17}, {Qt::Key_End, false, 19, 23},  {Qt::Key_End, true, 3, 21},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridKeyTarget(c.key, c.ctrl, c.current, 6, 22), c.target) << c.key << " from " << c.current;
    EXPECT_FALSE(GridKeyTarget(Qt::Key_A, false, 3, 6, 22).has_value());
}

namespace {

QImage PaintCell(const TCellInfo& info) {
    QImage img(106, 106, QImage::Format_ARGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    DrawGridCell(p, img.rect(), info, TGridIcons::Standard(), QColor(240, 240, 240));
    return img;
}

int CountColor(const QImage& img, const QRect& area, const QColor& color) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += img.pixelColor(x, y) == color;
    return n;
}

} // namespace

TEST(GridCell, BackgroundsByCurrentCellAndMark) {
    struct {
        bool current, classA;
        TShowMode mode;
        QColor background;
    } cases[] = {
        {true, true, sm_Folder, QColor(48, 136, 48)},    {true, false, sm_Folder, QColor(96, 112, 160)},
        {false, true, sm_Folder, QColor(170, 204, 102)}, {false, false, sm_Folder, QColor(240, 240, 240)},
        {false, true, sm_Album, QColor(240, 240, 240)}, // no 1A marks outside folder view
    };
    for (const auto& c : cases) {
        TCellInfo info;
        info.name = QStringLiteral("x");
        info.current = c.current;
        info.classA = c.classA;
        info.mode = c.mode;
        const QImage img = PaintCell(info);
        EXPECT_EQ(img.pixelColor(53, 40), c.background) << c.current << c.classA;
        EXPECT_EQ(CountColor(img, img.rect(), Qt::magenta), 0) << "the whole cell is drawn";
    }
}

TEST(GridCell, ThumbnailCentredAndMarksInTheirCorners) {
    TCellInfo info;
    info.name = QStringLiteral("IMG_0001");
    QImage thumb(100, 60, QImage::Format_RGB32);
    thumb.fill(QColor(10, 20, 30));
    info.thumbnail = thumb;
    info.rating = 3;
    info.selected = true;
    info.classA = true;
    QImage img = PaintCell(info);
    EXPECT_EQ(img.pixelColor(3, 23), QColor(10, 20, 30)) << "thumbnail at (3, 23)";
    EXPECT_EQ(img.pixelColor(102, 82), QColor(10, 20, 30));
    EXPECT_NE(img.pixelColor(3, 22), QColor(10, 20, 30));
    EXPECT_GT(CountColor(img, QRect(0, 0, 60, 106), QColor(255, 255, 0)), 10) << "yellow stars";
    EXPECT_GT(CountColor(img, QRect(1, 1, 24, 18), QColor(176, 64, 64)), 5) << "the 1A mark";
    EXPECT_GT(CountColor(img, QRect(66, 54, 38, 36), QColor(0, 150, 0)), 10) << "the check mark";

    info.selected = false;
    info.rating = 0;
    img = PaintCell(info);
    EXPECT_EQ(CountColor(img, img.rect(), QColor(255, 255, 0)), 0);
    EXPECT_EQ(CountColor(img, img.rect(), QColor(0, 150, 0)), 0);
}

TEST(GridCell, NamesShrinkThenEndInAnEllipsisThatFits) {
    // Every character is 7 pixels at 16, 6 at 14, 5 at 12.
    auto measure = [](const QString& text, int size) {
        return int(text.size()) * (size == 16 ? 7 : size == 14 ? 6 : 5);
    };
    EXPECT_EQ(FitCellName(QStringLiteral("abcdefghijk"), 87, measure).pixelSize, 16);
    EXPECT_EQ(FitCellName(QStringLiteral("abcdefghijklmn"), 87, measure).pixelSize, 14);
    EXPECT_EQ(FitCellName(QStringLiteral("abcdefghijklmnop"), 87, measure).pixelSize, 12);
    const TFittedName cut = FitCellName(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 87, measure);
    EXPECT_EQ(cut.pixelSize, 12);
    EXPECT_EQ(cut.text, QStringLiteral("abcdefghijklmn") + QChar(0x2026));
    EXPECT_LE(measure(cut.text, 12), 87);

    // With the real font the drawn name never runs into the right margin.
    TCellInfo info;
    info.name = QStringLiteral("Ein_sehr_langer_Dateiname_vom_Urlaub_2017");
    info.current = true;
    const QImage img = PaintCell(info);
    EXPECT_EQ(CountColor(img, QRect(106 - 18, 70, 18, 34), Qt::white), 0);
    EXPECT_GT(CountColor(img, QRect(1, 80, 80, 24), Qt::white), 10) << "white name on the current cell";
}

TEST(GridCell, AnEmptyListSaysSoInTheFirstCell) {
    for (TShowMode mode : {sm_Folder, sm_Album, sm_SearchResult}) {
        QImage img(106, 106, QImage::Format_ARGB32);
        img.fill(Qt::magenta);
        QPainter p(&img);
        DrawEmptyListCell(p, img.rect(), mode, QColor(240, 240, 240));
        p.end();
        EXPECT_GT(CountColor(img, QRect(10, 10, 90, 60), QColor(64, 64, 64)), 20);
        EXPECT_EQ(CountColor(img, img.rect(), Qt::magenta), 0);
    }
}

TEST(GridHints, TextsOfTheHotZones) {
    EXPECT_EQ(AlbumZoneHint({}), QString());
    EXPECT_EQ(AlbumZoneHint({QStringLiteral("Urlaub\\Rom")}),
              QStringLiteral("enthalten im Album \rUrlaub\\Rom"));
    EXPECT_EQ(AlbumZoneHint({QStringLiteral("A"), QStringLiteral("B\\C")}),
              QStringLiteral("enthalten in folgenden Alben:\rA\rB\\C"));
    EXPECT_EQ(ClassAZoneHint(false, QStringLiteral("ClassASel.1A")),
              QStringLiteral("zur Auswahlliste der Auswahlliste \"ClassASel\" dieses Ordners hinzufügen"));
    EXPECT_EQ(ClassAZoneHint(true, QStringLiteral("beste.txt")),
              QStringLiteral("aus der Auswahlliste \"beste\" dieses Ordners entfernen"));

    QTemporaryDir dir;
    EXPECT_EQ(PictureInfoHint(dir.filePath(QStringLiteral("weg.jpg"))),
              dir.filePath(QStringLiteral("weg.jpg")) + QStringLiteral("\r(nicht auffindbar)"));
    const QString file = dir.filePath(QStringLiteral("20170523_143000.jpg"));
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    WriteAll(file, EncodeJpeg(img, 90));
    const QString hint = PictureInfoHint(file);
    EXPECT_TRUE(hint.startsWith(file + QStringLiteral("\r40 x 30, "))) << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral(" Byte\rzuletzt geändert: "))) << hint.toStdString();
    EXPECT_TRUE(hint.endsWith(QStringLiteral("\rentstanden: 23.05.2017 14:30"))) << hint.toStdString();
}
