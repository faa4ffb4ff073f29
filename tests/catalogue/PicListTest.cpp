#include "catalogue/PicList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace {
QStringList Names(const TPicList& l) {
    QStringList n;
    for (int i = 0; i < l.Count(); ++i)
        n << l.Pictures(i).FFileName;
    return n;
}
TPicList& Fill(TPicList& l, const QStringList& names) {
    l.Clear();
    l.AddFiles(names, QString());
    return l;
}
} // namespace

TEST(PicList, NameOrderWithTwoDigitYears) {
    const struct {
        QStringList in, out;
    } cases[] = {
        {{"/f/2004_c.jpg", "/f/05_a.jpg", "/f/1999_b.jpg"}, {"/f/1999_b.jpg", "/f/2004_c.jpg", "/f/05_a.jpg"}},
        {{"/f/7_x.jpg", "/f/051224_a.jpg", "/f/981224.jpg"}, {"/f/981224.jpg", "/f/051224_a.jpg", "/f/7_x.jpg"}},
        {{"/f/b.JPG", "/f/A.jpg", "/f/c.jpg"}, {"/f/A.jpg", "/f/b.JPG", "/f/c.jpg"}},
        {{"/f/12345.jpg", "/f/05.jpg", "/f/2004.jpg"}, {"/f/2004.jpg", "/f/05.jpg", "/f/12345.jpg"}},
        {{"/z/a.jpg", "/a/b.jpg"}, {"/z/a.jpg", "/a/b.jpg"}}, // only the name counts
    };
    for (const auto& c : cases) {
        TPicList l;
        Fill(l, c.in).SortNow();
        EXPECT_EQ(Names(l), c.out) << c.in.join(u' ').toStdString();
    }
    EXPECT_EQ(TPicList::NormalisedSortName(QStringLiteral("05.jpg")), QStringLiteral("2005.jpg"));
    EXPECT_EQ(TPicList::NormalisedSortName(QStringLiteral("05.jp")), QStringLiteral("05.jp")) << "5 characters";
    EXPECT_EQ(TPicList::NormalisedSortName(QStringLiteral("31_x.jpg")), QStringLiteral("1931_x.jpg"));
}

TEST(PicList, SortCommandsToggle) {
    TPicList l;
    Fill(l, {QStringLiteral("/f/b.jpg"), QStringLiteral("/f/a.jpg"), QStringLiteral("/f/c.jpg")});
    l.SetSortedBy(sb_DateB);
    l.SortOnFileName();
    EXPECT_EQ(l.SortedBy(), sb_FileName);
    EXPECT_EQ(l.Pictures(0).FFileName, QStringLiteral("/f/a.jpg"));
    l.SortOnFileName();
    EXPECT_EQ(l.SortedBy(), sb_FileNameB);
    EXPECT_EQ(l.Pictures(0).FFileName, QStringLiteral("/f/c.jpg"));
    l.SortOnFileName();
    EXPECT_EQ(l.SortedBy(), sb_FileName);

    const struct {
        void (TPicList::*command)();
        TSortedBy first, second;
    } toggles[] = {
        {&TPicList::SortOnDate, sb_Date, sb_DateB},
        {&TPicList::SortOnFileSize, sb_FileSize, sb_FileSizeB},
        {&TPicList::SortOnFolderAddFileName, sb_FolderFile, sb_FolderFileB},
    };
    for (const auto& t : toggles) {
        l.SetSortedBy(sb_FileNameB);
        (l.*t.command)();
        EXPECT_EQ(l.SortedBy(), t.first);
        (l.*t.command)();
        EXPECT_EQ(l.SortedBy(), t.second);
        (l.*t.command)();
        EXPECT_EQ(l.SortedBy(), t.first);
    }
}

