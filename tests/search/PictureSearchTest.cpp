#include "search/PictureSearch.h"

#include "common/Errors.h"
#include "common/MsgBoxScripted.h"
#include "common/PictureFiles.h"
#include "imaging/JpegCodec.h"
#include "metadata/ExifFile.h"
#include "search/CacheScan.h"
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "settings/IniStream.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// A small picture tree: top/, top/2017/, top/2017/Rom/ and a hidden top/.thumbs/.
class PictureSearch : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString top;
    void SetUp() override {
        top = dir.path() + u'/';
        QDir().mkpath(top + QStringLiteral("2017/Rom"));
        QDir().mkpath(top + QStringLiteral(".thumbs"));
        Picture(QStringLiteral("a.jpg"), QStringLiteral("Gabi; Urlaub"), 3, QStringLiteral("Strand"));
        Picture(QStringLiteral("2017/IMG_0001.jpg"), QStringLiteral("Anna"), 5, QStringLiteral("It's mine"));
        Picture(QStringLiteral("2017/Rom/b.jpg"), QStringLiteral("gabi"), 0, QStringLiteral("Forum"));
        Picture(QStringLiteral(".thumbs/c.jpg"), QStringLiteral("Gabi"), 5, QStringLiteral("hidden"));
    }
    void Picture(const QString& rel, const QString& keywords, int rating, const QString& title) {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::gray);
        const QString path = top + rel;
        WriteAll(path, EncodeJpeg(img, 80));
        TExifDataEx r;
        r.SetEnforceASCII(false);
        r.SetKeywords(keywords);
        r.SetTitle(title);
        r.SetRating(rating);
        StoreExif(path, r);
        QFile::remove(QFileInfo(path).absolutePath() +
                      QStringLiteral("/ExifCol.txt")); // searched folders build it
    }
    QStringList Find(const QString& condition, QStringList list = {}, bool folderMode = true) {
        FindPicturesByCondition(condition, list, folderMode ? top : QString());
        return list;
    }
};

} // namespace

TEST_F(PictureSearch, FolderSearchWalksTheTreeAndBuildsMissingCaches) {
    QStringList visited;
    QStringList result;
    ASSERT_TRUE(FindPicturesByCondition(QStringLiteral("'Gabi' in K"), result, top, [&](const QString& d) {
        visited << d;
        return true;
    }));
    EXPECT_EQ(result, QStringList{top + QStringLiteral("a.jpg")}) << "case matters; .thumbs is not searched";
    EXPECT_EQ(visited, (QStringList{top, top + QStringLiteral("2017/"), top + QStringLiteral("2017/Rom/")}));
    EXPECT_TRUE(QFileInfo::exists(top + QStringLiteral("2017/Rom/ExifCol.txt"))) << "left for next time";
    EXPECT_EQ(Find(BuildSearchCondition(QStringLiteral("gabi"), QStringLiteral("K"), true, 0)),
              (QStringList{top + QStringLiteral("a.jpg"), top + QStringLiteral("2017/Rom/b.jpg")}));
    EXPECT_EQ(Find(BuildSearchCondition(QStringLiteral("gabi"), QStringLiteral("K"), true, 3)),
              QStringList{top + QStringLiteral("a.jpg")})
        << "a minimum rating excludes pictures without one";
    EXPECT_EQ(Find(BuildSearchCondition(QStringLiteral("It's"), QStringLiteral("T"), false, 0)),
              QStringList{top + QStringLiteral("2017/IMG_0001.jpg")});
    EXPECT_EQ(Find(QStringLiteral("'K=' in __")).size(), 3)
        << "all fields: the whole record text, keys included";
    EXPECT_EQ(Find(QStringLiteral("_ = 'IMG_0001.jpg'")).size(), 1);
    // A progress callback that says stop ends the search with what was found.
    QStringList partial;
    FindPicturesByCondition(QStringLiteral("R >= 0"), partial, top,
                            [&](const QString& d) { return d == top; });
    EXPECT_EQ(partial, QStringList{top + QStringLiteral("a.jpg")});
}

TEST_F(PictureSearch, ListSearchReadsThePicturesAndKeepsTheOrder) {
    const QStringList candidates = {top + QStringLiteral("2017/Rom/b.jpg"),
                                    top + QStringLiteral("2017/IMG_0001.jpg"), top + QStringLiteral("a.jpg")};
    EXPECT_EQ(Find(QStringLiteral("R >= 3"), candidates, false),
              (QStringList{top + QStringLiteral("2017/IMG_0001.jpg"), top + QStringLiteral("a.jpg")}));
    EXPECT_TRUE(Find(QStringLiteral("_ = 'IMG_0001.jpg'"), candidates, false).isEmpty())
        << "in an album search the record name is the full path";
    EXPECT_EQ(Find(QStringLiteral("F = 'IMG_0001.jpg'"), candidates, false).size(), 1);
}

