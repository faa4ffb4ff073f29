#include "support/TestSupport.h"

#include "support/JpegFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace lumo::test {

void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QString TestDataDir() {
    const QStringList candidates = {qEnvironmentVariable("LUMO_TESTDATA"),
                                    QStringLiteral(LUMO_DEFAULT_TESTDATA)};
    for (const QString& c : candidates)
        if (!c.isEmpty() && QDir(c + QStringLiteral("/real")).exists())
            return QDir(c).absolutePath() + u'/';
    return {};
}

QString RealFile(const QString& relative) {
    const QString dir = TestDataDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("real/") + relative;
}

QStringList RealFiles(const QString& folder) {
    const QString dir = TestDataDir();
    if (dir.isEmpty())
        return {};
    QDir d(dir + QStringLiteral("real/") + folder);
    QStringList result;
    for (const QString& name : d.entryList(QDir::Files, QDir::Name))
        result << d.absoluteFilePath(name);
    return result;
}

QString BinDir() {
    return QStringLiteral(LUMO_BIN_DIR "/");
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data);
}

TProcessResult RunProgram(const QString& program, const QStringList& args, int timeoutMs) {
    QProcess p;
    p.start(program, args);
    TProcessResult r;
    if (!p.waitForStarted(timeoutMs))
        return r;
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString CopyInto(const QString& folder, const QString& file, const QString& name) {
    const QString target = folder + u'/' + (name.isEmpty() ? QFileInfo(file).fileName() : name);
    QFile::remove(target);
    QFile::copy(file, target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return target;
}

QList<TJpegSegment> JpegSegments(const QByteArray& d) {
    QList<TJpegSegment> segments;
    qsizetype pos = 2;
    while (pos + 4 <= d.size() && uchar(d[pos]) == 0xFF) {
        const int marker = uchar(d[pos + 1]);
        if (marker == 0xDA || marker == 0xD9)
            break;
        const int length = (uchar(d[pos + 2]) << 8) | uchar(d[pos + 3]);
        segments.append({marker, d.mid(pos + 4, length - 2)});
        pos += 2 + length;
    }
    return segments;
}

QByteArray JpegSegmentBytes(int marker, const QByteArray& payload) {
    const qsizetype length = payload.size() + 2;
    QByteArray out;
    out.append(char(0xFF)).append(char(marker)).append(char(length >> 8)).append(char(length & 0xFF));
    return out + payload;
}

QList<QByteArray> IccChunks(const QByteArray& profile, int parts) {
    QList<QByteArray> chunks;
    const qsizetype step = (profile.size() + parts - 1) / parts;
    for (int i = 0; i < parts; ++i) {
        QByteArray payload("ICC_PROFILE\0", 12);
        payload.append(char(i + 1)).append(char(parts)).append(profile.mid(i * step, step));
        chunks << JpegSegmentBytes(0xE2, payload);
    }
    return chunks;
}

QByteArray IptcSegment(const QByteArray& caption, const QList<QByteArray>& keywords) {
    QList<QPair<int, QByteArray>> records = {{120, caption}};
    for (const QByteArray& k : keywords)
        records.append({25, k});
    return IptcRecordsSegment(records);
}

QByteArray InsertAfterJfif(const QByteArray& jpeg, const QByteArray& segments) {
    qsizetype at = 2;
    if (jpeg.size() > 6 && uchar(jpeg[2]) == 0xFF && uchar(jpeg[3]) == 0xE0)
        at = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    return jpeg.first(at) + segments + jpeg.sliced(at);
}

QList<QVariantMap> ExifToolRead(const QStringList& files, const QStringList& tags) {
    QStringList args = {QStringLiteral("-j"), QStringLiteral("-charset"), QStringLiteral("UTF8")};
    for (const QString& t : tags)
        args << u'-' + t;
    args << files;
    const TProcessResult r = RunProgram(QStringLiteral("exiftool"), args, 300000);
    QList<QVariantMap> result;
    for (const QJsonValue& v : QJsonDocument::fromJson(r.out).array())
        result << v.toObject().toVariantMap();
    return result;
}

bool HaveProgram(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

TWatchdog::TWatchdog(const char* what, int seconds)
    : FThread([this, what, seconds] {
          std::unique_lock lock(FMutex);
          if (!FDone.wait_for(lock, std::chrono::seconds(seconds), [this] { return FLeft; })) {
              std::fprintf(stderr, "Hangs: %s (still running after %d s)\n", what, seconds);
              std::fflush(stderr);
              std::_Exit(1);
          }
      }) {}

TWatchdog::~TWatchdog() {
    {
        std::lock_guard lock(FMutex);
        FLeft = true;
    }
    FDone.notify_one();
    FThread.join();
}

TScopedEnv::TScopedEnv(const char* name, const QByteArray& value)
    : FName(name), FHad(qEnvironmentVariableIsSet(name)), FOld(qgetenv(name)) {
    qputenv(name, value);
}

TScopedEnv::~TScopedEnv() {
    if (FHad)
        qputenv(FName, FOld);
    else
        qunsetenv(FName);
}

QString SaneConfigDir() {
    static QTemporaryDir dir;
    static TScopedEnv env("SANE_CONFIG_DIR", dir.path().toUtf8());
    return dir.path();
}

TPrivateDesktop::TPrivateDesktop(const QString& root)
    : config(root + QStringLiteral("/config")), data(root + QStringLiteral("/data")),
      system(root + QStringLiteral("/system")), FConfigHome("XDG_CONFIG_HOME", config.toUtf8()),
      FConfigDirs("XDG_CONFIG_DIRS", (root + QStringLiteral("/sysconfig")).toUtf8()),
      FDataHome("XDG_DATA_HOME", data.toUtf8()), FDataDirs("XDG_DATA_DIRS", system.toUtf8()),
      FDesktop("XDG_CURRENT_DESKTOP", "X-Generic") {
    QDir().mkpath(system + QStringLiteral("/applications"));
    WriteAll(system + QStringLiteral("/applications/other.desktop"),
             "[Desktop Entry]\nType=Application\nName=Anderer Betrachter\nExec=/bin/true %f\n"
             "MimeType=image/jpeg;image/png;image/gif;image/bmp;image/emf;image/wmf;\n");
    WriteAll(system + QStringLiteral("/applications/mimeinfo.cache"),
             "[MIME Cache]\nimage/bmp=other.desktop;\nimage/emf=other.desktop;\nimage/gif=other.desktop;\n"
             "image/jpeg=other.desktop;\nimage/png=other.desktop;\nimage/wmf=other.desktop;\n");
}

QString TPrivateDesktop::MimeApps() const {
    return QString::fromUtf8(ReadAll(config + QStringLiteral("/mimeapps.list")));
}

QString TPrivateDesktop::DefaultOf(const QString& type) {
    return QString::fromUtf8(RunProgram(QStringLiteral("xdg-mime"),
                                        {QStringLiteral("query"), QStringLiteral("default"), type})
                                 .out)
        .trimmed();
}

} // namespace lumo::test
