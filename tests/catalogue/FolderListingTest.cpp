#include "catalogue/FolderListing.h"
#include "catalogue/PicList.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

TEST(FolderListing, TakesTheSevenPictureTypesOnceEach) {
    QTemporaryDir dir;
    for (const char* name : {"b.jpg", "x.jpeg", "y.jpe", "C.JPG", "c.jpg", ".hidden.png", "d.bmp", "e.gif", "f.wmf",
                             "g.emf", "h.png", "i.ico", "j.tif", "k.jpg.txt", "noext"})
        WriteAll(dir.filePath(QString::fromUtf8(name)), "x");
    QDir().mkpath(dir.filePath(QStringLiteral("sub.jpg")));
    const QStringList names = ListFolderPictures(dir.path());
    QStringList expected = {"b.jpg", "x.jpeg", "C.JPG", "c.jpg", ".hidden.png", "d.bmp", "e.gif", "f.wmf", "g.emf", "h.png"};
    EXPECT_EQ(names.size(), expected.size()) << names.join(u' ').toStdString();
    for (const QString& e : expected)
        EXPECT_TRUE(names.contains(e)) << e.toStdString();
    EXPECT_LT(names.indexOf(QStringLiteral("b.jpg")), names.indexOf(QStringLiteral("d.bmp"))) << "sorted by name";

    TPicList list;
    list.SetSortedBy(sb_FileSize);
    LoadPicturesOfFolder(dir.path(), list);
    ASSERT_EQ(list.Count(), expected.size());
    EXPECT_EQ(list.Pictures(0).FFileName, dir.path() + u'/' + names[0]) << "fill order kept for the size order";
    EXPECT_EQ(list.SortedBy(), sb_FileSize);
    EXPECT_NE(list.Pictures(0).FDate, -1);
}

TEST(FolderListing, PictureSizesFromHeaders) {
    QTemporaryDir dir;
    const auto path = [&](const char* n) { return dir.filePath(QString::fromUtf8(n)); };
    QImage img(123, 45, QImage::Format_RGB32);
    img.fill(Qt::red);
    WriteAll(path("a.jpg"), EncodeJpeg(img, 80));
    img.save(path("b.bmp"));
    WriteAll(path("c.gif"), QByteArray("GIF89a\x7B\x00\x2D\x00\xF7\x00\x00", 13));
    img.save(path("d.png"));
    WriteAll(path("short.gif"), "GIF89a\x10\x00\x20");
    WriteAll(path("bad.bmp"), "BM");
    QByteArray os2("BM", 2);
    os2 += QByteArray(12, '\0') + QByteArray("\x0C\0\0\0\x40\x01\xF0\x00", 8);
    WriteAll(path("os2.bmp"), os2);
    QByteArray topDown("BM", 2);
    topDown += QByteArray(12, '\0') + QByteArray("\x28\0\0\0\x10\0\0\0\xF0\xFF\xFF\xFF", 12);
    WriteAll(path("topdown.bmp"), topDown);
    const struct {
        const char* name;
        QSize size;
    } cases[] = {
        {"a.jpg", {123, 45}},    {"b.bmp", {123, 45}},     {"c.gif", {123, 45}},   {"d.png", {0, 0}},
        {"short.gif", {0, 0}},   {"bad.bmp", {32, 32}},    {"os2.bmp", {320, 240}}, {"topdown.bmp", {16, 16}},
        {"missing.jpg", {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPictureSize(path(c.name)), c.size) << c.name;
}

TEST(FolderListing, MetafileSizesAndUnloadableOnes) {
    LUMO_REQUIRE_TESTDATA();
    TScopedScriptedMsgBox box;
    EXPECT_EQ(GetPictureSize(RealFile(QStringLiteral("emf/emf_text_001.emf"))), QSize(623, 467));
    EXPECT_EQ(GetPictureSize(RealFile(QStringLiteral("wmf/libwmf_ant_placeable.wmf"))), QSize(211, 137));
    EXPECT_TRUE(box->Requests().empty());
    QTemporaryDir dir;
    WriteAll(dir.filePath(QStringLiteral("bad.wmf")), "not a metafile at all");
    EXPECT_EQ(GetPictureSize(dir.filePath(QStringLiteral("bad.wmf"))), QSize(32, 32));
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("Notice"));
}
