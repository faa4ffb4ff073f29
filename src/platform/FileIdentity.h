#pragma once

#include <QString>
#include <QtGlobal>

namespace lumo {

// Which file a name stands for and which version of it: size, modification time to the
// nanosecond, device and file number (inode). Taken when a picture is read and compared
// before it is written over: a file replaced from outside (a new file under the old name) or
// rewritten in place differs, even within the same second and at the same size.
struct TFileIdentity {
    qint64 size = -1;       // -1: the file is missing
    qint64 modifiedNs = -1; // nanoseconds since the epoch
    quint64 device = 0;
    quint64 inode = 0;

    bool Exists() const { return size >= 0; }
    bool operator==(const TFileIdentity&) const = default;

    // The file as it is now; a missing or unreadable file gives the empty identity.
    static TFileIdentity Of(const QString& path);
    // Whether two names stand for one existing file (the same name, a link, or, on a file
    // system that ignores letter case, another spelling); names differing only in letter
    // case on one that does not are two files.
    static bool SameFile(const QString& a, const QString& b);
};

} // namespace lumo
