// Fuzz target: the input is a picture file, saved under the extension its first bytes
// suggest (JPEG, BMP, GIF, PNG, ICO, WMF, EMF; by its length when they suggest nothing). The header reading
// of the folder listing, the thumbnail maker and the display's decoding run on it. Whatever the bytes,
// nothing may trap or overflow.
#include "catalogue/FolderListing.h"
#include "catalogue/ThumbMaker.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "imaging/Metafile.h"
#include "imaging/PictureDecoder.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>

using namespace lumo;

namespace {

const char* ExtensionFor(const QByteArray& b) {
    if (b.startsWith("\xFF\xD8"))
        return ".jpg";
    if (b.startsWith("BM"))
        return ".bmp";
    if (b.startsWith("GIF"))
        return ".gif";
    if (b.startsWith("\x89PNG"))
        return ".png";
    if (b.startsWith(QByteArray("\0\0\1\0", 4)))
        return ".ico";
    if (b.startsWith("\xD7\xCD\xC6\x9A") || b.startsWith(QByteArray("\1\0\x09\0", 4)))
        return ".wmf";
    if (b.mid(40, 4) == " EMF")
        return ".emf";
    static const char* const any[] = {".jpg", ".bmp", ".gif", ".png", ".ico", ".wmf", ".emf"};
    return any[b.size() % std::size(any)];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Text thumbnails for broken pictures draw with fonts.
    static int argc = 1;
    static char name[] = "fuzz_picturefile";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    static TScopedScriptedMsgBox quiet;
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString type = QString::fromLatin1(ExtensionFor(bytes));
    const QString path = dir.filePath(QStringLiteral("p") + type);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(bytes);
    }
    if (type == u".wmf" || type == u".emf") {
        // Measuring and drawing run in the helper program; the program itself reads only
        // the header.
        MetafileHeaderSize(bytes.left(128));
        return 0;
    }
    GetPictureSize(path);
    if (type == u".jpg") {
        for (int denom : {1, 8}) {
            try {
                DecodeJpeg(bytes, denom);
            } catch (const std::exception&) {
            }
        }
    }
    DecodePictureForDisplay(path, TDisplayDecodeOptions());
    // The fitted view's reduced decode picks its scale from the header's sizes.
    TDisplayDecodeOptions fitted;
    fitted.fitInto = QSize(300, 200);
    DecodeForDisplay(path, fitted);
    try {
        MakeThumb(path, 100, true);
    } catch (const std::exception&) {
    }
    return 0;
}
