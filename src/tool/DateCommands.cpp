// brimlo-tool redate, century: the date tools of the dialog "Datum setzen...".
#include "albums/AlbumTree.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "tool/ToolAlbums.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"
#include "workflows/RedateJob.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace lumo::tool {

namespace {

std::optional<TTimeSource> SourceArg(const QString& text) {
    static const char* const names[kTimeSourceCount] = {"exif-orig", "exif-digitized", "exif-datetime",
                                                        "file-date", "file-name",      "manual"};
    for (int i = 0; i < kTimeSourceCount; ++i)
        if (text == QLatin1String(names[i]))
            return TTimeSource(i);
    return std::nullopt;
}

std::optional<TTimevalues> TargetsArg(const QString& text) {
    TTimevalues targets = 0;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        if (p == QLatin1String("orig"))
            targets |= tv_DateTimeOriginal;
        else if (p == QLatin1String("digitized"))
            targets |= tv_DateTimeDigitized;
        else if (p == QLatin1String("datetime"))
            targets |= tv_DateTime;
        else if (p == QLatin1String("file-time"))
            targets |= tv_FileTime;
        else if (p == QLatin1String("file-name"))
            targets |= tv_FileName;
        else
            return std::nullopt;
    }
    return targets;
}

// "[-]D HH:MM[:SS]": days and time of day, "-" for earlier.
std::optional<TDateDifference> ShiftArg(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(-)?\s*(\d{1,3})\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QTime time(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt());
    if (!time.isValid())
        return std::nullopt;
    return TDateDifference{m.captured(2).toInt(), time, m.capturedLength(1) > 0};
}

QString Absolute(const QString& file) {
    return QDir::fromNativeSeparators(QFileInfo(file).absoluteFilePath());
}

// The albums of an album file follow renamed pictures; the file is saved at the end.
struct TToolAlbums {
    std::optional<TAlbumTree> tree;
    bool Load(const std::optional<QString>& file) {
        if (!file)
            return true;
        tree.emplace();
        return LoadAlbumFileArg(*file, *tree);
    }
    void Follow(const QString& from, const QString& to) {
        if (tree)
            tree->RenamePicture(from, to, false);
    }
    bool Save() {
        if (!tree || !tree->Modified())
            return true;
        try {
            return tree->SaveIfModified();
        } catch (const ELumoError& e) {
            PrintError(e.Message());
            return false;
        }
    }
};

