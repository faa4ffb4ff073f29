#include "settings/Ini.h"

#include "common/AtomicFile.h"
#include "common/Clock.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/TextFile.h"
#include "platform/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumo {

QDateTime FileWriteTime(const QString& fn) {
    const QFileInfo info(fn);
    return info.exists() ? info.lastModified() : QDateTime();
}

QString MirrorPath(const QString& fn) {
    // The drive part: "C:" or "\\server\share"; nothing on systems without drives.
    qsizetype driveEnd = 0;
    if (fn.size() >= 2 && fn[1] == u':' && fn[0].isLetter()) {
        driveEnd = 2;
    } else if (fn.size() >= 2 && IsPathSeparator(fn[0]) && IsPathSeparator(fn[1])) {
        int separators = 0;
        qsizetype i = 2;
        for (; i < fn.size(); ++i)
            if (IsPathSeparator(fn[i]) && ++separators == 2)
                break;
        driveEnd = i;
    }
    QString letter = QStringLiteral("_");
    for (qsizetype i = 0; i < driveEnd; ++i) {
        const char16_t c = fn[i].unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
            letter = QString(fn[i]);
            break;
        }
    }
    QString rest = fn.mid(driveEnd);
    if (!rest.isEmpty() && IsPathSeparator(rest.front()))
        rest.remove(0, 1);
    rest.replace(u'\\', u'/');
    return RoamingDataFolder() + QStringLiteral("Vandor/Brimlo/") + letter + u'/' + rest;
}

TIni::TIni(const QString& fn) : TIni(fn, TIniEncoding::None, {}, false) {}

TIni::TIni(const QString& fn, TIniEncoding encoding, TEncodingErrorHandler handler, bool allowVirtualize) {
    FEncoding = encoding;
    FOnEncodingError = handler ? std::move(handler) : TEncodingErrorHandler(&TIni::DefaultOnEncodingError);
    FVirtualizeWriteprotectedFolders = allowVirtualize;
    FFileName = fn;
    if (fn.isEmpty())
        return;
    if (!QFileInfo::exists(fn) && allowVirtualize) {
        const QString mirror = MirrorPath(fn);
        if (QFileInfo::exists(mirror))
            FFileName = mirror;
    }
    if (!QFileInfo::exists(FFileName))
        return;
    if (!allowVirtualize) {
        LoadFromFile(FFileName);
        return;
    }
    try {
        LoadFromFile(FFileName);
    } catch (const ELumoError& e) {
        // As for a folder that cannot be written: the values live at the mirror path.
        FLoadError = e.Message();
        FSections.Clear();
        FFileTime = QDateTime();
        FFileName = MirrorPath(fn);
        if (QFileInfo::exists(FFileName) && FFileName != fn) {
            try {
                LoadFromFile(FFileName);
            } catch (const ELumoError&) {
                FSections.Clear(); // the mirror copy is ours; the next save renews it
                FModified = true;
            }
        }
    }
}

TIni::~TIni() {
    if (!FModified)
        return;
    try {
        Save();
    } catch (const ELumoError&) {
        // Destroying a store never fails because its file could not be written.
    }
}

void TIni::LoadFromFile(const QString& fn) {
    FFileTime = FileWriteTime(fn);
    FSections.Clear();
    QFile file(fn);
    QByteArray raw;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw ELumoError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                 .arg(NativePath(fn), file.errorString()));
        raw = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw ELumoError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                                 .arg(NativePath(fn), file.errorString()));
    }
    if (FEncoding == TIniEncoding::None && raw.startsWith("\xEF\xBB\xBF"))
        FEncoding = TIniEncoding::UTF8;
    int failedLine = 0;
    LoadLines(DecodeLines(raw, failedLine), THeaderRule::File);
    if (fn != FFileName)
        FModified = true;
    if (failedLine > 0) {
        // The next save writes the file in its encoding, which repairs the damaged lines.
        FModified = true;
        if (FOnEncodingError)
            FOnEncodingError(*this, failedLine);
    }
}

void TIni::ReadFromFile() {
    if (!FFileName.isEmpty())
        LoadFromFile(FFileName);
}

void TIni::ReadFromString(const QString& source) {
    FSections.Clear();
    LoadLines(SplitTextLines(source), THeaderRule::Text);
    FFileTime = QDateTime::fromMSecsSinceEpoch(-1);
}

QString TIni::ReadString(const QString& section, const QString& key, const QString& def) {
    if (FAutoMaintain)
        Maintain();
    // Unsaved changes reach the disk on a read once the file is more than 10 seconds old.
    if (FModified && (!FFileTime.isValid() || CurrentDateTime().addSecs(-10) > FFileTime))
        SaveToFile(FFileName, FEncoding);
    return TIniStream::ReadString(section, key, def);
}

void TIni::ReadSectionLines(const QString& section, QStringList& list, bool withCommentLines) {
    if (FAutoMaintain)
        Maintain();
    TIniStream::ReadSectionLines(section, list, withCommentLines);
}

void TIni::Save() {
    if (FModified)
        SaveToFile(FFileName, FEncoding);
}

bool TIni::WriteTo(const QString& fn, QString* error) {
    const QString folder = QFileInfo(fn).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(NativePath(folder));
        return false;
    }
    return WriteFileAtomically(fn, SaveToBytes(FEncoding), error);
}

void TIni::HandleWriteError() {
    FTryAgain = FVirtualizeWriteprotectedFolders;
}

void TIni::SaveToFile(const QString& fn, std::optional<TIniEncoding> encoding) {
    if (fn.isEmpty())
        return;
    if (encoding)
        FEncoding = *encoding;
    const bool empty = isEmpty();
    FTryAgain = false;
    if (QFileInfo::exists(fn)) {
        if (empty)
            QFile::remove(fn);
        else if (!WriteTo(fn, nullptr))
            HandleWriteError();
    } else if (!empty) {
        if (!WriteTo(fn, nullptr))
            HandleWriteError();
    }
    if (FTryAgain) {
        FTryAgain = false;
        const QString mirror = MirrorPath(fn);
        QString error;
        if (!WriteTo(mirror, &error)) {
            FModified = false;
            throw ELumoError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                                 .arg(NativePath(mirror), error));
        }
        FFileName = mirror;
    }
    FModified = false;
    FFileTime = FileWriteTime(FFileName);
}

void TIni::Maintain() {
    if (FModified) {
        SaveToFile(FFileName, FEncoding);
        return;
    }
    const QDateTime current = FileWriteTime(FFileName);
    if (current.isValid() && current != FFileTime)
        LoadFromFile(FFileName);
}

void TIni::ChangeFileName(const QString& newFileName) {
    FFileName = newFileName;
    FModified = true;
}

QString TIni::EncodingErrorText(const QString& fileName, int lineNr) {
    return QStringLiteral("Die Datei \r") + NativePath(fileName) + QStringLiteral("\r enthält in Zeile ") +
           QString::number(lineNr) + QStringLiteral(" ein nicht interpretierbares Zeichen.");
}

void TIni::DefaultOnEncodingError(TIni& sender, int lineNr) {
    MsgBox().Info(EncodingErrorText(sender.FileName(), lineNr));
}

void TIni::IgnoreOnErrorEncoding(TIni&, int) {}

} // namespace lumo
