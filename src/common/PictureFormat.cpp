#include "common/PictureFormat.h"

namespace lumo {

QString UpperExtension(const QString& fileName) {
    // Only the last path component counts: "a.b/c" has no extension.
    const qsizetype sep = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < sep)
        return {};
    return fileName.mid(dot).toUpper();
}

TPictureFormat GetPictType(const QString& fileName) {
    const QString ext = UpperExtension(fileName);
    if (ext == u".JPG" || ext == u".JPEG")
        return pf_jpg;
    if (ext == u".BMP")
        return pf_bmp;
    if (ext == u".GIF")
        return pf_gif;
    if (ext == u".WMF" || ext == u".EMF")
        return pf_emf;
    if (ext == u".ICO")
        return pf_ico;
    if (ext == u".PNG")
        return pf_png;
    return pf_other;
}

} // namespace lumo
