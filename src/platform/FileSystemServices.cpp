#include "platform/FileSystemServices.h"

#include "common/FileNames.h"
#include "common/TemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace lumo {

namespace {

std::unique_ptr<TFileSystemServices>& Global() {
    static std::unique_ptr<TFileSystemServices> services = std::make_unique<TFileSystemServices>();
    return services;
}

// Every program that uses these services puts its temporary files on the disk through them
// before they replace anything (the common library cannot reach the system's call itself).
const bool kDiskFlushInstalled = [] {
    SetDiskFlush([](QFileDevice& file) { return FileSystem().FlushToDisk(file); });
    return true;
}();

std::optional<struct stat> Stat(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

// The name with the letter case of its last letter-bearing component swapped, or empty
// when no component has a letter that changes.
QString OtherCase(const QString& path) {
    QString p = ExcludeTrailingSeparator(QDir::fromNativeSeparators(path));
    for (qsizetype end = p.size(); end > 0;) {
        const qsizetype start = p.lastIndexOf(u'/', end - 1) + 1;
        bool changed = false;
        for (qsizetype i = start; i < end; ++i) {
            const QChar c = p[i];
            const QChar swapped = c.isUpper() ? c.toLower() : c.toUpper();
            if (swapped != c) {
                p[i] = swapped;
                changed = true;
            }
        }
        if (changed)
            return p;
        end = start - 1;
    }
    return {};
}

} // namespace

TFileSystemServices::~TFileSystemServices() = default;

bool TFileSystemServices::MoveToTrash(const QString& path, QString* error) {
    // Qt's freedesktop trash gives up when the XDG data folder does not exist yet.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty())
        QDir().mkpath(data);
    QFile file(path);
    if (file.moveToTrash())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool TFileSystemServices::RenameFile(const QString& from, const QString& to, bool replace, int* errorNumber) {
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    int result;
    if (replace || SameFile(from, to)) {
        // Replacing is atomic; a new letter case of the same file is no replacement.
        result = ::rename(a.constData(), b.constData());
    } else {
        result = ::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: look first.
            if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
                errno = EEXIST;
            } else {
                result = ::rename(a.constData(), b.constData());
            }
        }
    }
    if (result == 0)
        return true;
    if (errorNumber)
        *errorNumber = errno;
    return false;
}

bool TFileSystemServices::FlushToDisk(QFileDevice& file) {
    if (!file.flush())
        return false;
    return ::fsync(file.handle()) == 0;
}

bool TFileSystemServices::MakeFolder(const QString& path, int* errorNumber) {
    if (::mkdir(QFile::encodeName(ExcludeTrailingSeparator(path)).constData(), 0777) == 0)
        return true;
    if (errorNumber)
        *errorNumber = errno;
    return false;
}

bool TFileSystemServices::SameFileSystem(const QString& a, const QString& b) {
    const auto sa = Stat(a);
    const auto sb = Stat(b);
    return sa && sb && sa->st_dev == sb->st_dev;
}

bool TFileSystemServices::SameFile(const QString& a, const QString& b) {
    const auto sa = Stat(a);
    const auto sb = Stat(b);
    return sa && sb && sa->st_dev == sb->st_dev && sa->st_ino == sb->st_ino;
}

bool TFileSystemServices::IgnoresCase(const QString& path) {
    const QString other = OtherCase(path);
    return !other.isEmpty() && SameFile(path, other);
}

TFileSystemServices& FileSystem() {
    return *Global();
}

std::unique_ptr<TFileSystemServices> SetFileSystem(std::unique_ptr<TFileSystemServices> services) {
    std::swap(Global(), services);
    return services;
}

} // namespace lumo
