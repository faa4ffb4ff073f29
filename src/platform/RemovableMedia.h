#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace lumo {

// Where camera cards, USB sticks and phones appear on this desktop. A card reader or a
// camera in mass-storage mode is mounted by the desktop below /media/$USER (Debian, Ubuntu)
// or /run/media/$USER (Fedora and others); a camera speaking PTP or a phone speaking MTP is
// reached through a gvfs mount below $XDG_RUNTIME_DIR/gvfs. The program uses one global
// instance; a test installs its own to play other mounts.
class TRemovableMedia {
public:
    virtual ~TRemovableMedia();

    // The folders under which mounted media appear as subfolders, in the order they are
    // searched; folders that do not exist are left out.
    virtual QStringList MountRoots() const;
    // Whether a subfolder of a mount root is a medium mounted there (not an empty folder a
    // medium left behind). Entries below the gvfs root are always mounts.
    virtual bool IsMounted(const QString& folder) const;

    // The first mounted medium (with trailing separator): the mount roots in order, within
    // each the subfolders sorted by name; empty when none is mounted.
    QString FirstMounted() const;
};

TRemovableMedia& RemovableMedia();
// Installs a lookup and returns the one it replaces.
std::unique_ptr<TRemovableMedia> SetRemovableMedia(std::unique_ptr<TRemovableMedia> media);

} // namespace lumo
