#include "metadata/KeywordLists.h"

#include "common/Errors.h"
#include "imaging/JpegCodec.h"
#include "metadata/ExifCollection.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

TEST(KeywordLists, AKeywordsValueSplitsAtSemicolons) {
    struct Case {
        const char* what;
        QString value;
        QStringList parts;
    } cases[] = {
        {"one blank after each \";\" skipped",
         QStringLiteral("Urlaub; Italien;Rom"),
         {QStringLiteral("Urlaub"), QStringLiteral("Italien"), QStringLiteral("Rom")}},
        {"only one blank is skipped", QStringLiteral("a;  b"), {QStringLiteral("a"), QStringLiteral(" b")}},
        {"empty parts dropped", QStringLiteral(";a;;b;"), {QStringLiteral("a"), QStringLiteral("b")}},
        {"a blank before the \";\" stays",
         QStringLiteral("a ;b"),
         {QStringLiteral("a "), QStringLiteral("b")}},
        {"nothing", QString(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitKeywords(c.value), c.parts) << c.what;
}

TEST(KeywordLists, TheSetIsSortedIgnoringCaseWithTheFirstSpellingKept) {
    EXPECT_EQ(KeywordSet({QStringLiteral("rom"), QStringLiteral("Berg"), QStringLiteral("Rom"),
                          QStringLiteral("alpen"), QStringLiteral("BERG"), QStringLiteral("Äpfel")}),
              (QStringList{QStringLiteral("alpen"), QStringLiteral("Äpfel"), QStringLiteral("Berg"),
                           QStringLiteral("rom")}));
}

TEST(KeywordLists, TheFilesAreUtf8WithMarkAndCrLf) {
    EXPECT_EQ(EncodeKeywordFile({QStringLiteral("Köln"), QStringLiteral("Rom")}),
              QByteArray("\xEF\xBB\xBF"
                         "K\xC3\xB6ln\r\nRom\r\n"));
}

namespace {

QString PictureWith(const QString& folder, const QString& name, const QString& keywords,
                    const QString& subject) {
    QDir().mkpath(folder);
    QImage img(32, 24, QImage::Format_RGB32);
    img.fill(Qt::gray);
    const QString path = folder + name;
    WriteAll(path, EncodeJpeg(img, 80));
    TExifDataEx record;
    record.LoadFromFile(path);
    record.SetEnforceASCII(false);
    record.SetKeywords(keywords);
    record.SetSubject(subject);
    (void)StoreExif(path, record);
    return path;
}

} // namespace

TEST(KeywordLists, CollectingReadsEveryCacheBelowTheAlbumFolderAndBuildsMissingOnes) {
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/Bilder/");
    PictureWith(base, QStringLiteral("a.jpg"), QStringLiteral("Rom; Italien"), QStringLiteral("Reise"));
    PictureWith(base + QStringLiteral("2017/"), QStringLiteral("b.jpg"), QStringLiteral("rom;Forum"),
                QStringLiteral("reise"));
    PictureWith(base + QStringLiteral("2017/Tief/"), QStringLiteral("c.jpg"), QStringLiteral("Ägypten"),
                QString());
    // A hidden folder is not looked into.
    PictureWith(base + QStringLiteral(".versteckt/"), QStringLiteral("d.jpg"), QStringLiteral("Geheim"),
                QString());
    for (const QString& f : {base, base + QStringLiteral("2017/")})
        QFile::remove(TExifCollection::FileNameFor(f));
    ASSERT_FALSE(ReadKeywordList(base)) << "no file yet";

    QStringList folders;
    CollectKeywordLists(base, [&folders](const QString& f) { folders << f; });
    EXPECT_EQ(folders,
              (QStringList{base, base + QStringLiteral("2017/"), base + QStringLiteral("2017/Tief/")}));
    EXPECT_TRUE(QFileInfo::exists(TExifCollection::FileNameFor(base))) << "a missing cache is built and kept";
    EXPECT_EQ(ReadAll(KeywordListPath(base)),
              EncodeKeywordFile({QStringLiteral("Ägypten"), QStringLiteral("Forum"),
                                 QStringLiteral("Italien"), QStringLiteral("Rom")}));
    EXPECT_EQ(ReadKeywordList(base), (QStringList{QStringLiteral("Ägypten"), QStringLiteral("Forum"),
                                                  QStringLiteral("Italien"), QStringLiteral("Rom")}));
    EXPECT_EQ(ReadAll(SubjectListPath(base)), EncodeKeywordFile({QStringLiteral("Reise")}));
}

TEST(KeywordLists, AFileThatCannotBeWrittenIsAnError) {
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/Bilder/");
    QDir().mkpath(KeywordListPath(base)); // a folder where the file should go
    EXPECT_THROW(CollectKeywordLists(base, {}), ELumoError);
}
