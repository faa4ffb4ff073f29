#pragma once

#include "settings/Ini.h"

namespace lumo {

// A folder's metadata cache "ExifCol.txt": one section "P_" + file name per picture with
// the lines of ReadPictureMetadataLines. A folder on a medium that cannot be written keeps
// its cache at the mirror path. Saving never fails: a cache that cannot be written is
// simply built again next time.
class TExifCollection : public TIni {
public:
    // `onEncodingError` (empty: the standard message) hears of lines that did not decode; a
    // check on a worker thread passes its own, since a worker shows no messages.
    explicit TExifCollection(const QString& folder, TEncodingErrorHandler onEncodingError = {});
    ~TExifCollection() override;

    static QString FileNameFor(const QString& folder);
    static QString SectionFor(const QString& pictureName) { return QStringLiteral("P_") + pictureName; }

    void SaveToFile(const QString& fn, std::optional<TIniEncoding> encoding = std::nullopt) override;
    // Replaces a picture's lines; marks the cache modified only when they changed.
    void PutEntry(const QString& pictureName, const QStringList& lines);
    bool RemoveEntry(const QString& pictureName);
};

} // namespace lumo
