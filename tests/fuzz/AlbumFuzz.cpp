// Fuzz target: the album file loader on arbitrary bytes. Whatever loads must save, and what
// was saved must load and save again to the same bytes.
#include "albums/AlbumTree.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using namespace lumo;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("Album.hal"));
    const QString first = dir.filePath(QStringLiteral("first.hal"));
    const QString second = dir.filePath(QStringLiteral("second.hal"));
    QFile::remove(first);
    QFile::remove(second);
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TAlbumTree tree;
    try {
        tree.LoadFromFile(input);
    } catch (const EAlbumError&) {
        return 0;
    }
    tree.ForEach([&tree](TAlbumNode& n) {
        if (n.FileList() && n.FileList()->Count() > 0) {
            const QString fn = (*n.FileList())[0];
            if (tree.InAnyAlbum(fn) == 0 || !tree.GetContainingAlbums(fn).contains(n.Path()))
                std::abort();
        }
    });
    if (tree.SaveTree(first) == 0)
        return 0;
    TAlbumTree again;
    again.LoadFromFile(first);
    again.SaveTree(second);
    if (ReadAll(first) != ReadAll(second))
        std::abort();
    return 0;
}
