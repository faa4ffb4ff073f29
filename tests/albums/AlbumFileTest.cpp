#include "albums/AlbumPaths.h"
#include "albums/AlbumTree.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// The base folder is <tmp>/T/Bilder/; "@" in expectations stands for <tmp>/T.
class AlbumFile : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString top = tmp.path() + QStringLiteral("/T");
    QString base = top + QStringLiteral("/Bilder/");
    QString file = base + QStringLiteral("Album.hal");

    void SetUp() override { QDir().mkpath(base); }

    // The tree as the command-line companion prints it: two blanks per level, the name,
    // a "+" when expanded, then the pictures with "@" for the temporary top folder.
    QString Dump(const TAlbumTree& tree) const {
        QStringList out;
        tree.ForEach([&](TAlbumNode& n) {
            out << QString(2 * n.Level(), u' ') + n.Text() + (n.Expanded() ? QStringLiteral("+") : QString());
            if (n.FileList())
                for (const QString& fn : n.FileList()->Items())
                    out << QString(2 * n.Level() + 2, u' ') + QString(fn).replace(top, QStringLiteral("@"));
        });
        return out.join(u'\n');
    }
    QByteArray Load(TAlbumTree& tree, const QByteArray& bytes) {
        WriteAll(file, bytes);
        tree.LoadFromFile(file);
        return bytes;
    }
};

struct TFileCase {
    const char* name;
    QByteArray input;
    const char* tree;
    QByteArray saved; // empty: saved exactly as read
};

} // namespace

TEST_F(AlbumFile, LoadsToTheExpectedTreeAndSavesTheExpectedText) {
    const TFileCase cases[] = {
        {"levels up and down",
         "\x02Urlaub\r\n\x02\t2017\r\n\x02\t\tItalien\r\n\x02\t2018\r\n\x02"
         "Familie\r\n",
         "Urlaub\n  2017\n    Italien\n  2018\nFamilie",
         {}},
        {"several levels up at once",
         "\x02"
         "A\r\n\x02\tB\r\n\x02\t\tC\r\n\x02\t\t\tD\r\n\x02\tE\r\n",
         "A\n  B\n    C\n      D\n  E",
         {}},
        {"blanks count as levels",
         "\x02"
         "A\r\n\x02 B\r\n\x02 \tC\r\n",
         "A\n  B\n    C",
         "\x02"
         "A\r\n\x02\tB\r\n\x02\t\t"
         "C\r\n"},
        {"expanded marks",
         "\x02"
         "A\x03\r\n\x02\tB\x03\r\n\x02\tC\r\n\x02"
         "D\r\n\x02\tE\r\n",
         "A+\n  B\n  C\nD\n  E",
         "\x02"
         "A\x03\r\n\x02\tB\r\n\x02\tC\r\n\x02"
         "D\r\n\x02\tE\r\n"},
        {"a first album deeper than the top is a top album", "\x02\t\tA\r\n\x02\tB\r\n", "A\n  B",
         "\x02"
         "A\r\n\x02\tB\r\n"},
        {"empty lines and LF ends",
         "\n\x02"
         "A\n\n2017/a.jpg\n\n",
         "A\n  @/Bilder/2017/a.jpg",
         "\x02"
         "A\r\n2017/a.jpg\r\n"},
        {"duplicates vanish, also in other case",
         "\x02"
         "A\r\nx.jpg\r\nX.JPG\r\nb.jpg\r\nx.jpg\r\n",
         "A\n  @/Bilder/b.jpg\n  @/Bilder/x.jpg",
         "\x02"
         "A\r\nb.jpg\r\nx.jpg\r\n"},
        {"relative paths down, up and on another drive",
         "\x02"
         "A\r\n2017/a.jpg\r\n../Scans/b.jpg\r\nD:\\x.jpg\r\n",
         "A\n  @/Bilder/2017/a.jpg\n  @/Scans/b.jpg\n  D:\\x.jpg",
         {}},
        {"drive paths from another system stay as written, also with \"..\"",
         "\x02"
         "A\r\nG:\\x\\..\\a.jpg\r\nG:/../b.jpg\r\n",
         "A\n  G:/../b.jpg\n  G:\\x\\..\\a.jpg",
         "\x02"
         "A\r\nG:/../b.jpg\r\nG:\\x\\..\\a.jpg\r\n"},
        {"backslashes from another system",
         "\x02"
         "A\r\n2017\\a.jpg\r\n..\\Scans\\b.jpg\r\n",
         "A\n  @/Bilder/2017/a.jpg\n  @/Scans/b.jpg",
         "\x02"
         "A\r\n2017/a.jpg\r\n../Scans/b.jpg\r\n"},
        {"names in UTF-8 with a mark",
         "\xEF\xBB\xBF\x02\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1\r\n",
         "\u0395\u03BB\u03BB\u03AC\u03B4\u03B1",
         {}},
        {"umlauts in the code page",
         "\x02Gr\xFC\xDF"
         "e\r\n\xE4.jpg\r\n",
         "Grüße\n  @/Bilder/ä.jpg",
         {}},
    };
    for (const TFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TAlbumTree tree;
        Load(tree, c.input);
        QString expected = QString::fromUtf8(c.tree);
        EXPECT_EQ(Dump(tree), expected);
        EXPECT_FALSE(tree.Modified()) << "loading changes nothing";
        const QString out = base + QStringLiteral("out.hal");
        ASSERT_GT(tree.SaveTree(out), 0);
        const QByteArray saved = c.saved.isEmpty() ? c.input : c.saved;
        EXPECT_EQ(ReadAll(out), saved);
    }
}

