#include "common/TemporaryFiles.h"

#include "common/FileNames.h"
#include "common/SystemErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <filesystem>

namespace lumo {

namespace {

const QString kSuffix = QStringLiteral(".lumo-tmp");
constexpr int kRandomLength = 6;
// The longest file name most file systems take, in bytes.
constexpr qsizetype kMaxNameBytes = 255;

const QDateTime kRunStart = QDateTime::currentDateTimeUtc();

std::function<bool(QFileDevice&)>& DiskFlush() {
    static std::function<bool(QFileDevice&)> flush = [](QFileDevice& f) {
        return f.flush();
    };
    return flush;
}

// The temporary files this process has open, and the folders already cleaned in this run.
struct TRegistry {
    QMutex mutex;
    QSet<QString> open;
    QSet<QString> cleaned;
};

TRegistry& Registry() {
    static TRegistry registry;
    return registry;
}

QString RandomPart() {
    static const char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString s;
    for (int i = 0; i < kRandomLength; ++i)
        s += QChar(kChars[QRandomGenerator::global()->bounded(36)]);
    return s;
}

// The target's name, shortened (whole characters) so that the temporary name stays within
// the limit of the file system.
QString NamePart(const QString& name) {
    const qsizetype room = kMaxNameBytes - 2 - kRandomLength - kSuffix.size();
    QString part = name;
    while (part.toUtf8().size() > room) {
        part.chop(1);
        if (!part.isEmpty() && part.back().isHighSurrogate())
            part.chop(1);
    }
    return part;
}

// The key of a path in the registry: absolute and clean.
QString Key(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdU16String());
}

// The latest of the times the file was written, had its metadata changed or was made: a
// copy gives its temporary file the source's old time, but not an old change time.
QDateTime LatestTime(const QFileInfo& info) {
    QDateTime latest = info.lastModified();
    for (const QDateTime& t : {info.metadataChangeTime(), info.birthTime()})
        if (t.isValid() && (!latest.isValid() || t > latest))
            latest = t;
    return latest;
}

} // namespace

bool IsTemporaryFileName(const QString& fileName) {
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-z]{%1}%2$")
                                                .arg(kRandomLength)
                                                .arg(QRegularExpression::escape(kSuffix)));
    return pattern.match(fileName).hasMatch();
}

void SetDiskFlush(std::function<bool(QFileDevice&)> flush) {
    DiskFlush() = std::move(flush);
}

TTemporaryFile::TTemporaryFile(const QString& target) : FTarget(target) {
    const QString folder = ExtractFilePath(target);
    const QString name = NamePart(ExtractFileName(target));
    for (int attempt = 0; attempt < 100; ++attempt) {
        FFile.setFileName(folder + u'.' + name + u'.' + RandomPart() + kSuffix);
        // Registered before it exists: a clean-up on another thread never sees it unowned.
        {
            QMutexLocker lock(&Registry().mutex);
            Registry().open.insert(Key(FFile.fileName()));
        }
        if (FFile.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            FCreated = true;
            return;
        }
        const int error = LastErrorNumber();
        {
            QMutexLocker lock(&Registry().mutex);
            Registry().open.remove(Key(FFile.fileName()));
        }
        if (error != EEXIST) {
            FErrorText = FileErrorText(FFile, error);
            return;
        }
    }
    FErrorText = SystemErrorText(EEXIST);
}

TTemporaryFile::~TTemporaryFile() {
    if (!FCreated)
        return;
    const QString name = FFile.fileName();
    if (!FCommitted) {
        FFile.close();
        QFile::remove(name);
    }
    QMutexLocker lock(&Registry().mutex);
    Registry().open.remove(Key(name));
}

bool TTemporaryFile::Failed(int errorNumber) {
    FErrorText = FileErrorText(FFile, errorNumber);
    return false;
}

bool TTemporaryFile::Commit() {
    if (!FFile.isOpen())
        return false;
    if (!DiskFlush()(FFile))
        return Failed(LastErrorNumber());
    FFile.close();
    std::error_code error;
    std::filesystem::rename(FsPath(FFile.fileName()), FsPath(FTarget), error);
    if (error) {
        FErrorText = SystemErrorText(error);
        return false;
    }
    FCommitted = true;
    return true;
}

QDateTime RunStart() {
    return kRunStart;
}

int RemoveTemporaryLeftovers(const QString& folder, const QDateTime& olderThan) {
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral(".*") + kSuffix}, QDir::Files | QDir::Hidden | QDir::System);
    int removed = 0;
    for (const QString& name : names) {
        if (!IsTemporaryFileName(name))
            continue;
        const QString path = dir.filePath(name);
        {
            QMutexLocker lock(&Registry().mutex);
            if (Registry().open.contains(Key(path)))
                continue;
        }
        const QFileInfo info(path);
        if (info.isSymLink() || !(LatestTime(info) < olderThan))
            continue;
        if (QFile::remove(path))
            ++removed;
    }
    return removed;
}

void RemoveTemporaryLeftoversOnce(const QString& folder) {
    if (folder.isEmpty())
        return;
    const QString key = Key(folder);
    {
        QMutexLocker lock(&Registry().mutex);
        if (Registry().cleaned.contains(key))
            return;
        Registry().cleaned.insert(key);
    }
    RemoveTemporaryLeftovers(key, RunStart());
}

} // namespace lumo
