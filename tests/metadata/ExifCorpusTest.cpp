// Every camera JPEG of the shared test data, written once with a rating, once with the six
// texts and once with a new thumbnail: exiftool's view of every tag outside the changed fields, maker notes
// and previews included, stays exactly as it was, and the changed fields read back exactly.
#include "common/Errors.h"
#include "common/ProgramInfo.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegStructure.h"
#include "metadata/ExifFile.h"
#include "metadata/MetadataEditor.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Damaged files a write must refuse, leaving them as they were: a value of theirs reaches
// past the end of the Exif data, which a longer block would make read other bytes.
const QStringList kRefused = {QStringLiteral("jpeg_windows/rating1_ratingpercent20_darktable_pentax.jpg")};

// Tags that tell where data lies in the file: they move with it, which is all they say.
const QStringList kPositions = {QStringLiteral("ExifOffset"),        QStringLiteral("GPSInfo"),
                                QStringLiteral("InteropOffset"),     QStringLiteral("ThumbnailOffset"),
                                QStringLiteral("PreviewImageStart"), QStringLiteral("MPImageStart")};

QMap<QString, QVariantMap> ExifToolViews(const QStringList& files, const QString& root) {
    QStringList args = {QStringLiteral("-j"),  QStringLiteral("-a"), QStringLiteral("-u"),
                        QStringLiteral("-G1"), QStringLiteral("-b"), QStringLiteral("-charset"),
                        QStringLiteral("UTF8")};
    const TProcessResult r = RunProgram(QStringLiteral("exiftool"), args + files, 300000);
    QMap<QString, QVariantMap> views;
    for (const QJsonValue& v : QJsonDocument::fromJson(r.out).array()) {
        const QVariantMap m = v.toObject().toVariantMap();
        views.insert(QDir(root).relativeFilePath(m.value(QStringLiteral("SourceFile")).toString()), m);
    }
    return views;
}

bool Compared(const QString& key) {
    static const QRegularExpression skipped(
        QStringLiteral("^(ExifTool|System|File|Composite):|^SourceFile$"));
    return !skipped.match(key).hasMatch() && !kPositions.contains(key.section(u':', 1));
}

// Tags exiftool could not read before because they pointed past the data: they stay
// damaged, but what they read may change once the data is longer.
QStringList UnreadableBefore(const QVariantMap& view) {
    static const QRegularExpression badOffset(QStringLiteral("Bad offset for \\S+ (\\S+)"));
    QStringList tags;
    for (auto it = view.begin(); it != view.end(); ++it)
        if (it.key().contains(QStringLiteral("Warning")))
            if (const auto m = badOffset.match(it.value().toString()); m.hasMatch())
                tags << m.captured(1);
    return tags;
}

struct TCorpusWrite {
    const char* what;
    std::function<void(TExifDataEx&)> apply;
    QStringList changed; // the exiftool tags this write changes, beyond Software and pixel sizes
    std::function<void(const QVariantMap& before, const QVariantMap& after, QStringList& wrong)> readsBack;
};

void Want(const QVariantMap& after, const QString& key, const QVariant& value, QStringList& wrong) {
    const QVariant got = after.value(key);
    const bool same = value.typeId() == QMetaType::QStringList ? got.toStringList() == value.toStringList()
                                                               : got.toString() == value.toString();
    if (!same)
        wrong << QStringLiteral("%1 = \"%2\", not \"%3\"")
                     .arg(key, got.toStringList().join(u'|'), value.toStringList().join(u'|'));
}

void WantWhereItWas(const QVariantMap& before, const QVariantMap& after, const QString& key,
                    const QVariant& value, QStringList& wrong) {
    if (before.contains(key))
        Want(after, key, value, wrong);
}

} // namespace

