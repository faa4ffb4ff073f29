// brimlo-tool scan: scanning into a folder through SANE, as the main window's "Bild scannen".
#include "common/Errors.h"
#include "common/FileNames.h"
#include "scan/DibBitmap.h"
#include "scan/SaneDsm.h"
#include "scan/ScanSaver.h"
#include "scan/Twain.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"

#include <QDir>
#include <QFileInfo>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace lumo::tool {

namespace {

// The source's messages, handed from its scanning thread to this one.
class TMessageQueue {
public:
    void Post(const TScanMessage& message) {
        std::lock_guard lock(FMutex);
        FQueue.push_back(message);
        FArrived.notify_all();
    }
    TScanMessage Next() {
        std::unique_lock lock(FMutex);
        FArrived.wait(lock, [this] { return !FQueue.empty(); });
        TScanMessage m = FQueue.front();
        FQueue.pop_front();
        return m;
    }

private:
    std::mutex FMutex;
    std::condition_variable FArrived;
    std::deque<TScanMessage> FQueue;
};

int ListDevices() {
    try {
        TSaneDsm sane(nullptr);
        for (const TScanDevice& d : sane.Devices())
            PrintLine(d.name + u'\t' + d.ProductName());
    } catch (const ELumoError& e) {
        PrintError(e.Message());
        return kExitFailed;
    }
    return kExitOk;
}

int RunScan(const QStringList& raw) {
    const TToolArgs args(raw,
                         {QStringLiteral("device"), QStringLiteral("date"), QStringLiteral("quality"),
                          QStringLiteral("settings")},
                         {QStringLiteral("list"), QStringLiteral("presets")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.flag(QStringLiteral("list")))
        return args.positional().isEmpty() ? ListDevices()
                                           : UsageError(QStringLiteral("--list erwartet keinen Ordner."));
    if (args.positional().size() != 1)
        return UsageError(QStringLiteral("Genau ein Zielordner erwartet."));
    const QString folder = QDir::fromNativeSeparators(args.positional().front());
    if (!QFileInfo(folder).isDir()) {
        PrintError(QStringLiteral("Den Ordner \"%1\" gibt es nicht.").arg(NativePath(folder)));
        return kExitFailed;
    }
    QDate date = QDate::currentDate();
    if (const auto d = args.value(QStringLiteral("date"))) {
        date = QDate::fromString(*d, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            return UsageError(QStringLiteral("--date erwartet ein Datum der Form JJJJ-MM-TT."));
    }
    const std::optional<int> jpegQuality = args.jpegQuality();
    if (!jpegQuality)
        return UsageError(QString::fromUtf8(kQualityUsage));
    const int quality = *jpegQuality;
    // The preset texts come from a settings file, as the window's "mit Exif-Texten ".
    const bool presets = args.flag(QStringLiteral("presets"));
    if (presets) {
        QString file = args.value(QStringLiteral("settings")).value_or(QString());
        try {
            if (file.isEmpty())
                file = LocateSettingsFile(QStringLiteral("brimlo"));
        } catch (const ELumoError& e) {
            PrintError(e.Message());
            return kExitFailed;
        }
        if (!QFileInfo(file).isFile()) {
            PrintError(QStringLiteral("Die Einstellungsdatei \"%1\" mit den Vorgabetexten gibt es nicht.")
                           .arg(NativePath(file)));
            return kExitFailed;
        }
        SetSettings(std::make_unique<TUserSettingsFile>(file));
    }

    TMessageQueue queue;
    TSaneDsm* sane = nullptr;
    int owner = 0;
    TTwain twain(&owner, [&] {
        auto manager = std::make_unique<TSaneDsm>([&queue](const TScanMessage& m) { queue.Post(m); });
        sane = manager.get();
        if (const auto device = args.value(QStringLiteral("device")))
            manager->SetDefaultDevice(*device);
        return manager;
    });
    int status = kExitOk;
    QStringList written;
    twain.SetOnNotify([&](TTwain& t) {
        if (!t.Success() || !t.Bitmap()) {
            if (!t.Error().isEmpty())
                PrintError(t.Error());
            status = kExitFailed;
            return;
        }
        try {
            TScanSaveRequest request;
            request.folder = folder;
            request.date = date;
            request.now = QDateTime::currentDateTime();
            request.model = QString::fromUtf8(t.SourceID().ProductName);
            request.withPresets = presets;
            const QImage picture = DibToBitmap32(*t.Bitmap());
            t.FreeBitmap();
            TScanSaver saver([quality] { return std::optional<int>(quality); });
            QStringList notes;
            if (const auto path = saver.Save(picture, request, &notes))
                written << *path;
            for (const QString& note : notes)
                PrintError(note);
        } catch (const ELumoError& e) {
            PrintError(e.Message());
            status = kExitFailed;
        }
    });
    if (!twain.AcquireImage()) {
        PrintError(twain.Error());
        return kExitFailed;
    }
    while (twain.Status() > 2) {
        TScanMessage message = queue.Next();
        twain.MessageHandler(&message);
    }
    for (const QString& path : written)
        PrintLine(NativePath(path));
    return written.isEmpty() ? kExitFailed : status;
}

} // namespace

std::vector<TToolCommand> ScanCommands() {
    return {
        {QStringLiteral("scan"),
         QStringLiteral("scan --list | scan [--device NAME] [--date JJJJ-MM-TT] [--quality 1..100] "
                        "[--presets [--settings DATEI]] ORDNER"),
         QStringLiteral(
             "listet die Scanner (SANE-Gerätename und Bezeichnung) oder scannt ein Bild in den Ordner: "
             "Name nach dem Datum (JJJJMMTT.jpg, dann JJJJMMTT_00.jpg …), Kameramodell = Scanner, "
             "Digitalisierungszeit = jetzt, Aufnahmedatum = das Datum um 0 Uhr, mit --presets die "
             "Vorgabetexte; gibt den Pfad der neuen Datei aus"),
         RunScan},
    };
}

} // namespace lumo::tool
