// brimlo-tool albums: shows what an album file holds, as the program reads it.
#include "albums/AlbumTree.h"
#include "common/FileNames.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"

#include <QDir>
#include <QFileInfo>

namespace lumo::tool {

namespace {

int RunAlbums(const QStringList& raw) {
    const TToolArgs args(raw, {}, {QStringLiteral("pictures")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().size() != 1)
        return UsageError(QStringLiteral("Genau eine Albumdatei erwartet."));
    const QString file = QDir::fromNativeSeparators(QFileInfo(args.positional().front()).absoluteFilePath());
    if (!QFileInfo(file).isFile()) {
        PrintError(QStringLiteral("Die Albumdatei \"%1\" gibt es nicht.").arg(args.positional().front()));
        return kExitFailed;
    }
    TAlbumTree tree;
    try {
        tree.LoadFromFile(file);
    } catch (const EAlbumError& e) {
        PrintError(e.Message());
        return kExitFailed;
    }
    const bool pictures = args.flag(QStringLiteral("pictures"));
    tree.ForEach([pictures](TAlbumNode& album) {
        PrintLine(QString(2 * album.Level(), u' ') + album.Text() +
                  QStringLiteral(" (%1)").arg(album.PictureCount()));
        if (pictures && album.FileList())
            for (const QString& fn : album.FileList()->Items())
                PrintLine(NativePath(fn));
    });
    return kExitOk;
}

} // namespace

std::vector<TToolCommand> AlbumCommands() {
    return {
        {QStringLiteral("albums"), QStringLiteral("albums [--pictures] ALBUMDATEI"),
         QStringLiteral(
             "zeigt die Alben einer Albumdatei (ihr Ordner ist der Basisordner) als Baum mit der Zahl "
             "ihrer Bilder; mit --pictures auch die Bilder jedes Albums als volle Pfade"),
         RunAlbums},
    };
}

} // namespace lumo::tool
