// brimlo-tool eval: try a condition on one record before searching a collection.
#include "albums/AlbumTree.h"
#include "catalogue/PicList.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBoxScripted.h"
#include "common/PictureFiles.h"
#include "metadata/MetadataCache.h"
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "search/PictureSearch.h"
#include "search/SectEU.h"
#include "settings/IniSection.h"
#include "tool/ToolAlbums.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace lumo::tool {

namespace {

constexpr int kExitEvaluation = 3;

int RunEval(const QStringList& raw) {
    const TToolArgs args(raw, {QStringLiteral("name")}, {});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().isEmpty())
        return UsageError(QStringLiteral("Keine Bedingung angegeben."));
    const QString condition = args.positional().front();
    TIniSection record;
    record.SetKWSectionLines(args.positional().mid(1));
    TCompiledCondition compiled = CompileCondition(condition, PictureSearchEnvironment());
    if (!compiled.root) {
        PrintError(compiled.error.isEmpty() ? QStringLiteral("Die Bedingung ist leer.") : compiled.error);
        return kExitUsage;
    }
    PrintLine(compiled.correctedString);
    TSectEU sect;
    sect.SetName(args.value(QStringLiteral("name")).value_or(QString()));
    sect.setSection(&record);
    try {
        compiled.root->evaluate(sect);
        PrintLine(compiled.root->boolValue() ? QStringLiteral("true") : QStringLiteral("false"));
    } catch (const ELumoError& e) {
        PrintError(e.Message());
        return kExitEvaluation;
    }
    return kExitOk;
}