TEST_F(AlbumFile, RelativePathRulesWriteWhatReadsBack) {
    struct {
        const char* base;
        const char* path;
        const char* line;
    } cases[] = {
        {"/p/Bilder/", "/p/Bilder/2017/a.jpg", "2017/a.jpg"},
        {"/p/Bilder/", "/p/Scans/b.jpg", "../Scans/b.jpg"},
        {"/p/Bilder/x/", "/q/c.jpg", "../../../q/c.jpg"},
        {"/p/Bilder/", "D:/x.jpg", "D:/x.jpg"},
        {"/p/Bilder/", "/p/Bilder/odd\\name.jpg", "/p/Bilder/odd\\name.jpg"}, // a backslash in a name here
        {"/p/Bilder/", "/p/Bilder/a:/b.jpg", "/p/Bilder/a:/b.jpg"},           // would read as a drive letter
        {"/p/Bilder/", "/p/bilder/a.jpg", "../bilder/a.jpg"}, // another folder where case counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const QString line = RelativePicturePath(QString::fromUtf8(c.base), QString::fromUtf8(c.path));
        EXPECT_EQ(line, QString::fromUtf8(c.line));
        EXPECT_EQ(ResolvePicturePath(QString::fromUtf8(c.base), line), QString::fromUtf8(c.path));
    }
    EXPECT_EQ(ResolvePicturePath(QStringLiteral("/p/"), QStringLiteral("../../../x.jpg")),
              QStringLiteral("/x.jpg"))
        << "never above the top";
}

TEST_F(AlbumFile, TheTwoLoadErrorsCarryTheirGermanTexts) {
    {
        TAlbumTree tree;
        try {
            Load(tree, "\r\nlost.jpg\r\n\x02"
                       "A\r\n");
            FAIL() << "no error";
        } catch (const EAlbumError& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Zeile in der Datei\r%1\rin falscher Position:\rlost.jpg").arg(file));
        }
    }
    {
        TAlbumTree tree;
        try {
            Load(tree, "\x02"
                       "A\r\n\x02\tB\r\nb.jpg\r\n\x02\t\t\tTief\r\n\x02"
                       "C\r\n");
            FAIL() << "no error";
        } catch (const EAlbumError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Ungültige Ebene (3) für Eintrag \"Tief\""));
        }
        EXPECT_EQ(Dump(tree), QStringLiteral("A\n  B\n    @/Bilder/b.jpg"))
            << "what was read before the error stays";
        EXPECT_EQ(tree.Selected(), tree.First());
    }
}

TEST_F(AlbumFile, AFileReadOnlyInPartIsKeptBeforeTheFirstSaveReplacesIt) {
    TAlbumTree tree;
    const QByteArray broken = "\x02"
                              "A\r\na.jpg\r\n\x02\t\t\tB\r\nb.jpg\r\n";
    EXPECT_THROW(Load(tree, broken), EAlbumError);
    tree.AddAlbum(nullptr, QStringLiteral("neu"));
    ASSERT_TRUE(tree.SaveIfModified());
    EXPECT_EQ(ReadAll(file + QStringLiteral(".bak")), broken);
    EXPECT_EQ(ReadAll(file), QByteArray("\x02"
                                        "A\r\na.jpg\r\n\x02neu\r\n"));
    tree.AddAlbum(nullptr, QStringLiteral("zwei"));
    tree.SaveIfModified();
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".bak2"))) << "only the broken original is kept";
}

