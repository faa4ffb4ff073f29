#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace lumo::test {

QString TestDataDir() {
    const QStringList candidates = {qEnvironmentVariable("LUMO_TESTDATA"), QStringLiteral(LUMO_DEFAULT_TESTDATA)};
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

bool HaveProgram(const QString& program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace lumo::test