int RunCache(const QStringList& raw) {
    const TToolArgs args(raw, {}, {QStringLiteral("recursive")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().size() != 1)
        return UsageError(QStringLiteral("Genau ein Ordner erwartet."));
    const QString top = IncludeTrailingSeparator(QDir(args.positional().front()).absolutePath());
    if (!QDir(top).exists()) {
        PrintError(QStringLiteral("Den Ordner \"%1\" gibt es nicht.").arg(args.positional().front()));
        return kExitFailed;
    }
    QStringList folders = {top};
    if (args.flag(QStringLiteral("recursive")))
        folders << SubfoldersDepthFirst(top, true);
    int status = kExitOk;
    for (const QString& folder : folders) {
        PrintLine(NativePath(folder));
        try {
            CheckFolderCache(folder, nullptr, [&status](const QString& path, const QString& message) {
                PrintError(message.contains(path) ? message
                                                  : NativePath(path) + QStringLiteral(": ") + message);
                status = kExitFailed;
            });
        } catch (const ELumoError& e) {
            PrintError(e.Message());
            status = kExitFailed;
        }
    }
    return status;
}

// The candidates of a search in an album, as the window's album view lists them: the
// album's pictures by "ShowSubAlb" (`--show-sub`), in the picture list's order.
std::optional<QStringList> AlbumCandidates(const TToolArgs& args) {
    TAlbumTree tree;
    if (!LoadAlbumFileArg(args.positional().front(), tree))
        return std::nullopt;
    TAlbumNode* album = AlbumArg(tree, *args.value(QStringLiteral("album")));
    if (!album)
        return std::nullopt;
    const int showSubAlb = args.value(QStringLiteral("show-sub")).value_or(QStringLiteral("0")).toInt();
    TPicList list;
    list.AddFiles(AlbumPicturesToShow(*album, showSubAlb), QString());
    list.SortNow();
    QStringList candidates;
    for (int i = 0; i < list.Count(); ++i)
        candidates << list.Pictures(i).FFileName;
    return candidates;
}

int RunSearch(const QStringList& raw) {
    const TToolArgs args(raw,
                         {QStringLiteral("text"), QStringLiteral("fields"), QStringLiteral("min-rating"),
                          QStringLiteral("album"), QStringLiteral("show-sub")},
                         {QStringLiteral("ignore-case")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    const bool inAlbum = args.value(QStringLiteral("album")).has_value();
    const QString showSub = args.value(QStringLiteral("show-sub")).value_or(QStringLiteral("0"));
    if (showSub != QStringLiteral("0") && showSub != QStringLiteral("1") && showSub != QStringLiteral("2"))
        return UsageError(QStringLiteral("--show-sub erwartet 0, 1 oder 2."));
    QString condition;
    const auto text = args.value(QStringLiteral("text"));
    if (text) {
        if (args.positional().size() != 1)
            return UsageError(
                QStringLiteral("Aufruf: search ORDNER --text T [--fields AUSDRUCK] [--ignore-case] "
                               "[--min-rating N] | search ALBUMDATEI --album NAME --text T …"));
        bool ok = true;
        const int minRating =
            args.value(QStringLiteral("min-rating")).value_or(QStringLiteral("0")).toInt(&ok);
        if (!ok || minRating < 0 || minRating > 5)
            return UsageError(QStringLiteral("--min-rating erwartet 0 bis 5."));
        condition =
            BuildSearchCondition(*text, args.value(QStringLiteral("fields")).value_or(QStringLiteral("__")),
                                 args.flag(QStringLiteral("ignore-case")), minRating);
    } else {
        if (args.positional().size() != 2)
            return UsageError(
                QStringLiteral("Aufruf: search ORDNER BEDINGUNG | search ALBUMDATEI --album NAME "
                               "BEDINGUNG"));
        condition = args.positional()[1];
    }
    QString folder;
    QStringList result;
    if (inAlbum) {
        const auto candidates = AlbumCandidates(args);
        if (!candidates)
            return kExitFailed;
        result = *candidates;
    } else {
        folder = QDir(args.positional().front()).absolutePath();
        if (!QDir(folder).exists()) {
            PrintError(QStringLiteral("Den Ordner \"%1\" gibt es nicht.").arg(args.positional().front()));
            return kExitFailed;
        }
    }
    // A condition that does not compile is reported by the search as a message.
    TScopedScriptedMsgBox messages;
    try {
        if (!FindPicturesByCondition(condition, result, folder)) {
            const QString error = messages->Texts().value(0);
            PrintError(error.isEmpty() ? QStringLiteral("Die Bedingung ist leer.") : error);
            return kExitUsage;
        }
    } catch (const ELumoError& e) {
        PrintError(e.Message());
        return kExitFailed;
    }
    for (const QString& path : result)
        if (QFileInfo::exists(path))
            PrintLine(NativePath(path));
    return kExitOk;
}

} // namespace

std::vector<TToolCommand> SearchCommands() {
    return {
        {QStringLiteral("eval"), QStringLiteral("eval BEDINGUNG [--name NAME] [SCHLÜSSEL=WERT…]"),
         QStringLiteral(
             "übersetzt eine Suchbedingung, gibt ihre Normalform aus und wertet sie für einen Datensatz "
             "aus (true/false); Fehler beim Übersetzen: Rückgabewert 2, beim Auswerten: 3"),
         RunEval},
        {QStringLiteral("cache"), QStringLiteral("cache ORDNER [--recursive]"),
         QStringLiteral("bringt den Metadaten-Cache (ExifCol.txt) des Ordners auf den neuesten Stand, mit "
                        "--recursive auch den aller Unterordner"),
         RunCache},
        {QStringLiteral("search"),
         QStringLiteral(
             "search ORDNER BEDINGUNG | search ORDNER --text T [--fields AUSDRUCK] [--ignore-case] "
             "[--min-rating N] | search ALBUMDATEI --album NAME [--show-sub 0|1|2] (BEDINGUNG | --text "
             "T …)"),
         QStringLiteral(
             "gibt die Bilder des Ordners und seiner Unterordner aus, die die Bedingung erfüllen; mit "
             "--album die Bilder des Albums (Pfad wie Urlaub\\2017 oder eindeutiger Name), die sie "
             "erfüllen, mit vollem Pfad als Datensatzname wie in der Albumansicht"),
         RunSearch},
    };
}

} // namespace lumo::tool
