/*
 * Checks how crop format entries are read and how a crop target is derived from them.
 * ParseFormatEntry turns an entry into a kind, a proportion prop and the fitEnabled and apply
 * flags. The tests copy prop into TCropTarget::FormatProp and fitEnabled into the controls, then
 * call ApplyTargetFormat, then set FFormatKind from OrientationFor, and only then call
 * RecalcTargetSize before reading the results and TargetLabel.
 */
#include "edit/CropFormat.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

TEST(CropFormat, ReadingEntries) {
    // This is the earlier proportion. An entry that cannot be read at all, such as "Frei", "" or
    // "x13", gives it back whole with apply true. A fault after the first number keeps only its y:
    // "10,125x13 cm" gives {1013, 900} with apply false.
    const QPoint previous(1300, 900);
    // Sizes followed by "c" are kept in hundredths, so "9x12 cm" becomes {900, 1200}, while
    // "1920x1080 Pixel" and "16x9" keep whole numbers. The three word entries get x 0 and y 0, 1
    // or 2 for unchanged, user-defined and free; unchanged and free disable fitting.
    const struct {
        const char* text;
        TFormatEntry::TKind kind;
        QPoint prop;
        bool fitEnabled;
        bool apply;
    } cases[] = {
        {"9x12 cm (dm0,08 €)", TFormatEntry::fe_Size, {900, 1200}, true, true},
        {"10,1x13,3 cm (dm 0,09 €)", TFormatEntry::fe_Size, {1010, 1330}, true, true},
        {"12,7x17,6 cm", TFormatEntry::fe_Size, {1270, 1760}, true, true},
        {"20,3x30cm (dm 0,49 €)", TFormatEntry::fe_Size, {2030, 3000}, true, true},
        {"1920x1080 Pixel", TFormatEntry::fe_Size, {1920, 1080}, true, true},
        {"16x9", TFormatEntry::fe_Size, {16, 9}, true, true},
        {"12,34x5,06 cm", TFormatEntry::fe_Size, {1234, 506}, true, true},
        {"7,5x10   cm", TFormatEntry::fe_Size, {750, 1000}, true, true},
        // whole numbers drop the decimals
        {"10,5x7,25", TFormatEntry::fe_Size, {10, 7}, true, true},
        // a third decimal rounds the second and stays unread, so no "c" follows: whole numbers
        {"9x12,345 cm", TFormatEntry::fe_Size, {9, 12}, true, true},
        {"9x12,995", TFormatEntry::fe_Size, {9, 13}, true, true},
        {"10,125x13 cm", TFormatEntry::fe_Malformed, {1013, 900}, true, false},
        {"10,124x13 cm", TFormatEntry::fe_Malformed, {1012, 900}, true, false},
        {"9 x 13 cm", TFormatEntry::fe_Malformed, {900, 900}, true, false},
        {"10.1x13 cm", TFormatEntry::fe_Malformed, {1000, 900}, true, false},
        {"9X13", TFormatEntry::fe_Malformed, {900, 900}, true, false},
        {"unverändertes Verhältnis", TFormatEntry::fe_Unchanged, {0, 0}, false, true},
        {"nutzerdefiniertes Verhältnis", TFormatEntry::fe_UserDefined, {0, 1}, true, true},
        {"frei wählbar", TFormatEntry::fe_Free, {0, 2}, false, true},
        {"Frei", TFormatEntry::fe_Malformed, {1300, 900}, true, true},
        {"", TFormatEntry::fe_Malformed, {1300, 900}, true, true},
        {"x13", TFormatEntry::fe_Malformed, {1300, 900}, true, true},
    };
    for (const auto& c : cases) {
        const TFormatEntry e = ParseFormatEntry(QString::fromUtf8(c.text), previous);
        EXPECT_EQ(e.kind, c.kind) << c.text;
        EXPECT_EQ(e.prop, c.prop) << c.text;
        EXPECT_EQ(e.fitEnabled, c.fitEnabled) << c.text;
        EXPECT_EQ(e.apply, c.apply) << c.text;
    }
}

// The fixed list holds 18 entries, and each must parse even with an empty previous proportion, so
// a new entry must be in a form ParseFormatEntry reads.
TEST(CropFormat, EveryFixedEntryReads) {
    const QStringList entries = CropFormatEntries();
    ASSERT_EQ(entries.size(), 18);
    EXPECT_EQ(entries.first(), QStringLiteral("unverändertes Verhältnis"));
    EXPECT_EQ(entries.last(), QStringLiteral("frei wählbar"));
    for (const QString& entry : entries)
        EXPECT_NE(ParseFormatEntry(entry, {}).kind, TFormatEntry::fe_Malformed) << entry.toStdString();
}

