#include "platform/RemovableMedia.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// The desktop's mount folders inside a temporary folder; the folders named in `mounted`
// count as mounted media.
class TPlayedMedia : public TRemovableMedia {
public:
    QStringList roots;
    QStringList mounted;
    QStringList MountRoots() const override { return roots; }
    bool IsMounted(const QString& folder) const override { return mounted.contains(folder); }
};

} // namespace

TEST(RemovableMedia, TheFirstMountedMediumInTheOrderOfTheRootsAndNames) {
    QTemporaryDir dir;
    const QString media = dir.path() + QStringLiteral("/media/user/");
    const QString gvfs = dir.path() + QStringLiteral("/run/gvfs/");
    for (const char* f : {"/media/user/leftover", "/media/user/SD_CARD", "/media/user/b_stick",
                          "/run/gvfs/gphoto2:host=Canon"})
        QDir().mkpath(dir.path() + QString::fromUtf8(f));
    TPlayedMedia m;
    m.roots = {media, gvfs};
    EXPECT_EQ(m.FirstMounted(), QString()) << "empty folders a medium left behind do not count";
    m.mounted = {gvfs + QStringLiteral("gphoto2:host=Canon/")};
    EXPECT_EQ(m.FirstMounted(), gvfs + QStringLiteral("gphoto2:host=Canon/")) << "a camera through gvfs";
    m.mounted << media + QStringLiteral("SD_CARD/") << media + QStringLiteral("b_stick/");
    EXPECT_EQ(m.FirstMounted(), media + QStringLiteral("b_stick/"))
        << "the /media root first, names ignoring case";
    m.roots.clear();
    EXPECT_EQ(m.FirstMounted(), QString());
}

TEST(RemovableMedia, TheDesktopRootsComeFromTheUserAndTheRuntimeFolder) {
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + QStringLiteral("/gvfs/mtp:host=phone"));
    const TScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().toUtf8());
    const TScopedEnv user("USER", "nobody-with-such-a-name");
    const TRemovableMedia media;
    EXPECT_EQ(media.MountRoots(), QStringList{dir.path() + QStringLiteral("/gvfs/")})
        << "missing roots are left out";
    EXPECT_EQ(media.FirstMounted(), dir.path() + QStringLiteral("/gvfs/mtp:host=phone/"))
        << "every entry below gvfs is a mount";
    EXPECT_FALSE(media.IsMounted(dir.path() + u'/')) << "an ordinary folder is no mount point";
    EXPECT_TRUE(media.IsMounted(QStringLiteral("/"))) << "the root is one";
}
