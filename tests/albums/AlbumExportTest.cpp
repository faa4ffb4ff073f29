#include "albums/AlbumExport.h"

#include "albums/AlbumTree.h"
#include "common/FileNames.h"
#include "common/MsgBoxScripted.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

TEST(AlbumExport, TheSafeNameOfTheExportedAlbumFile) {
    const struct {
        const char* album;
        const char* safe;
    } cases[] = {
        {"Urlaub 2017", "Urlaub 2017"},
        {"Köln-Süd Straße", "Köln-Süd Straße"},
        {"Rom: Forum", "Rom' Forum"},
        {"a/b*?c", "a_b_c"},
        {"a??b", "a_b"}, // one "_" for a run
        {"é", "_"},      // not an ASCII letter
        {"", "new"},
        {"a\\b", "a\\b"},
        {"Ein sehr langer Albumname", "Ein sehr langer Album"}, // ends once longer than 20
        {"12345678901234567890/x", "12345678901234567890_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeAlbumFileName(QString::fromUtf8(c.album)), QString::fromUtf8(c.safe)) << c.album;
}

namespace {

// A base folder "Bilder" with fotos/2017/a.jpg, fotos/2017/b.jpg, fotos/c.jpg and
// fotos/Kopie/a.jpg (another picture of the same name), and the albums
// Reise: Rom (a, c) with the sub-album Forum (b).
class Export : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString base = tmp.path() + QStringLiteral("/Bilder/");
    QString out = tmp.path() + QStringLiteral("/Export/");
    QString a = base + QStringLiteral("fotos/2017/a.jpg");
    QString b = base + QStringLiteral("fotos/2017/b.jpg");
    QString c = base + QStringLiteral("fotos/c.jpg");
    QString a2 = base + QStringLiteral("fotos/Kopie/a.jpg");
    TScopedScriptedMsgBox box;
    TAlbumTree tree;
    TAlbumNode* rom = nullptr;
    TAlbumNode* forum = nullptr;

    void SetUp() override {
        for (const QString& p : {a, b, c, a2}) {
            QDir().mkpath(ExtractFilePath(p));
            WriteAll(p, ("picture " + ExtractFileName(p) + " in " + ExtractFilePath(p)).toUtf8());
        }
        tree.SetAlbumFolder(base);
        rom = tree.AddAlbum(nullptr, QStringLiteral("Reise: Rom"));
        rom->Add(a, true);
        rom->Add(c, true);
        forum = tree.AddAlbum(rom, QStringLiteral("Forum"));
        forum->Add(b, true);
    }
    static QStringList Files(const QString& folder) {
        QStringList names;
        QDir d(folder);
        for (const QFileInfo& f :
             d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            names << f.fileName() + (f.isDir() ? QStringLiteral("/") : QString());
        return names;
    }
};

} // namespace

TEST_F(Export, FlatCopiesTheAlbumsPicturesIntoOneFolder) {
    TAlbumExportOutcome o = ExportAlbum(tree, *rom, out, {false, false});
    EXPECT_EQ(o.end, TAlbumExportOutcome::Copied);
    EXPECT_EQ(o.count, 2);
    EXPECT_EQ(o.notice, QStringLiteral("2 Bilder kopiert."));
    EXPECT_EQ(Files(out), (QStringList{"a.jpg", "c.jpg"}));
    EXPECT_EQ(ReadAll(out + QStringLiteral("a.jpg")), ReadAll(a));
    EXPECT_EQ(QFileInfo(out + QStringLiteral("a.jpg")).lastModified(), QFileInfo(a).lastModified());

    o = ExportAlbum(tree, *rom, out, {false, true});
    EXPECT_EQ(o.count, 3) << "identical copies count as done";
    EXPECT_EQ(Files(out), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_TRUE(box->Requests().empty());

    QTemporaryDir other;
    o = ExportAlbum(tree, *forum, other.path() + QStringLiteral("/ohne/Schrägstrich"), {false, false});
    EXPECT_EQ(o.notice, QStringLiteral("1 Bild kopiert."));
    EXPECT_TRUE(QFileInfo::exists(other.path() + QStringLiteral("/ohne/Schrägstrich/b.jpg")))
        << "a typed target is a folder, with or without its closing separator";
}

TEST_F(Export, TwoPicturesOfOneNameMeetInAFlatExport) {
    TAlbumNode* both = tree.AddAlbum(nullptr, QStringLiteral("Beide"));
    both->Add(a, true);
    both->Add(a2, true);
    // The second one (Kopie/a.jpg, sorted after 2017/a.jpg) is older than the first copy.
    QFile f(a2);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QFileInfo(a).lastModified().addDays(-1), QFileDevice::FileModificationTime));
    f.close();
    box->QueueAnswer(mr_No);
    TAlbumExportOutcome o = ExportAlbum(tree, *both, out, {false, false});
    ASSERT_EQ(box->Requests().size(), 1u) << "the target is newer: the user is asked";
    EXPECT_TRUE(box->Requests()[0].text.startsWith(NativePath(out + QStringLiteral("a.jpg")) +
                                                   QStringLiteral("\rist jünger!")));
    EXPECT_EQ(o.count, 2) << "skipped by the answer counts";
    EXPECT_EQ(ReadAll(out + QStringLiteral("a.jpg")), ReadAll(a));

    // The other way round, an older copy is replaced without a question.
    QDir(out).removeRecursively();
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QFileInfo(a).lastModified().addDays(1), QFileDevice::FileModificationTime));
    f.close();
    box->Clear();
    o = ExportAlbum(tree, *both, out, {false, false});
    EXPECT_TRUE(box->Requests().empty());
    EXPECT_EQ(ReadAll(out + QStringLiteral("a.jpg")), ReadAll(a2));
}

