#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

namespace lumo {

// The keyword list files in the album folder: "keywords.txt", which the keyword picker
// offers, and "subjects.txt". Both are UTF-8 with byte-order mark, one entry per CR LF line,
// sorted ignoring letter case, each entry once (the spelling met first is kept).
QString KeywordListPath(const QString& albumFolder);
QString SubjectListPath(const QString& albumFolder);

// The lines of "keywords.txt"; nothing when the file does not exist or cannot be read.
std::optional<QStringList> ReadKeywordList(const QString& albumFolder);

// A picture's keywords value split at ";" (one blank after a ";" skipped, empty parts
// dropped).
QStringList SplitKeywords(const QString& value);
// Sorted ignoring letter case (German collation), each entry once ignoring letter case,
// in the spelling met first.
QStringList KeywordSet(const QStringList& values);
// The file's bytes: byte-order mark, UTF-8, CR LF after every line.
QByteArray EncodeKeywordFile(const QStringList& lines);

// "Keywords zusammenstellen": the metadata caches of the album folder and all its
// subfolders (a missing one is built and saved) give the keyword set and the subject set,
// written to the two files. `onFolder` hears each folder before it is read. Throws
// ELumoError when a file cannot be written.
void CollectKeywordLists(const QString& albumFolder,
                         const std::function<void(const QString& folder)>& onFolder);

} // namespace lumo
