#include "platform/RemovableMedia.h"

#include "common/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace lumo {

namespace {

std::unique_ptr<TRemovableMedia>& Global() {
    static std::unique_ptr<TRemovableMedia> media = std::make_unique<TRemovableMedia>();
    return media;
}

QString GvfsRoot() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QString() : IncludeTrailingSeparator(runtime) + QStringLiteral("gvfs/");
}

} // namespace

TRemovableMedia::~TRemovableMedia() = default;

QStringList TRemovableMedia::MountRoots() const {
    QStringList roots;
    const QString user = qEnvironmentVariable("USER");
    if (!user.isEmpty()) {
        roots << QStringLiteral("/media/") + user + u'/';
        roots << QStringLiteral("/run/media/") + user + u'/';
    }
    if (const QString gvfs = GvfsRoot(); !gvfs.isEmpty())
        roots << gvfs;
    QStringList existing;
    for (const QString& r : roots)
        if (QFileInfo(r).isDir())
            existing << r;
    return existing;
}

bool TRemovableMedia::IsMounted(const QString& folder) const {
    const QString gvfs = GvfsRoot();
    if (!gvfs.isEmpty() && PathStartsWith(folder, gvfs))
        return true;
    // A mount point is the root of its own file system.
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.isReady() &&
           IncludeTrailingSeparator(storage.rootPath()) == IncludeTrailingSeparator(folder);
}

QString TRemovableMedia::FirstMounted() const {
    for (const QString& root : MountRoots()) {
        QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        SortNamesForDisplay(names);
        for (const QString& name : names) {
            const QString folder = IncludeTrailingSeparator(root) + name + u'/';
            if (IsMounted(folder))
                return folder;
        }
    }
    return {};
}

TRemovableMedia& RemovableMedia() {
    return *Global();
}

std::unique_ptr<TRemovableMedia> SetRemovableMedia(std::unique_ptr<TRemovableMedia> media) {
    auto previous = std::move(Global());
    Global() = std::move(media);
    return previous;
}

} // namespace lumo
