#pragma once

#include <QString>

namespace lumo {

class TAlbumTree;
class TAlbumNode;

// How an album is exported.
struct TAlbumExportOptions {
    // (b): the album file of the album and its sub-albums beside the pictures, each picture
    // at its place relative to the base folder. Otherwise (a): all pictures into the target.
    bool structured = false;
    // (a) only: the pictures of the sub-albums too.
    bool withSubAlbums = false;
};

// What the export dialog was told: the target folder and how.
struct TAlbumExportRequest {
    QString target;
    TAlbumExportOptions options;
};

// How an export ended, and what the user is told: "n Bilder kopiert.", or why nothing was
// copied. An empty notice tells nothing.
struct TAlbumExportOutcome {
    enum TEnd { Copied, InsideBaseFolder, EmptyAlbum, NoTargetFolder };
    TEnd end = Copied;
    int count = 0;
    QString notice;
};

// The file name made of an album's name for its exported album file (without ".hal"):
// blanks, "-", digits, ASCII letters, backslashes and the German umlauts and "ß" stay, ":"
// becomes an apostrophe, anything else one "_" for a run; it ends once longer than 20
// characters; an empty name becomes "new".
QString SafeAlbumFileName(const QString& albumName);

// The question before copying into a target folder that holds something already; true when
// the export may go on.
bool ConfirmExportTarget(const QString& target);

// Copies the pictures of `album` into the folder `target` with the copy service (compare,
// asking when a target is newer or differs in size at the same time). Structured: refused
// for a target inside the base folder; writes the album file of the album and its
// sub-albums first, and counts every picture of it. Flat: counts the pictures copied or
// skipped as identical or by the user's answer; a name that two pictures share is copied
// once more over the first one only as the copy service decides. Throws ELumoError when the
// album file or a folder cannot be written.
TAlbumExportOutcome ExportAlbum(TAlbumTree& tree, const TAlbumNode& album, const QString& target,
                                const TAlbumExportOptions& options);

} // namespace lumo
