#include "platform/XdgFileTypes.h"

#include "common/AtomicFile.h"
#include "common/QtMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

namespace lumo {

namespace {

constexpr int kXdgMimeTimeoutMs = 15000;

// Runs xdg-mime and gives its output, or nothing when it could not run or failed.
std::optional<QByteArray> RunXdgMime(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral("xdg-mime"), args);
    if (!process.waitForStarted(kXdgMimeTimeoutMs)) {
        qCWarning(lcLumo) << "xdg-mime could not be started:" << process.errorString();
        return std::nullopt;
    }
    if (!process.waitForFinished(kXdgMimeTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        qCWarning(lcLumo) << "xdg-mime did not finish:" << args;
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qCWarning(lcLumo).noquote() << "xdg-mime" << args.join(u' ') << "failed:"
                                    << QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

QString UserConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString UserDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// The user's lists of default programs: the one in the config folder, and the older place
// in the user's applications folder some desktops still write.
QStringList UserLists() {
    return {UserConfigFolder() + QStringLiteral("/mimeapps.list"),
            UserDataFolder() + QStringLiteral("/applications/mimeapps.list")};
}

// The programs a "mimeapps.list" line gives, when it is a line of the defaults for one of
// `types`.
std::optional<QList<QByteArray>> DefaultsLine(const QByteArray& trimmed, const QStringList& types, int* eq) {
    *eq = trimmed.indexOf('=');
    if (*eq <= 0 || !types.contains(QString::fromUtf8(trimmed.left(*eq).trimmed())))
        return std::nullopt;
    return trimmed.mid(*eq + 1).split(';');
}

// A path as one argument of an Exec line: as it is when it holds no character the line
// reserves (xdg-mime itself reads only unquoted paths), else quoted with the characters the
// quotes leave special escaped and then escaped once more as a desktop-entry string.
QString ExecArgument(const QString& path) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString escaped = path;
    escaped.replace(u'%', QStringLiteral("%%"));
    if (std::none_of(path.begin(), path.end(), [](QChar c) { return reserved.contains(c); }))
        return escaped;
    QString quoted;
    for (const QChar c : escaped) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + u'"';
}

} // namespace

TXdgFileTypes::TXdgFileTypes(QString desktopFile, QString programFile)
    : FDesktopFile(std::move(desktopFile)), FProgramFile(std::move(programFile)) {}

QStringList TXdgFileTypes::MediaTypes(const QString& extension) {
    const QString ext = extension.toLower();
    if (ext == u"jpg" || ext == u"jpeg")
        return {QStringLiteral("image/jpeg"), QStringLiteral("image/pjpeg")};
    if (ext == u"gif")
        return {QStringLiteral("image/gif")};
    if (ext == u"bmp")
        return {QStringLiteral("image/bmp"), QStringLiteral("image/x-bmp"), QStringLiteral("image/x-ms-bmp")};
    if (ext == u"png")
        return {QStringLiteral("image/png")};
    if (ext == u"emf")
        return {QStringLiteral("image/emf"), QStringLiteral("image/x-emf")};
    if (ext == u"wmf")
        return {QStringLiteral("image/wmf"), QStringLiteral("image/x-wmf")};
    return {};
}

bool TXdgFileTypes::IsRegistered(const QString& extension) {
    const QStringList types = MediaTypes(extension);
    if (types.isEmpty())
        return false;
    const QStringList lists = UserLists();
    const bool chosen = std::any_of(lists.begin(), lists.end(), [&](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && NamesDefault(file.readAll(), FDesktopFile, types.front());
    });
    if (!chosen)
        return false;
    const auto out = RunXdgMime({QStringLiteral("query"), QStringLiteral("default"), types.front()});
    return out && QString::fromUtf8(*out).trimmed() == FDesktopFile;
}

bool TXdgFileTypes::Register(const QString& extension) {
    const QStringList types = MediaTypes(extension);
    if (types.isEmpty() || !EnsureDesktopEntry())
        return false;
    // The default before: the user's own choice for each type, else what the desktop chose
    // for the type's canonical name.
    const QString listPath = UserLists().front();
    QByteArray before;
    if (QFile file(listPath); file.open(QIODevice::ReadOnly))
        before = file.readAll();
    QHash<QString, QStringList> previous;
    QStringList desktopChoice;
    for (const QString& type : types) {
        QStringList others = OtherDefaults(before, FDesktopFile, type);
        if (others.isEmpty()) {
            if (desktopChoice.isEmpty())
                if (const auto out =
                        RunXdgMime({QStringLiteral("query"), QStringLiteral("default"), types.front()}))
                    if (const QString entry = QString::fromUtf8(*out).trimmed();
                        !entry.isEmpty() && entry != FDesktopFile)
                        desktopChoice = {entry};
            others = desktopChoice;
        }
        if (!others.isEmpty())
            previous.insert(type, others);
    }
    if (!RunXdgMime(QStringList{QStringLiteral("default"), FDesktopFile} + types))
        return false;
    if (previous.isEmpty())
        return true;
    QFile file(listPath);
    if (!file.open(QIODevice::ReadOnly))
        return true; // the default is set; only the way back is not kept
    const QByteArray now = file.readAll();
    file.close();
    const QByteArray after = WithPreviousDefaults(now, FDesktopFile, previous);
    QString error;
    if (after != now && !WriteFileAtomically(listPath, after, &error))
        qCWarning(lcLumo).noquote() << "cannot keep the former default in" << listPath << error;
    return true;
}

bool TXdgFileTypes::Unregister(const QString& extension) {
    const QStringList types = MediaTypes(extension);
    if (types.isEmpty())
        return false;
    bool ok = true;
    for (const QString& path : UserLists()) {
        QFile file(path);
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            ok = false;
            continue;
        }
        const QByteArray before = file.readAll();
        file.close();
        const QByteArray after = WithoutDefault(before, FDesktopFile, types);
        if (after == before)
            continue;
        QString error;
        if (!WriteFileAtomically(path, after, &error)) {
            qCWarning(lcLumo).noquote() << "cannot rewrite" << path << error;
            ok = false;
        }
    }
    return ok;
}

QString TXdgFileTypes::FindDesktopEntry() const {
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString path = folder + QStringLiteral("/applications/") + FDesktopFile;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QByteArray TXdgFileTypes::UserDesktopEntry(const QString& programFile) {
    QStringList types;
    for (const char* ext : {"jpg", "gif", "bmp", "png", "emf", "wmf"})
        types += MediaTypes(QString::fromLatin1(ext));
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Vandor Lumo\n"
                                        "Comment=Fotos ordnen, ansehen und beschriften\n"
                                        "Exec=%1 %f\n"
                                        "Icon=brimlo\n"
                                        "Terminal=false\n"
                                        "NoDisplay=true\n"
                                        "MimeType=%2;\n")
                             .arg(ExecArgument(programFile), types.join(u';'));
    return text.toUtf8();
}

QByteArray TXdgFileTypes::WithoutDefault(const QByteArray& mimeapps, const QString& desktopFile,
                                         const QStringList& types) {
    const QByteArray entry = desktopFile.toUtf8();
    QList<QByteArray> lines = mimeapps.split('\n');
    bool inDefaults = false;
    bool changed = false;
    for (auto it = lines.begin(); it != lines.end();) {
        const QByteArray trimmed = it->trimmed();
        if (trimmed.startsWith('[')) {
            inDefaults = trimmed == "[Default Applications]";
        } else if (inDefaults) {
            int eq = 0;
            if (auto line = DefaultsLine(trimmed, types, &eq)) {
                QList<QByteArray>& apps = *line;
                const qsizetype before = apps.size();
                apps.removeAll(entry);
                if (apps.size() != before) {
                    changed = true;
                    apps.removeAll(QByteArray());
                    if (apps.isEmpty()) {
                        it = lines.erase(it);
                        continue;
                    }
                    *it = trimmed.left(eq) + '=' + apps.join(';') + (trimmed.endsWith(';') ? ";" : "");
                }
            }
        }
        ++it;
    }
    return changed ? lines.join('\n') : mimeapps;
}

QStringList TXdgFileTypes::OtherDefaults(const QByteArray& mimeapps, const QString& desktopFile,
                                         const QString& type) {
    bool inDefaults = false;
    for (const QByteArray& line : mimeapps.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        int eq = 0;
        if (trimmed.startsWith('[')) {
            inDefaults = trimmed == "[Default Applications]";
        } else if (inDefaults) {
            if (const auto apps = DefaultsLine(trimmed, {type}, &eq)) {
                QStringList others;
                for (const QByteArray& app : *apps) {
                    const QString entry = QString::fromUtf8(app.trimmed());
                    if (!entry.isEmpty() && entry != desktopFile && !others.contains(entry))
                        others << entry;
                }
                return others;
            }
        }
    }
    return {};
}

QByteArray TXdgFileTypes::WithPreviousDefaults(const QByteArray& mimeapps, const QString& desktopFile,
                                               const QHash<QString, QStringList>& previous) {
    const QByteArray entry = desktopFile.toUtf8();
    QList<QByteArray> lines = mimeapps.split('\n');
    bool inDefaults = false;
    bool changed = false;
    for (QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        int eq = 0;
        if (trimmed.startsWith('[')) {
            inDefaults = trimmed == "[Default Applications]";
            continue;
        }
        if (!inDefaults)
            continue;
        const auto apps = DefaultsLine(trimmed, previous.keys(), &eq);
        if (!apps || apps->isEmpty() || apps->front().trimmed() != entry)
            continue;
        QByteArray value = entry + ';';
        for (const QString& other : previous.value(QString::fromUtf8(trimmed.left(eq).trimmed())))
            if (other != desktopFile)
                value += other.toUtf8() + ';';
        const QByteArray rewritten = trimmed.left(eq) + '=' + value;
        if (rewritten != trimmed) {
            line = rewritten;
            changed = true;
        }
    }
    return changed ? lines.join('\n') : mimeapps;
}

bool TXdgFileTypes::NamesDefault(const QByteArray& mimeapps, const QString& desktopFile,
                                 const QString& type) {
    bool inDefaults = false;
    for (const QByteArray& line : mimeapps.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        int eq = 0;
        if (trimmed.startsWith('['))
            inDefaults = trimmed == "[Default Applications]";
        else if (inDefaults)
            if (auto apps = DefaultsLine(trimmed, {type}, &eq); apps && apps->contains(desktopFile.toUtf8()))
                return true;
    }
    return false;
}

bool TXdgFileTypes::EnsureDesktopEntry() {
    if (!FindDesktopEntry().isEmpty())
        return true;
    const QString folder = UserDataFolder() + QStringLiteral("/applications");
    if (!QDir().mkpath(folder))
        return false;
    QString error;
    if (!WriteFileAtomically(folder + u'/' + FDesktopFile, UserDesktopEntry(FProgramFile), &error)) {
        qCWarning(lcLumo).noquote() << "cannot write the desktop entry:" << error;
        return false;
    }
    return true;
}

} // namespace lumo
