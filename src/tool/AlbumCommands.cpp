// brimlo-tool albums: shows what an album file holds, as the program reads it, and exports
// an album as the window's "Exportieren" does.
#include "albums/AlbumExport.h"
#include "albums/AlbumTree.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "tool/ToolAlbums.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"

#include <QDir>
#include <QFileInfo>

namespace lumo::tool {

bool LoadAlbumFileArg(const QString& arg, TAlbumTree& tree) {
    const QString file = QDir::fromNativeSeparators(QFileInfo(arg).absoluteFilePath());
    if (!QFileInfo(file).isFile()) {
        PrintError(QStringLiteral("Die Albumdatei \"%1\" gibt es nicht.").arg(arg));
        return false;
    }
    try {
        tree.LoadFromFile(file);
    } catch (const EAlbumError& e) {
        PrintError(e.Message());
        return false;
    }
    return true;
}

TAlbumNode* AlbumArg(const TAlbumTree& tree, const QString& name) {
    bool ambiguous = false;
    TAlbumNode* album = FindAlbum(tree, name, &ambiguous);
    if (!album)
        PrintError(ambiguous
                       ? QStringLiteral("Mehrere Alben heißen \"%1\"; bitte den Pfad des Albums angeben "
                                        "(z. B. Urlaub\\2017).")
                             .arg(name)
                       : QStringLiteral("Das Album \"%1\" gibt es in der Albumdatei nicht.").arg(name));
    return album;
}

namespace {

int RunExport(const QStringList& raw) {
    const TToolArgs args(raw, {}, {QStringLiteral("structure"), QStringLiteral("with-subalbums")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().size() != 4)
        return UsageError(QStringLiteral(
            "Aufruf: albums export ALBUMDATEI ALBUM ZIELORDNER [--structure] [--with-subalbums]"));
    TAlbumTree tree;
    if (!LoadAlbumFileArg(args.positional()[1], tree))
        return kExitFailed;
    TAlbumNode* album = AlbumArg(tree, args.positional()[2]);
    if (!album)
        return kExitFailed;
    TAlbumExportOptions options;
    options.structured = args.flag(QStringLiteral("structure"));
    options.withSubAlbums = args.flag(QStringLiteral("with-subalbums"));
    const QString target = QDir::fromNativeSeparators(QDir(args.positional()[3]).absolutePath());
    TAlbumExportOutcome outcome;
    try {
        outcome = ExportAlbum(tree, *album, target, options);
    } catch (const ELumoError& e) {
        PrintError(e.Message());
        return kExitFailed;
    }
    if (outcome.end != TAlbumExportOutcome::Copied) {
        PrintError(outcome.notice);
        return kExitFailed;
    }
    PrintLine(outcome.count == 1 ? QStringLiteral("1 Bild kopiert.")
                                 : QStringLiteral("%1 Bilder kopiert.").arg(outcome.count));
    return kExitOk;
}

int RunAlbums(const QStringList& raw) {
    if (!raw.isEmpty() && raw.front() == QStringLiteral("export"))
        return RunExport(raw);
    const TToolArgs args(raw, {}, {QStringLiteral("pictures")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().size() != 1)
        return UsageError(QStringLiteral("Genau eine Albumdatei erwartet."));
    TAlbumTree tree;
    if (!LoadAlbumFileArg(args.positional().front(), tree))
        return kExitFailed;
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
        {QStringLiteral("albums"),
         QStringLiteral(
             "albums [--pictures] ALBUMDATEI | albums export ALBUMDATEI ALBUM ZIELORDNER [--structure] "
             "[--with-subalbums]"),
         QStringLiteral(
             "zeigt die Alben einer Albumdatei (ihr Ordner ist der Basisordner) als Baum mit der Zahl "
             "ihrer Bilder; mit --pictures auch die Bilder jedes Albums als volle Pfade. export kopiert die "
             "Bilder eines Albums (Pfad wie Urlaub\\2017 oder eindeutiger Name) in den Zielordner, mit "
             "--with-subalbums auch die der Unteralben, mit --structure samt Ordnerstruktur und Albumdatei"),
         RunAlbums},
    };
}

} // namespace lumo::tool
