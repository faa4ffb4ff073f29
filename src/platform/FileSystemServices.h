#pragma once

#include <QFileDevice>
#include <QString>
#include <memory>

namespace lumo {

// What the file commands need of the file system beyond Qt's portable calls. The program
// uses one global instance; a test installs its own to play another file system.
class TFileSystemServices {
public:
    virtual ~TFileSystemServices();

    // Moves a file into the user's trash (the freedesktop trash; the XDG data folder is made
    // first when it is missing). False when the file is still in its place; `error` then
    // tells the system's reason.
    virtual bool MoveToTrash(const QString& path, QString* error = nullptr);
    // Renames a file in one step, never copying: fails across file systems. Without
    // `replace` an existing target is never touched (a change of letter case only, on a file
    // system that ignores case, is still done); with it the target is replaced atomically.
    virtual bool RenameFile(const QString& from, const QString& to, bool replace, int* errorNumber = nullptr);
    // Creates one folder (its parent must exist); the system's error number on failure.
    virtual bool MakeFolder(const QString& path, int* errorNumber = nullptr);
    // Whether two existing paths lie on the same file system (the same device).
    virtual bool SameFileSystem(const QString& a, const QString& b);
    // Whether two paths name the same existing file or folder (also through links).
    virtual bool SameFile(const QString& a, const QString& b);
    // Whether the file system holding the existing `path` finds names in any letter case.
    virtual bool IgnoresCase(const QString& path);
    // Puts what was written into an open file onto the disk (not only into the system's
    // cache), so that a copy replacing another survives a power cut. False on failure.
    virtual bool FlushToDisk(QFileDevice& file);
};

TFileSystemServices& FileSystem();
// Installs a service and returns the one it replaces.
std::unique_ptr<TFileSystemServices> SetFileSystem(std::unique_ptr<TFileSystemServices> services);

} // namespace lumo
