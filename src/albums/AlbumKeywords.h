#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace lumo {

class TAlbumTree;

// What writing the album names into one picture's keywords came to ("A→E").
enum TAlbumKeywordsCode {
    ak_Done = 0,      // written, or nothing to do
    ak_WrongType = 2, // in albums, but the picture type keeps no keywords
    ak_No = 3,        // the user kept the picture's own keywords
    ak_Cancel = 4,    // the user ended the whole run
};

struct TAlbumKeywordsResult {
    bool stored = false; // the picture file was written
    TAlbumKeywordsCode code = ak_Done;
    QStringList notes; // what the writer gave up so that the texts fit
};

// The keywords the albums give a picture: the own names of the albums holding it, in tree
// order, without empty names and names beginning with "_", joined by "; ".
QString AlbumKeywordsFor(const TAlbumTree& tree, const QString& path);

// Writes AlbumKeywordsFor into the picture's keywords (StoreAlbumKeywords). Keywords equal
// to them are left alone; other keywords are replaced only after the user agreed, and
// `beforeQuestion` runs first (the window shows the picture then). Only JPEG pictures keep
// keywords here. Problems reading or writing the file throw ELumoError.
TAlbumKeywordsResult StoreAlbumKeywords(const TAlbumTree& tree, const QString& path,
                                        const std::function<void()>& beforeQuestion = {});

// The notice for a picture whose type keeps no keywords.
QString AlbumKeywordsWrongTypeNotice(const QString& path);

} // namespace lumo
