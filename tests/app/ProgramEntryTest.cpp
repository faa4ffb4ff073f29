#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace lumo::test;

namespace {

QProcessEnvironment PrivateSession(const QTemporaryDir& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = dir.path() + u'/' + QString::fromLatin1(var);
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QString::fromLatin1(var), path);
    }
    return env;
}

} // namespace

// The real program: a second start given a picture hands it to the running window and
// ends at once; the running one receives exactly "[OPEN path]"; SIGTERM closes it cleanly.
TEST(ProgramEntry, SecondStartHandsThePictureToTheRunningInstance) {
    const QString program = BinDir() + QStringLiteral("brimlo");
    if (BinDir().isEmpty() || !QFileInfo::exists(program))
        GTEST_SKIP() << "program not built";
    QTemporaryDir dir;
    const auto env = PrivateSession(dir);

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    // Wait until the first instance listens.
    const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    for (int i = 0; i < 100 && QDir(runtime).entryList({QStringLiteral("*.sock")}, QDir::System).isEmpty();
         ++i)
        QThread::msleep(50);

    const QString folder = dir.path() + QStringLiteral("/fotos/");
    QDir().mkpath(folder);
    for (const char* name : {"a.jpg", "Bild ä.jpg", "c.jpg"})
        WriteAll(folder + QString::fromUtf8(name), QByteArray(20000, 'x'));
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {folder + QStringLiteral("Bild ä.jpg")});
    ASSERT_TRUE(second.waitForFinished(10000)) << "the second start ends by itself";
    EXPECT_EQ(second.exitCode(), 0);

    // The hand-over reaches the first instance through its socket; on a busy machine that
    // may take a moment after the second start has ended, so wait for it before closing.
    const QString request = QStringLiteral("open request: ") + folder + QStringLiteral("Bild ä.jpg");
    QString errors;
    for (int i = 0; i < 200 && !errors.contains(request); ++i) {
        first.waitForReadyRead(50);
        errors += QString::fromUtf8(first.readAllStandardError());
    }
    first.terminate(); // SIGTERM: closes the window like the user would
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    errors += QString::fromUtf8(first.readAllStandardError());
    EXPECT_TRUE(errors.contains(request)) << errors.toStdString();
    // The running window opened the picture's folder at that picture, and kept both at closing.
    QString settings;
    for (const QFileInfo& f : QDir(env.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Vandor"))
                                  .entryInfoList({QStringLiteral("*.ini")}))
        if (!f.fileName().contains(QStringLiteral("_bkup")))
            settings = QString::fromUtf8(ReadAll(f.filePath()));
    EXPECT_TRUE(settings.contains(QStringLiteral("curFolder=") + folder)) << settings.toStdString();
    EXPECT_TRUE(QString::fromUtf8(ReadAll(folder + QStringLiteral("Lumo_Folder.ini")))
                    .contains(QStringLiteral("PictIdx=1")));
}

// The real program started in a folder whose "Lumo_Folder.ini" cannot be read (a folder of
// that name): it opens the folder, keeps running and closes cleanly.
TEST(ProgramEntry, StartsInAFolderWhoseSettingsCannotBeRead) {
    const QString program = BinDir() + QStringLiteral("brimlo");
    if (BinDir().isEmpty() || !QFileInfo::exists(program))
        GTEST_SKIP() << "program not built";
    QTemporaryDir dir;
    const auto env = PrivateSession(dir);
    const QString folder = dir.path() + QStringLiteral("/fotos/");
    QDir().mkpath(folder + QStringLiteral("Lumo_Folder.ini"));
    for (const char* name : {"a.jpg", "b.jpg"})
        WriteAll(folder + QString::fromUtf8(name), QByteArray(2000, 'x'));
    // A damaged PNG is shown first: the image library's remarks stay off the terminal.
    if (!RealFile(QStringLiteral("png/pngsuite_bad_crc.png")).isEmpty())
        QFile::copy(RealFile(QStringLiteral("png/pngsuite_bad_crc.png")), folder + QStringLiteral("0.png"));
    const QString config = env.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Vandor/");
    QDir().mkpath(config);
    WriteAll(config + QStringLiteral("brimlo.ini"),
             (QStringLiteral("[Albums]\r\nDir=") + dir.path() +
              QStringLiteral("\r\n\r\n[Files]\r\ncurFolder=") + folder + QStringLiteral("\r\n\r\n"))
                 .toUtf8());

    QProcess run;
    run.setProcessEnvironment(env);
    run.start(program, {});
    ASSERT_TRUE(run.waitForStarted());
    EXPECT_FALSE(run.waitForFinished(3000)) << "still running after the folder was opened";
    run.terminate();
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    const QString errors = QString::fromUtf8(run.readAllStandardError());
    EXPECT_FALSE(errors.contains(QStringLiteral("libpng"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("terminate"))) << errors.toStdString();
    const QString settings = QString::fromUtf8(ReadAll(config + QStringLiteral("brimlo.ini")));
    EXPECT_TRUE(settings.contains(QStringLiteral("curFolder=") + folder)) << "the folder was opened";
}