TEST(ExifCorpus, EveryCameraJpegChangesExactlyTheFieldsWritten) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    const QString title = QStringLiteral("Titel Ωμέγα ✓ 東京");
    const QString author = QStringLiteral("Jürgen Ŝmith 山田");
    const QString subject = QStringLiteral("Betreff – Δ ♫");
    const QString keywords = QStringLiteral("Köln; Ελλάδα; 北京");
    const QString description = QStringLiteral("Beschreibung ąęł Ж");
    const QString comments = QStringLiteral("Kommentar Ω\r\nZeile 2 ✓");
    QImage small(160, 120, QImage::Format_RGB32);
    small.fill(QColor(30, 120, 200));
    const QByteArray thumbnail = EncodeJpeg(small, 80);
    const TCorpusWrite writes[] = {
        {"rating",
         [](TExifDataEx& r) { r.SetRating(4); },
         {QStringLiteral("IFD0:Rating"), QStringLiteral("IFD0:RatingPercent"),
          QStringLiteral("XMP-xmp:Rating"), QStringLiteral("XMP-microsoft:RatingPercent")},
         [](const QVariantMap& before, const QVariantMap& after, QStringList& wrong) {
             Want(after, QStringLiteral("IFD0:Rating"), 4, wrong);
             WantWhereItWas(before, after, QStringLiteral("IFD0:RatingPercent"), 75, wrong);
             WantWhereItWas(before, after, QStringLiteral("XMP-xmp:Rating"), 4, wrong);
             WantWhereItWas(before, after, QStringLiteral("XMP-microsoft:RatingPercent"), 75, wrong);
         }},
        {"six texts",
         [&](TExifDataEx& r) {
             TMetadataEdit edit;
             edit.title = title;
             edit.author = author;
             edit.subject = subject;
             edit.keywords = keywords;
             edit.description = description;
             edit.comments = comments;
             ApplyEditorToRecord(r, edit, false);
         },
         {QStringLiteral("IFD0:XPTitle"), QStringLiteral("IFD0:XPAuthor"), QStringLiteral("IFD0:XPSubject"),
          QStringLiteral("IFD0:XPKeywords"), QStringLiteral("IFD0:XPComment"),
          QStringLiteral("IFD0:ImageDescription"), QStringLiteral("IFD0:Artist"),
          QStringLiteral("ExifIFD:UserComment"), QStringLiteral("XMP-dc:Title"),
          QStringLiteral("XMP-dc:Creator"), QStringLiteral("XMP-tiff:Artist"),
          QStringLiteral("XMP-dc:Description"), QStringLiteral("XMP-dc:Subject"),
          QStringLiteral("XMP-microsoft:LastKeywordXMP"), QStringLiteral("XMP-exif:UserComment")},
         [&](const QVariantMap& before, const QVariantMap& after, QStringList& wrong) {
             Want(after, QStringLiteral("IFD0:XPTitle"), title, wrong);
             Want(after, QStringLiteral("IFD0:XPAuthor"), author, wrong);
             Want(after, QStringLiteral("IFD0:XPSubject"), subject, wrong);
             Want(after, QStringLiteral("IFD0:XPKeywords"), keywords, wrong);
             Want(after, QStringLiteral("IFD0:XPComment"), comments, wrong);
             Want(after, QStringLiteral("IFD0:ImageDescription"), description, wrong);
             if (after.contains(QStringLiteral("IFD0:Artist")))
                 wrong << QStringLiteral("Artist kept for an author beyond ASCII");
             WantWhereItWas(before, after, QStringLiteral("ExifIFD:UserComment"), comments, wrong);
             WantWhereItWas(before, after, QStringLiteral("XMP-dc:Title"), title, wrong);
             WantWhereItWas(before, after, QStringLiteral("XMP-dc:Creator"), QStringList{author}, wrong);
             WantWhereItWas(before, after, QStringLiteral("XMP-tiff:Artist"), author, wrong);
             // Subject and description share dc:description; the description comes last.
             WantWhereItWas(before, after, QStringLiteral("XMP-dc:Description"), description, wrong);
             const QStringList items = {QStringLiteral("Köln"), QStringLiteral("Ελλάδα"),
                                        QStringLiteral("北京")};
             WantWhereItWas(before, after, QStringLiteral("XMP-dc:Subject"), items, wrong);
             WantWhereItWas(before, after, QStringLiteral("XMP-microsoft:LastKeywordXMP"), items, wrong);
             WantWhereItWas(before, after, QStringLiteral("XMP-exif:UserComment"), comments, wrong);
         }},
        {"thumbnail replaced",
         [&](TExifDataEx& r) { r.SetThumbnail(thumbnail); },
         {QStringLiteral("IFD1:ThumbnailImage"), QStringLiteral("IFD1:ThumbnailLength"),
          QStringLiteral("IFD1:Compression"),
          // an uncompressed thumbnail's own description
          QStringLiteral("IFD1:ImageWidth"), QStringLiteral("IFD1:ImageHeight"),
          QStringLiteral("IFD1:BitsPerSample"), QStringLiteral("IFD1:PhotometricInterpretation"),
          QStringLiteral("IFD1:StripOffsets"), QStringLiteral("IFD1:SamplesPerPixel"),
          QStringLiteral("IFD1:RowsPerStrip"), QStringLiteral("IFD1:StripByteCounts"),
          QStringLiteral("IFD1:PlanarConfiguration")},
         [&](const QVariantMap&, const QVariantMap& after, QStringList& wrong) {
             Want(after, QStringLiteral("IFD1:ThumbnailImage"),
                  QString::fromLatin1("base64:" + thumbnail.toBase64()), wrong);
         }},
    };

    const QString root = RealFile(QString());
    QStringList originals;
    for (const QString& folder : QDir(root).entryList({QStringLiteral("jpeg_*")}, QDir::Dirs, QDir::Name))
        if (folder != u"jpeg_broken")
            originals << RealFiles(folder);
    ASSERT_GE(originals.size(), 170);
    const QMap<QString, QVariantMap> before = ExifToolViews(originals, root);
    const QString mark = QString::fromLatin1(kSoftwareMark);

    for (const TCorpusWrite& w : writes) {
        SCOPED_TRACE(w.what);
        QTemporaryDir dir;
        QStringList written;
        QMap<QString, QString> software; // the Software text each file should have now
        for (const QString& original : originals) {
            const QString name = QDir(root).relativeFilePath(original);
            QDir(dir.path()).mkpath(name.section(u'/', 0, 0));
            const QString path = CopyInto(dir.filePath(name.section(u'/', 0, 0)), original);
            const QByteArray data = ReadAll(path);
            try {
                TExifDataEx record;
                record.LoadFromFile(path);
                w.apply(record);
                software[name] = SoftwareEntryText(record.Software(), mark, ProgramInfo().versionText);
                SetSoftwareEntry(record);
                const QStringList notes = StoreExif(path, record);
                EXPECT_TRUE(notes.isEmpty()) << name.toStdString() << ": " << notes.join(u'|').toStdString();
                EXPECT_FALSE(kRefused.contains(name)) << name.toStdString() << " was written";
                EXPECT_TRUE(SameCompressedData(data, ReadAll(path))) << name.toStdString();
                written << path;
            } catch (const ELumoError& e) {
                EXPECT_TRUE(kRefused.contains(name)) << name.toStdString() << ": " << e.what();
                EXPECT_EQ(ReadAll(path), data) << name.toStdString();
            }
        }
        const QMap<QString, QVariantMap> after = ExifToolViews(written, dir.path());
        ASSERT_EQ(after.size(), written.size());
        for (auto it = after.begin(); it != after.end(); ++it) {
            const QString& name = it.key();
            const QVariantMap& was = before.value(name);
            const QVariantMap& now = it.value();
            QStringList wrong;
            w.readsBack(was, now, wrong);
            Want(now, QStringLiteral("IFD0:Software"), software[name], wrong);
            WantWhereItWas(was, now, QStringLiteral("XMP-xmp:CreatorTool"), software[name], wrong);
            WantWhereItWas(was, now, QStringLiteral("XMP-tiff:Software"), software[name], wrong);
            // The pixel sizes follow the frame on every write.
            Want(now, QStringLiteral("ExifIFD:ExifImageWidth"), now.value(QStringLiteral("File:ImageWidth")),
                 wrong);
            Want(now, QStringLiteral("ExifIFD:ExifImageHeight"),
                 now.value(QStringLiteral("File:ImageHeight")), wrong);
            QStringList changed = w.changed;
            // The MPF index's first picture is the whole file before any trailing picture: its
            // length follows the Exif block's.
            changed << QStringLiteral("IFD0:Software") << QStringLiteral("XMP-xmp:CreatorTool")
                    << QStringLiteral("XMP-tiff:Software") << QStringLiteral("ExifIFD:ExifImageWidth")
                    << QStringLiteral("ExifIFD:ExifImageHeight") << QStringLiteral("MPImage1:MPImageLength");
            const QStringList unreadable = UnreadableBefore(was);
            QStringList keys = was.keys() + now.keys();
            keys.removeDuplicates();
            // Some writers spell XMP names in lower case ("xmp:creatortool"); they are the same field.
            for (const QString& key : keys)
                if (Compared(key) && !changed.contains(key, Qt::CaseInsensitive) &&
                    !unreadable.contains(key.section(u':', 1)) && was.value(key) != now.value(key))
                    wrong << key + QStringLiteral(" changed");
            EXPECT_TRUE(wrong.isEmpty())
                << name.toStdString() << ":\n  " << wrong.join(QStringLiteral("\n  ")).toStdString();
        }
    }
}