// Automatic gives landscape only when the width exceeds the height, so 500 x 500 is portrait; an
// explicit choice wins over the picture's shape.
TEST(CropFormat, OrientationRule) {
    EXPECT_EQ(OrientationFor(oc_Automatic, {4000, 3000}), fm_landscape);
    EXPECT_EQ(OrientationFor(oc_Automatic, {3000, 4000}), fm_portrait);
    EXPECT_EQ(OrientationFor(oc_Automatic, {500, 500}), fm_portrait);
    EXPECT_EQ(OrientationFor(oc_Portrait, {4000, 3000}), fm_portrait);
    EXPECT_EQ(OrientationFor(oc_Landscape, {3000, 4000}), fm_landscape);
    // adapting to a new picture decides by the preview, a square counting as landscape
    EXPECT_EQ(AdaptedOrientation(oc_Automatic, {300, 300}), fm_landscape);
    EXPECT_EQ(AdaptedOrientation(oc_Automatic, {200, 300}), fm_portrait);
    EXPECT_EQ(AdaptedOrientation(oc_Portrait, {400, 300}), fm_portrait);
}

// For "9x13 cm" on 4000 x 3000, automatic means landscape, so TargetFmt turns the prop {900, 1300}
// into {1300, 900}. The height is 4000 * 900 / 1300 = 2769 after truncation, and the offset
// centres it: (3000 - 2769) / 2 = 115. In portrait the width is 3000 * 900 / 1300 = 2076 and the
// offset is (4000 - 2076) / 2 = 962. Labels for cm entries print TargetFmt y before x in
// hundredths; the others print x before y.
TEST(CropFormat, TargetSizes) {
    const struct {
        const char* entry;
        TOrientationChoice orientation;
        QSize picture;
        bool fit;
        QPoint targetFmt;
        int newWidth, newHeight;
        QPoint relation;
        QPoint offset;
        const char* label;
    } cases[] = {
        {"9x13 cm",
         oc_Automatic,
         {4000, 3000},
         false,
         {1300, 900},
         4000,
         2769,
         {4000, 2769},
         {0, 115},
         "Zielformat: 9,00 x 13,00 cm"},
        {"9x13 cm",
         oc_Portrait,
         {4000, 3000},
         false,
         {900, 1300},
         2076,
         3000,
         {2076, 3000},
         {962, 0},
         "Zielformat: 13,00 x 9,00 cm"},
        {"9x13 cm",
         oc_Automatic,
         {3000, 4000},
         false,
         {900, 1300},
         2769,
         4000,
         {2769, 4000},
         {115, 0},
         "Zielformat: 13,00 x 9,00 cm"},
        {"9x13 cm",
         oc_Landscape,
         {3000, 4000},
         false,
         {1300, 900},
         3000,
         2076,
         {3000, 2076},
         {0, 962},
         "Zielformat: 9,00 x 13,00 cm"},
        {"9x12 cm (dm0,08 €)",
         oc_Landscape,
         {4000, 3000},
         false,
         {1200, 900},
         4000,
         3000,
         {4000, 3000},
         {0, 0},
         "Zielformat: 9,00 x 12,00 cm"},
        {"16x9",
         oc_Automatic,
         {4000, 3000},
         false,
         {16, 9},
         4000,
         2250,
         {4000, 2250},
         {0, 375},
         "Zielformat: 16 x 9"},
        {"16x9",
         oc_Portrait,
         {4000, 3000},
         false,
         {9, 16},
         1687,
         3000,
         {1687, 3000},
         {1156, 0},
         "Zielformat: 9 x 16"},
        {"1920x1080 Pixel",
         oc_Automatic,
         {4000, 3000},
         false,
         {1920, 1080},
         4000,
         2250,
         {4000, 2250},
         {0, 375},
         "Zielformat: 1920 x 1080 Pixel"},
        {"unverändertes Verhältnis",
         oc_Portrait,
         {4000, 3000},
         false,
         {3000, 4000},
         2250,
         3000,
         {4000, 3000},
         {875, 0},
         "Zielformat: 3000 x 4000"},
        {"nutzerdefiniertes Verhältnis",
         oc_Automatic,
         {4000, 3000},
         false,
         {13, 9},
         4000,
         2769,
         {4000, 2769},
         {0, 115},
         "Zielformat: 13 x 9"},
        {"frei wählbar", oc_Automatic, {4000, 3000}, false, {0, 0}, 4000, 3000, {0, 0}, {0, 0}, ""},
        // fitting: the target in pixels whatever the orientation, the frame free
        {"1024x768",
         oc_Portrait,
         {4000, 3000},
         true,
         {1024, 768},
         1024,
         768,
         {0, 0},
         {0, 0},
         "Zielformat: 1024 x 768 Pixel"},
    };
    for (const auto& c : cases) {
        // For the unchanged ratio in portrait, the target format is the picture turned, {3000,
        // 4000}. That gives a width of 3000 * 3000 / 4000 = 2250 and an offset of 875, while
        // Relation keeps {4000, 3000}.
        TCropTarget t;
        TCropTarget::TControls controls;
        controls.entryText = QString::fromUtf8(c.entry);
        const TFormatEntry e = ParseFormatEntry(controls.entryText, t.FormatProp);
        t.FormatProp = e.prop;
        controls.fitEnabled = e.fitEnabled;
        controls.fitChecked = c.fit;
        t.ApplyTargetFormat(controls, c.picture);
        // RecalcTargetSize depends on FFormatKind, so the orientation must be set between
        // ApplyTargetFormat and the recalculation.
        t.FFormatKind = OrientationFor(c.orientation, c.picture);
        // For the user-defined entry the edits are empty, so the target falls back to 9 x 13,
        // which landscape turns into {13, 9}. The free entry leaves everything at zero and keeps
        // the full picture.
        t.RecalcTargetSize(controls, c.picture);
        const std::string name = std::string(c.entry) + " / " + std::to_string(c.orientation) + " / " +
                                 std::to_string(c.picture.width()) + "x" + std::to_string(c.picture.height());
        EXPECT_EQ(t.TargetFmt, c.targetFmt) << name;
        EXPECT_EQ(t.newWidth, c.newWidth) << name;
        EXPECT_EQ(t.newHeight, c.newHeight) << name;
        EXPECT_EQ(t.Relation, c.relation) << name;
        // With fitting the frame is free, so the offset is not compared.
        if (!c.fit)
            EXPECT_EQ(t.FOffset, c.offset) << name;
        EXPECT_EQ(t.ResultSize, QSize(c.newWidth, c.newHeight)) << name;
        EXPECT_EQ(t.TargetLabel(controls), QString::fromUtf8(c.label)) << name;
    }
}