TEST_F(PictureSearch, ConditionErrors) {
    TScopedScriptedMsgBox box;
    QStringList list = {QStringLiteral("unchanged")};
    EXPECT_FALSE(FindPicturesByCondition(QStringLiteral("K and"), list, top));
    EXPECT_EQ(list, QStringList{QStringLiteral("unchanged")});
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("ErrInfo"));
    EXPECT_EQ(box->Requests()[0].text, QStringLiteral("nach and wird ein Operand erwartet"));
    EXPECT_FALSE(FindPicturesByCondition(QString(), list, top))
        << "an empty condition shows an empty message";
    EXPECT_EQ(box->Requests().back().text, QString());
    EXPECT_THROW(FindPicturesByCondition(QStringLiteral("R >= 3 and K"), list, top), ELumoError);
}

// A wide tree of caches in every form the search meets: the plain form read straight from
// the bytes, files that need the INI store (unsorted, case-sensitive names), folders without
// a cache. The result must be each folder's matches in the order of the walk, however the
// folders were shared out between the threads.
TEST(FolderSearch, ManyFoldersGiveTheWalkOrder) {
    QTemporaryDir dir;
    const QString top = dir.path() + u'/';
    for (int i = 0; i < 60; ++i) {
        const QString folder =
            top + QStringLiteral("f%1/").arg(i / 6) + (i % 6 ? QStringLiteral("s%1/").arg(i) : QString());
        ASSERT_TRUE(QDir().mkpath(folder));
        if (i % 10 == 9)
            continue; // no cache: built from the (missing) pictures
        QByteArray file = i % 7 == 3 ? ";$C\r\n" : "\xEF\xBB\xBF";
        for (int j = 0; j < 40; ++j) {
            const int k = i % 5 == 4 ? 39 - j : j; // every fifth one unsorted
            file += QStringLiteral("[P_IMG_%1_%2.jpg]\r\nK=%3\r\nR=%4\r\n\r\n")
                        .arg(i)
                        .arg(k, 2, 10, QLatin1Char('0'))
                        .arg((i + k) % 3 ? QStringLiteral("Gabi; Rom") : QStringLiteral("Anna"))
                        .arg(k % 6)
                        .toUtf8();
        }
        WriteAll(folder + QStringLiteral("ExifCol.txt"), file);
    }
    const QString condition = QStringLiteral("'Gabi' in K and R >= 2");
    auto root = CompileCondition(condition, PictureSearchEnvironment()).root;
    QStringList folders = {top};
    folders << SubfoldersDepthFirst(top, false);
    std::vector<QStringList> perFolder;
    for (const QString& folder : folders) {
        TIniStream store;
        store.SetEncoding(TIniEncoding::UTF8);
        store.LoadFromBytes(ReadAll(folder + QStringLiteral("ExifCol.txt")));
        perFolder.push_back(MatchingStoreRecords(store, *root, folder));
    }

    QStringList visited;
    QStringList result;
    ASSERT_TRUE(FindPicturesByCondition(condition, result, top, [&](const QString& d) {
        visited << d;
        return true;
    }));
    EXPECT_EQ(visited, folders);
    QStringList expected;
    for (const QStringList& matches : perFolder)
        expected << matches;
    EXPECT_GT(expected.size(), 500);
    EXPECT_EQ(result, expected);

    // Stopped before the 25th folder: exactly the matches of the 24 before it.
    QStringList partial;
    FindPicturesByCondition(condition, partial, top, [&](const QString& d) { return d != folders[24]; });
    QStringList before;
    for (int i = 0; i < 24; ++i)
        before << perFolder[size_t(i)];
    EXPECT_EQ(partial, before);
}

TEST(SearchPanel, BuildsTheConditionFromItsInputs) {
    EXPECT_EQ(BuildSearchCondition(QStringLiteral("Gabi"),
                                   QStringLiteral("T & \" \" & S & \" \" & D & \" \" & C"), true, 3),
              QStringLiteral("'GABI' in (T & \" \" & S & \" \" & D & \" \" & C).ToUpper and R>=3"));
    EXPECT_EQ(BuildSearchCondition(QStringLiteral("l'eau"), QStringLiteral("__"), false, 0),
              QStringLiteral("'l''eau' in __"));
    EXPECT_EQ(BuildSearchCondition(QStringLiteral("straße"), QStringLiteral("K"), true, 0),
              QStringLiteral("'STRASSE' in (K).ToUpper"));
    EXPECT_EQ(SearchFieldChoices().size(), 12u);
    EXPECT_EQ(SearchFieldChoices()[0].expression, QStringLiteral("__"));
    EXPECT_EQ(SearchFieldChoices()[7].item, QStringLiteral("B= Beschreibung"));
    EXPECT_EQ(SearchFieldChoices()[7].expression, QStringLiteral("D"));
    EXPECT_EQ(MinRatingCondition(0), QString());
    EXPECT_EQ(MinRatingCondition(5), QStringLiteral(" and R>=5"));
}
