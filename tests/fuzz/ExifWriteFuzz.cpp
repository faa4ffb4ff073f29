// Fuzz target: the input is an Exif block (a TIFF structure) or, when it starts with "<",
// an XMP packet. Writing fields into it either succeeds and the fields read back, or ends
// in a German error; anything else (a crash, a write that reads back otherwise) aborts.
#include "common/Errors.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegStructure.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifWriter.h"
#include "metadata/XmpEditor.h"

#include <QImage>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace lumo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QByteArray picture = [] {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::gray);
        return EncodeJpeg(img, 80);
    }();
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString title = QStringLiteral("Titel Ω ✓");

    if (input.startsWith('<')) {
        QByteArray packet = input;
        if (EditXmpProperty(packet,
                            {QStringLiteral("http://purl.org/dc/elements/1.1/"), QStringLiteral("title")},
                            {title})) {
            // Setting the same value again changes nothing more.
            QByteArray again = packet;
            EditXmpProperty(again,
                            {QStringLiteral("http://purl.org/dc/elements/1.1/"), QStringLiteral("title")},
                            {title});
            if (again != packet) {
                std::fprintf(stderr, "setting a property twice gave two packets\n");
                std::abort();
            }
        }
        (void)WithoutXmpPadding(input);
        return 0;
    }

    const auto jpeg = ReplaceMetadataSegments(picture, kExifSignature + input.left(65000), {});
    if (!jpeg)
        return 0;
    try {
        TExifDataEx record;
        record.LoadFromJpegData(*jpeg);
        record.SetEnforceASCII(false);
        record.SetRating(3);
        record.SetTitle(title);
        record.SetComments(QStringLiteral("Kommentar\r\nZeile 2"));
        record.SetModel(QStringLiteral("Modell Ü"));
        const TExifWriteResult written = WriteExifIntoJpeg(*jpeg, record, TThumbnailRule::MayGiveUp);
        TExifDataEx back;
        back.LoadFromJpegData(written.jpeg);
        if (back.Rating() != 3 || back.Title() != title || back.Model() != QStringLiteral("Modell Ü")) {
            std::fprintf(stderr, "a written record reads back otherwise: %d %s %s\n", back.Rating(),
                         qPrintable(back.Title()), qPrintable(back.Model()));
            std::abort();
        }
    } catch (const ELumoError&) {
        // damaged blocks are refused in German
    }
    return 0;
}