TEST_F(AlbumFile, SavingWithoutAlbumsLeavesTheFileAndWithoutANameFails) {
    TAlbumTree tree;
    Load(tree, "\x02"
               "A\r\n");
    tree.DeleteAlbum(tree.First());
    EXPECT_TRUE(tree.Modified());
    tree.SaveToFile(file);
    EXPECT_EQ(ReadAll(file), QByteArray("\x02"
                                        "A\r\n"));
    EXPECT_EQ(QDir(base).entryList(QDir::Files), QStringList{QStringLiteral("Album.hal")})
        << "no temporary left";

    TAlbumTree unnamed;
    unnamed.AddAlbum(nullptr, QStringLiteral("x"));
    try {
        unnamed.SaveIfModified();
        FAIL() << "no error";
    } catch (const EAlbumError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Speichern nicht möglich - noch kein Dateiname festgelegt"));
    }
}

TEST_F(AlbumFile, ASubtreeIsWrittenWithLevelsFromTheTopAndListsItsPictures) {
    TAlbumTree tree;
    Load(tree, "\x02"
               "A\r\n\x02\tB\r\n2017/b.jpg\r\n\x02\t\tC\r\nc.jpg\r\n\x02\tD\r\nd.jpg\r\n");
    TAlbumNode* b = tree.First()->Child(0);
    TFileList written;
    EXPECT_EQ(tree.SaveTree(base + QStringLiteral("B.hal"), &written, b), 2);
    EXPECT_EQ(ReadAll(base + QStringLiteral("B.hal")),
              QByteArray("\x02\tB\r\n2017/b.jpg\r\n\x02\t\tC\r\nc.jpg\r\n"));
    EXPECT_EQ(written.ToStringList(),
              (QStringList{base + QStringLiteral("2017/b.jpg"), base + QStringLiteral("c.jpg")}));
}

TEST_F(AlbumFile, LoadingAMissingFileChangesNothingAndAModifiedTreeIsSavedFirst) {
    TAlbumTree tree;
    Load(tree, "\x02"
               "A\r\n");
    tree.LoadFromFile(base + QStringLiteral("nichtda.hal"));
    EXPECT_EQ(tree.FileName(), file);
    EXPECT_EQ(tree.AlbumCount(), 1);

    tree.AddAlbum(nullptr, QStringLiteral("B"));
    WriteAll(base + QStringLiteral("other.hal"), "\x02X\r\n");
    tree.LoadFromFile(base + QStringLiteral("other.hal"));
    EXPECT_EQ(ReadAll(file), QByteArray("\x02"
                                        "A\r\n\x02"
                                        "B\r\n"));
    EXPECT_EQ(Dump(tree), QStringLiteral("X"));
}

TEST_F(AlbumFile, NamesOutsideTheCodePageAreWrittenAsUtf8WithAMark) {
    TAlbumTree tree;
    Load(tree, "\x02"
               "A\r\n");
    tree.RenameAlbum(tree.First(), QStringLiteral("Αθήνα €"));
    tree.SaveToFile(file);
    EXPECT_EQ(ReadAll(file), QByteArray("\xEF\xBB\xBF\x02") + QStringLiteral("Αθήνα €").toUtf8() + "\r\n");
    tree.RenameAlbum(tree.First(), QStringLiteral("Ã¤"));
    tree.SaveToFile(file);
    EXPECT_TRUE(ReadAll(file).startsWith("\xEF\xBB\xBF"))
        << "code-page bytes that look like UTF-8 get the mark";
    TAlbumTree again;
    again.LoadFromFile(file);
    EXPECT_EQ(again.First()->Text(), QStringLiteral("Ã¤"));
    // UTF-16 written by another program reads too.
    QByteArray utf16("\xFF\xFE");
    const QString text = QStringLiteral("\x02Ü\r\n");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    Load(again, utf16);
    EXPECT_EQ(again.First()->Text(), QStringLiteral("Ü"));
}
