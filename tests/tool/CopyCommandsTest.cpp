#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace lumo::test;

namespace {

void SetTime(const QString& path, const QDateTime& time) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(time, QFileDevice::FileModificationTime);
}

} // namespace

TEST(CopyCommands, CopiesByTheOptionAndSaysPerFileWhatHappened) {
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("quelle/"));
    const QString to = dir.filePath(QStringLiteral("ziel/neu/"));
    QDir().mkpath(from);
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 8));
    WriteAll(from + QStringLiteral("a.jpg"), "aaaa");
    WriteAll(from + QStringLiteral("b.jpg"), "bbbbbb");
    WriteAll(from + QStringLiteral("dummy.jpg"), QByteArray("DUMMY$#$").leftJustified(24, '-'));
    for (const char* name : {"a.jpg", "b.jpg", "dummy.jpg"})
        SetTime(from + QString::fromLatin1(name), when);

    auto r = RunProgram(tool, {QStringLiteral("copy"), from + QStringLiteral("a.jpg"),
                               from + QStringLiteral("b.jpg"), to, QStringLiteral("--option"),
                               QStringLiteral("3")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out),
              QStringLiteral("kopiert: %1a.jpg\nkopiert: %1b.jpg\n"
                             "2 kopiert (10 Bytes), 0 übersprungen (0 Bytes), 0 fehlgeschlagen\n")
                  .arg(from));
    EXPECT_EQ(ReadAll(to + QStringLiteral("b.jpg")), QByteArray("bbbbbb"));
    EXPECT_EQ(QFileInfo(to + QStringLiteral("b.jpg")).lastModified(), when);

    // Again: identical files are skipped; a placeholder and a missing file fail.
    r = RunProgram(tool,
                   {QStringLiteral("copy"), QStringLiteral("--option=3"), from + QStringLiteral("a.jpg"),
                    from + QStringLiteral("dummy.jpg"), from + QStringLiteral("fehlt.jpg"), to});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(
        QString::fromUtf8(r.out),
        QStringLiteral("übersprungen: %1a.jpg\nfehlgeschlagen: %1dummy.jpg\nfehlgeschlagen: %1fehlt.jpg\n"
                       "0 kopiert (0 Bytes), 1 übersprungen (4 Bytes), 2 fehlgeschlagen\n")
            .arg(from));
    EXPECT_FALSE(QFileInfo::exists(to + QStringLiteral("dummy.jpg")));

    // Asking without anyone to answer keeps the target.
    WriteAll(from + QStringLiteral("a.jpg"), "changed");
    r = RunProgram(tool, {QStringLiteral("copy"), from + QStringLiteral("a.jpg"), to});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(r.out).startsWith(QStringLiteral("übersprungen: ")));
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("jünger!\nTrotzdem kopieren?")));
    EXPECT_EQ(ReadAll(to + QStringLiteral("a.jpg")), QByteArray("aaaa"));
    r = RunProgram(tool, {QStringLiteral("copy"), from + QStringLiteral("a.jpg"), to,
                          QStringLiteral("--option"), QStringLiteral("1")});
    EXPECT_EQ(ReadAll(to + QStringLiteral("a.jpg")), QByteArray("changed"));

    EXPECT_EQ(RunProgram(tool, {QStringLiteral("copy"), to}).exitCode, 2);
    EXPECT_EQ(RunProgram(tool, {QStringLiteral("copy"), from + QStringLiteral("a.jpg"), to,
                                QStringLiteral("--option"), QStringLiteral("5")})
                  .exitCode,
              2);
}

// A copy killed in the middle leaves its temporary file; the next run that copies into the
// folder removes it, and never the user's own files beside it.
TEST(CopyCommands, WhatAKilledCopyLeftIsRemovedByTheNextRun) {
    const QString tool = BinDir() + QStringLiteral("brimlo-tool");
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("quelle/"));
    const QString to = dir.filePath(QStringLiteral("ziel/"));
    QDir().mkpath(from);
    QDir().mkpath(to);
    WriteAll(to + QStringLiteral("IMG_0001.JPG.k3x9q2"), "the user's");
    // The source is a pipe: the copy waits for more while the test kills it.
    const QString pipe = from + QStringLiteral("groß.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QProcess copy;
    copy.start(tool, {QStringLiteral("copy"), QStringLiteral("--option=1"), pipe, to});
    ASSERT_TRUE(copy.waitForStarted());
    QFile writer(pipe);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    writer.write(QByteArray(1000, 'x'));
    QStringList left;
    for (int i = 0; i < 500 && left.isEmpty(); ++i) {
        QThread::msleep(10);
        left = QDir(to).entryList({QStringLiteral(".*.lumo-tmp")}, QDir::Files | QDir::Hidden);
    }
    ASSERT_EQ(left.size(), 1) << "the copy under way writes its temporary file";
    copy.kill();
    copy.waitForFinished();
    writer.close();
    ASSERT_EQ(QDir(to).entryList({QStringLiteral(".*.lumo-tmp")}, QDir::Files | QDir::Hidden), left);

    WriteAll(from + QStringLiteral("b.jpg"), "bbbbbb");
    const auto r = RunProgram(tool, {QStringLiteral("copy"), from + QStringLiteral("b.jpg"), to});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QDir(to).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("IMG_0001.JPG.k3x9q2"), QStringLiteral("b.jpg")}));
}