int RunRedate(const QStringList& raw) {
    const TToolArgs args(raw,
                         {QStringLiteral("source"), QStringLiteral("date"), QStringLiteral("shift"),
                          QStringLiteral("set"), QStringLiteral("suffix"), QStringLiteral("albums")},
                         {});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().isEmpty())
        return UsageError(QStringLiteral("Keine Datei angegeben."));
    TRedateSettings s;
    const auto source = SourceArg(args.value(QStringLiteral("source")).value_or(QStringLiteral("exif-orig")));
    if (!source)
        return UsageError(QStringLiteral(
            "--source erwartet exif-orig, exif-digitized, exif-datetime, file-date, file-name oder manual."));
    s.choice.source = *source;
    if (const auto date = args.value(QStringLiteral("date"))) {
        const QDateTime d = QDateTime::fromString(date->trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!d.isValid() && !QDateTime::fromString(date->trimmed(), QStringLiteral("yyyy-MM-dd")).isValid())
            return UsageError(QStringLiteral("--date erwartet \"JJJJ-MM-TT HH:MM:SS\"."));
        s.choice.manual =
            d.isValid()
                ? WallClock(d)
                : WallClock(QDate::fromString(date->trimmed(), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    } else if (s.choice.source == ts_manuell) {
        return UsageError(QStringLiteral("--source manual braucht --date \"JJJJ-MM-TT HH:MM:SS\"."));
    }
    if (const auto shift = args.value(QStringLiteral("shift"))) {
        const auto diff = ShiftArg(*shift);
        if (!diff || diff->days > 999)
            return UsageError(QStringLiteral("--shift erwartet \"[-]TAGE HH:MM\" (Tage 0 bis 999)."));
        s.choice.relative = true;
        s.choice.diff = *diff;
    }
    const auto targets =
        TargetsArg(args.value(QStringLiteral("set")).value_or(QStringLiteral("orig,file-name")));
    if (!targets || *targets == 0)
        return UsageError(
            QStringLiteral("--set erwartet eine Liste aus orig, digitized, datetime, file-time, "
                           "file-name."));
    s.targets = *targets;
    s.suffix = args.value(QStringLiteral("suffix")).value_or(QString());

    TToolAlbums albums;
    if (!albums.Load(args.value(QStringLiteral("albums"))))
        return kExitFailed;
    bool renameFailed = false;
    const auto plain = TRedateJob::PlainRenamer([&renameFailed](const QString& text) {
        PrintError(text);
        renameFailed = true;
    });
    const TRedateJob job(s, [&](const QString& from, const QString& to) {
        if (!plain(from, to))
            return false;
        albums.Follow(from, to);
        return true;
    });
    QStringList files;
    for (const QString& f : args.positional())
        files << Absolute(f);
    const TRedateOutcome out = job.Run(files);
    for (const TRedateResult& r : out.results) {
        if (!r.date.isValid())
            PrintLine(NativePath(r.file) + QStringLiteral(": kein Datum"));
        else if (r.path != r.file)
            PrintLine(NativePath(r.file) + QStringLiteral(" → ") + NativePath(r.path) + QStringLiteral(" (") +
                      r.date.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + u')');
        else
            PrintLine(NativePath(r.file) + QStringLiteral(": ") +
                      r.date.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    }
    const bool albumsSaved = albums.Save();
    if (!albumsSaved)
        PrintError(QStringLiteral("Die Albumdatei konnte nicht gespeichert werden."));
    if (!out.error.isEmpty())
        PrintError(out.error);
    if (!out.failures.isEmpty())
        PrintError(FailureListText(out.failures).trimmed());
    return out.failures.isEmpty() && out.error.isEmpty() && !renameFailed && albumsSaved ? kExitOk
                                                                                         : kExitFailed;
}

int RunCentury(const QStringList& raw) {
    const TToolArgs args(raw, {QStringLiteral("albums")}, {});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().isEmpty())
        return UsageError(QStringLiteral("Keine Datei angegeben."));
    TToolAlbums albums;
    if (!albums.Load(args.value(QStringLiteral("albums"))))
        return kExitFailed;
    bool failed = false;
    const auto rename = TRedateJob::PlainRenamer([&failed](const QString& text) {
        PrintError(text);
        failed = true;
    });
    for (const QString& f : args.positional()) {
        const QString file = Absolute(f);
        const auto name = CenturyFileName(ExtractFileName(file));
        if (!name) {
            PrintLine(NativePath(file) + QStringLiteral(": unverändert"));
            continue;
        }
        const QString target = ExtractFilePath(file) + *name;
        if (rename(file, target)) {
            albums.Follow(file, target);
            PrintLine(NativePath(file) + QStringLiteral(" → ") + NativePath(target));
        }
    }
    if (!albums.Save()) {
        PrintError(QStringLiteral("Die Albumdatei konnte nicht gespeichert werden."));
        failed = true;
    }
    return failed ? kExitFailed : kExitOk;
}

} // namespace

std::vector<TToolCommand> DateCommands() {
    return {
        {QStringLiteral("redate"),
         QStringLiteral(
             "redate DATEI… [--source exif-orig|exif-digitized|exif-datetime|file-date|file-name|manual] "
             "[--date \"JJJJ-MM-TT HH:MM:SS\"] [--shift \"[-]T HH:MM\"] "
             "[--set orig,digitized,datetime,file-time,file-name] [--suffix TEXT] [--albums ALBUMDATEI]"),
         QStringLiteral(
             "setzt Exif-Daten, Dateizeit und Dateinamen nach einem Datum wie \"Datum setzen...\"; "
             "Fehler am Ende als Liste"),
         RunRedate},
        {QStringLiteral("century"), QStringLiteral("century DATEI… [--albums ALBUMDATEI]"),
         QStringLiteral("setzt \"20\" bzw. \"19\" vor Dateinamen, die nicht damit beginnen"), RunCentury},
    };
}

} // namespace lumo::tool