TEST(PicList, DateAndFolderOrders) {
    TPicList l;
    l.AddFile(QStringLiteral("/b/x.jpg"), 300);
    l.AddFile(QStringLiteral("/a/z.jpg"), 100);
    l.AddFile(QStringLiteral("/a/y.jpg"), 200);
    l.SetSortedBy(sb_FileName);
    l.SortOnDate();
    EXPECT_EQ(Names(l), (QStringList{"/a/z.jpg", "/a/y.jpg", "/b/x.jpg"}));
    l.SortOnDate();
    EXPECT_EQ(Names(l), (QStringList{"/b/x.jpg", "/a/y.jpg", "/a/z.jpg"}));
    l.SortOnFolderAddFileName();
    EXPECT_EQ(Names(l), (QStringList{"/a/y.jpg", "/a/z.jpg", "/b/x.jpg"}));
    l.SortOnFolderAddFileName();
    EXPECT_EQ(Names(l), (QStringList{"/b/x.jpg", "/a/z.jpg", "/a/y.jpg"}));
    // Size and folder orders leave a refilled list in the order it was filled.
    Fill(l, {QStringLiteral("/f/b.jpg"), QStringLiteral("/f/a.jpg")});
    l.SetSortedBy(sb_FileSize);
    l.SortNow();
    EXPECT_EQ(Names(l), (QStringList{"/f/b.jpg", "/f/a.jpg"}));
    EXPECT_EQ(l.SortedBy(), sb_FileSize);
}

TEST(PicList, LookupsAndSelection) {
    TPicList l;
    Fill(l, {QStringLiteral("/f/A.jpg"), QStringLiteral("/f/b.jpg"), QStringLiteral("/f/a.JPG")});
    EXPECT_EQ(l.FindPictureByFileName(QStringLiteral("/F/a.jpg")), 0) << "ASCII letters folded";
    EXPECT_EQ(l.FindPictureByFileName(QStringLiteral("/f/c.jpg")), -1);
    EXPECT_TRUE(l.RenamePicture(QStringLiteral("/f/b.jpg"), QStringLiteral("/f/c.jpg")));
    EXPECT_EQ(l.Pictures(1).FFileName, QStringLiteral("/f/c.jpg"));
    std::vector<int> events;
    l.SetOnSelectChange([&](TPicList&, int i) { events.push_back(i); });
    EXPECT_FALSE(l.SetSelectedCell(-1));
    EXPECT_FALSE(l.SetSelectedCell(3));
    EXPECT_TRUE(events.empty()) << "nothing changed";
    EXPECT_FALSE(l.SetSelectedCell(2)) << "nothing was selected before";
    l.setSelected(2, true);
    l.setSelected(0, true);
    EXPECT_EQ(events, (std::vector<int>{2, 0})) << "selecting a selected picture raises no event";
    EXPECT_EQ(l.GetSelectCount(), 2);
    events.clear();
    EXPECT_TRUE(l.SetSelectedCell(1));
    EXPECT_EQ(events, (std::vector<int>{0, 2, 1})) << "cleared in ascending order, then selected";
    EXPECT_TRUE(l.RemovePicture(QStringLiteral("/f/a.jpg"))) << "both A.jpg and a.JPG match";
    EXPECT_EQ(l.Count(), 1);
    EXPECT_THROW(l.Pictures(5), std::out_of_range);
}

TEST(PicList, TheExactSpellingStandsForItselfOnly) {
    // Two files whose names differ only in case, as a case-sensitive file system has them.
    TPicList l;
    Fill(l, {QStringLiteral("/f/A.jpg"), QStringLiteral("/f/b.jpg"), QStringLiteral("/f/a.jpg")});
    EXPECT_EQ(l.FindPictureByFileName(QStringLiteral("/f/a.jpg")), 2);
    EXPECT_EQ(l.FindPictureByFileName(QStringLiteral("/f/A.JPG")), 0)
        << "no exact spelling: the first folded";
    EXPECT_TRUE(l.RenamePicture(QStringLiteral("/f/a.jpg"), QStringLiteral("/f/c.jpg")));
    EXPECT_EQ(l.Pictures(0).FFileName, QStringLiteral("/f/A.jpg"));
    EXPECT_EQ(l.Pictures(2).FFileName, QStringLiteral("/f/c.jpg"));
    EXPECT_TRUE(l.RemovePicture(QStringLiteral("/f/A.jpg")));
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Pictures(0).FFileName, QStringLiteral("/f/b.jpg"));
}

TEST(PicList, DateCaptionFromTheNameAfterAnApostrophe) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"/x/Bild'20170523_14-30.jpg", "23.05.2017 14-30"},
        {"/x/ohne.jpg", "ohne.jpg"},
        {"/x/x'2017", "..2017 "},
        {"/x/a'b'201705", "05.17.b'20 "},
    };
    for (const auto& c : cases) {
        TPict p(nullptr, QString::fromUtf8(c.name), -1);
        EXPECT_EQ(p.getRarovavezazDateTimeFromFileName(), QString::fromUtf8(c.expected)) << c.name;
    }
}
