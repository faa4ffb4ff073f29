#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <functional>

namespace lumo {

// The temporary files of the program: every rewrite and every copy is written to a file
// beside its target and renamed over it only when complete. They all carry one name
// pattern, "." + the target's name + "." + six random letters or digits + ".lumo-tmp"
// (hidden, and the target's name shortened when the whole would be too long), so that
// what a crash or a kill leaves behind is recognised and removed the next time the program
// works in that folder.

// Whether a file name (without folder) has the pattern of our temporary files.
bool IsTemporaryFileName(const QString& fileName);

// Puts what was written into an open file onto the disk; installed by the program with the
// platform's service (the default only empties Qt's buffers). False on failure, with the
// error number left in errno.
void SetDiskFlush(std::function<bool(QFileDevice&)> flush);

// A temporary file beside `target`, created new (never an existing one) and open for
// writing without buffering. While it exists it counts as open by this process, so the
// clean-up leaves it alone. It is removed when destroyed, unless Commit renamed it over
// its target.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const QString& target);
    ~TTemporaryFile();
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    // False when it could not be created; ErrorText then tells why.
    bool IsOpen() const { return FFile.isOpen(); }
    QFile& File() { return FFile; }
    const QString& Target() const { return FTarget; }
    // The German reason of the last failure (creating, or committing).
    const QString& ErrorText() const { return FErrorText; }
    // Records the reason of a failed write: the text of `errorNumber`, else of the file's
    // own error. Returns false, for `return temp.Failed(...)`.
    bool Failed(int errorNumber);

    // Puts the data on the disk, closes the file and renames it over the target in one
    // step. False on failure: the target is untouched, the temporary file is removed when
    // this object goes, and ErrorText tells why.
    bool Commit();

private:
    QString FTarget;
    QFile FFile;
    QString FErrorText;
    bool FCreated = false;
    bool FCommitted = false;
};

// The moment this run of the program began.
QDateTime RunStart();

// Removes the temporary files of ours in `folder` (not its subfolders) that this process
// does not have open and that were last written or changed before `olderThan`: what a
// crash or a kill of an earlier run left. Returns how many were removed; a file that cannot
// be removed is left.
int RemoveTemporaryLeftovers(const QString& folder, const QDateTime& olderThan);
// The same with the start of this run, done once per folder and run: called whenever the
// program works in a folder (shows it, copies or imports into it, stores a file there).
void RemoveTemporaryLeftoversOnce(const QString& folder);

} // namespace lumo
