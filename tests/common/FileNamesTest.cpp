/*
 * Covers the file name helpers: comparison that folds only ASCII letters, a display sort built on
 * it, and the string functions that split and join paths, separators and extensions.
 */
#include "common/FileNames.h"

#include "support/TestSupport.h"
#include <gtest/gtest.h>

using namespace lumo;

// A name that is a prefix of a longer one sorts first whatever the case, so 'ab' comes before
// 'ABC'. Umlauts are compared as they stand.
TEST(FileNames, CompareFoldsOnlyAsciiLetters) {
    EXPECT_TRUE(SameFileName(u"IMG_0001.JPG", u"img_0001.jpg"));
    EXPECT_FALSE(SameFileName(u"Äpfel.jpg", u"äpfel.jpg")) << "only ASCII letters are folded";
    EXPECT_FALSE(SameFileName(u"a.jpg", u"a.jpeg"));
    EXPECT_LT(CompareFileNames(u"a", u"B"), 0);
    EXPECT_GT(CompareFileNames(u"b", u"A"), 0);
    EXPECT_LT(CompareFileNames(u"ab", u"ABC"), 0);
    EXPECT_EQ(CompareFileNames(u"", u""), 0);
}

// Names that differ only in case compare as equal, so the sort needs a further rule between them.
// The test asks only that this rule give the same order from any input order.
TEST(FileNames, DisplaySortIgnoresCaseButKeepsBothOfAPair) {
    QStringList names = {QStringLiteral("b.jpg"), QStringLiteral("A.jpg"), QStringLiteral("a.jpg"),
                         QStringLiteral("C.jpg")};
    SortNamesForDisplay(names);
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names[0].toLower(), QStringLiteral("a.jpg"));
    EXPECT_EQ(names[1].toLower(), QStringLiteral("a.jpg"));
    EXPECT_NE(names[0], names[1]);
    EXPECT_EQ(names[2], QStringLiteral("b.jpg"));
    EXPECT_EQ(names[3], QStringLiteral("C.jpg"));
    // The order between the pair is fixed, whatever the input order.
    QStringList again = {QStringLiteral("a.jpg"), QStringLiteral("A.jpg")};
    SortNamesForDisplay(again);
    EXPECT_EQ(again[0], names[0]);
}

// ExcludeTrailingSeparator removes every trailing separator but leaves a lone root.
// ExtractFilePath also splits at a backslash. An extension is looked for only in the last path
// part, so the dot in 'a.b' is ignored, and its case is kept.
TEST(FileNames, PathPieces) {
    EXPECT_EQ(IncludeTrailingSeparator(QStringLiteral("/a/b")), QStringLiteral("/a/b/"));
    EXPECT_EQ(IncludeTrailingSeparator(QStringLiteral("/a/b/")), QStringLiteral("/a/b/"));
    EXPECT_EQ(ExcludeTrailingSeparator(QStringLiteral("/a/b//")), QStringLiteral("/a/b"));
    EXPECT_EQ(ExcludeTrailingSeparator(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(ExtractFilePath(QStringLiteral("/a/b/c.jpg")), QStringLiteral("/a/b/"));
    EXPECT_EQ(ExtractFilePath(QStringLiteral("C:\\x\\y.jpg")), QStringLiteral("C:\\x\\"));
    EXPECT_EQ(ExtractFileName(QStringLiteral("/a/b/c.jpg")), QStringLiteral("c.jpg"));
    EXPECT_EQ(ExtractFileExt(QStringLiteral("/a.b/c")), QString());
    EXPECT_EQ(ExtractFileExt(QStringLiteral("/a/c.Jpg")), QStringLiteral(".Jpg"));
    EXPECT_EQ(ChangeFileExt(QStringLiteral("/a.b/c.jpg"), QStringLiteral(".Exif")), QStringLiteral("/a.b/c.Exif"));
    EXPECT_EQ(ChangeFileExt(QStringLiteral("/a.b/c"), QStringLiteral(".ini")), QStringLiteral("/a.b/c.ini"));
}