// One target and one set of controls run through all steps, and each block builds on the state the
// one before left behind.
TEST(CropFormat, ApplyingTheTargetEnablesWhatTheEntryUses) {
    const QSize picture(4000, 3000);
    TCropTarget t;
    TCropTarget::TControls c;
    // a user-defined ratio reads the edits and enables them and "Pixel"
    t.FormatProp = QPoint(0, 1);
    c.widthText = QStringLiteral("30");
    c.heightText = QStringLiteral("20");
    t.ApplyTargetFormat(c, picture);
    EXPECT_EQ(t.TargetFmt, QPoint(30, 20));
    EXPECT_TRUE(t.EditsEnabled);
    EXPECT_TRUE(t.PixelEnabled);
    EXPECT_TRUE(t.StoreUserSize);
    EXPECT_EQ(t.UserSize, QSize(30, 20));
    // PixelSized needs both an enabled "Pixel" and its check mark, so it turns true only once
    // pixelChecked is set.
    EXPECT_FALSE(t.PixelSized(c));
    c.pixelChecked = true;
    EXPECT_TRUE(t.PixelSized(c));
    // an edit that is no number counts as width 9, height 13
    c.widthText = QStringLiteral("abc");
    c.heightText = QString();
    t.ApplyTargetFormat(c, picture);
    EXPECT_EQ(t.TargetFmt, QPoint(9, 13));
    // a size entry: "Pixel" disabled, so its check mark does not count
    t.FormatProp = QPoint(1300, 900);
    t.ApplyTargetFormat(c, picture);
    EXPECT_EQ(t.TargetFmt, QPoint(1300, 900));
    EXPECT_FALSE(t.EditsEnabled);
    EXPECT_FALSE(t.PixelEnabled);
    EXPECT_FALSE(t.PixelSized(c));
    // fitting enables the edits, not "Pixel", and frees the frame
    c.fitChecked = true;
    // Relation is preset to 4:3 so that the reset to 0:0 by fitting shows.
    t.Relation = QPoint(4, 3);
    t.ApplyTargetFormat(c, picture);
    EXPECT_TRUE(t.EditsEnabled);
    EXPECT_FALSE(t.PixelEnabled);
    EXPECT_EQ(t.Relation, QPoint(0, 0));
    EXPECT_TRUE(t.PixelSized(c));
    // fitting only counts while "Einpassen" is enabled
    c.fitEnabled = false;
    EXPECT_FALSE(t.PixelSized(c));
}

// With fitting, the result is the edits themselves, 800 x 600, rather than a ratio applied to the
// 4000 x 3000 picture.
TEST(CropFormat, FittingAUserDefinedRatioUsesTheEdits) {
    TCropTarget t;
    TCropTarget::TControls c;
    c.fitChecked = true;
    c.widthText = QStringLiteral("800");
    c.heightText = QStringLiteral("600");
    t.FormatProp = QPoint(0, 1);
    t.ApplyTargetFormat(c, {4000, 3000});
    t.RecalcTargetSize(c, {4000, 3000});
    EXPECT_EQ(t.ResultSize, QSize(800, 600));
    EXPECT_EQ(t.TargetLabel(c), QStringLiteral("Zielformat: 800 x 600 Pixel"));
}

TEST(CropFormat, Labels) {
    // The selection label writes sizes with a bare "x"; the source label writes " x ".
    EXPECT_EQ(SelectionLabel({200, 150}, {4000, 3000}), QStringLiteral("ausgewählt: 200x150 von: 4000x3000"));
    EXPECT_EQ(SourceLabel({400, 300}), QStringLiteral("jetzt gezeigt: 400 x 300"));
}