TEST_F(Export, EmptyAlbumsAndTargetsThatCannotBeMade) {
    TAlbumNode* leer = tree.AddAlbum(nullptr, QStringLiteral("Leer"));
    TAlbumExportOutcome o = ExportAlbum(tree, *leer, out, {false, true});
    EXPECT_EQ(o.end, TAlbumExportOutcome::EmptyAlbum);
    EXPECT_EQ(o.notice, QStringLiteral("Das ausgewählte Album ist leer.\rEs wurden keine Bilder kopiert."));
    EXPECT_FALSE(QFileInfo::exists(out));
    // Without the sub-albums an album whose pictures are all below it is empty too.
    tree.AddAlbum(leer, QStringLiteral("Voll"))->Add(a, true);
    EXPECT_EQ(ExportAlbum(tree, *leer, out, {false, false}).end, TAlbumExportOutcome::EmptyAlbum);

    const QString blocked = tmp.path() + QStringLiteral("/Datei/Ziel/");
    WriteAll(tmp.path() + QStringLiteral("/Datei"), "a file where the folder would be");
    o = ExportAlbum(tree, *rom, blocked, {false, false});
    EXPECT_EQ(o.end, TAlbumExportOutcome::NoTargetFolder);
    EXPECT_EQ(o.notice, QStringLiteral("Der Ordner\r\n") + NativePath(blocked) +
                            QStringLiteral("\r\nkann nicht angelegt werden."));
}

TEST_F(Export, StructuredWritesTheAlbumFileThatFindsTheCopies) {
    TAlbumExportOutcome o = ExportAlbum(tree, *rom, out, {true, false});
    EXPECT_EQ(o.end, TAlbumExportOutcome::Copied);
    EXPECT_EQ(o.count, 3) << "the album and its sub-albums, each picture once";
    EXPECT_EQ(o.notice, QStringLiteral("3 Bilder kopiert."));
    EXPECT_EQ(Files(out), (QStringList{"Reise' Rom.hal", "fotos/"}));
    EXPECT_EQ(Files(out + QStringLiteral("fotos/")), (QStringList{"2017/", "c.jpg"}));
    EXPECT_EQ(Files(out + QStringLiteral("fotos/2017/")), (QStringList{"a.jpg", "b.jpg"}));

    // Opened with the target as base folder, the exported albums hold the copies.
    TAlbumTree exported;
    exported.LoadFromFile(out + QStringLiteral("Reise' Rom.hal"));
    QStringList dump;
    exported.ForEach([&](TAlbumNode& n) {
        dump << n.Path();
        if (n.FileList())
            for (const QString& p : n.FileList()->Items()) {
                dump << QString(p).replace(out, QStringLiteral("@/"));
                EXPECT_TRUE(QFileInfo::exists(p)) << p.toStdString();
            }
    });
    EXPECT_EQ(dump, (QStringList{"Reise: Rom", "@/fotos/2017/a.jpg", "@/fotos/c.jpg", "Reise: Rom\\Forum",
                                 "@/fotos/2017/b.jpg"}));

    // A sub-album alone: its own file, with its pictures.
    QTemporaryDir other;
    o = ExportAlbum(tree, *forum, other.path(), {true, false});
    EXPECT_EQ(o.count, 1);
    EXPECT_TRUE(QFileInfo::exists(other.path() + QStringLiteral("/Forum.hal")));
    EXPECT_TRUE(QFileInfo::exists(other.path() + QStringLiteral("/fotos/2017/b.jpg")));
}

TEST_F(Export, AStructuredExportIntoTheBaseFolderIsRefused) {
    for (const QString& target : {base + QStringLiteral("Export/"), base.toUpper() + QStringLiteral("X"),
                                  ExcludeTrailingSeparator(base)}) {
        SCOPED_TRACE(target.toStdString());
        const TAlbumExportOutcome o = ExportAlbum(tree, *rom, target, {true, false});
        EXPECT_EQ(o.end, TAlbumExportOutcome::InsideBaseFolder);
        EXPECT_EQ(o.notice,
                  QStringLiteral("Dateien können entweder auf ein anderes Laufwerk oder\rin einen Ordner "
                                 "außerhalb des aktuellen Basisordners\rfür Bilder exportiert werden."));
    }
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("Export")));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("Reise' Rom.hal")));
}

TEST_F(Export, ATargetThatHoldsSomethingIsConfirmed) {
    EXPECT_TRUE(ConfirmExportTarget(out)) << "a folder that does not exist yet";
    QDir().mkpath(out);
    EXPECT_TRUE(ConfirmExportTarget(out)) << "an empty folder";
    EXPECT_TRUE(box->Requests().empty());
    WriteAll(out + QStringLiteral("x.jpg"), "x");
    box->QueueAnswer(mr_No);
    EXPECT_FALSE(ConfirmExportTarget(out));
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("NoYes"));
    EXPECT_EQ(box->Requests()[0].text, QStringLiteral("Der Zielordner \r") + NativePath(out) +
                                           QStringLiteral("\rist nicht leer.\rSoll trotzdem in diesen Ordner "
                                                          "kopiert werden?"));
    box->QueueAnswer(mr_Yes);
    EXPECT_TRUE(ConfirmExportTarget(out));
}
