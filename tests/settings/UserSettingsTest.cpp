/*
 * Tests the settings file object: how texts and lists are stored, the backup copy, where the file
 * is found and how the global object is released. The store writes its file when the object is
 * released, so tests read the file after a block ends or after SetSettings takes the object back.
 */
#include "platform/AppFolders.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using lumo::test::ReadAll;
using lumo::test::WriteAll;

TEST(UserSettings, LineBreaksAreKeptOnOneLineAndTextsEndAtNul) {
    QTemporaryDir dir;
    // The subfolder does not exist yet; the file still appears there once the object is released.
    const QString fn = dir.filePath(QStringLiteral("Vandor/brimlo.ini"));
    {
        TUserSettingsFile s(fn);
        // On save CR and LF each become a character of its own, so the value stays on one line and
        // reads back with its breaks.
        s.writeString(QStringLiteral("Scan"), QStringLiteral("Comments"),
                      QStringLiteral("one\r\ntwo\nthree"));
        // Everything from the NUL on is lost, in memory and in the file.
        s.writeString(QStringLiteral("Scan"), QStringLiteral("Title"),
                      QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"));
        EXPECT_EQ(s.readString(QStringLiteral("Scan"), QStringLiteral("Comments"), {}),
                  QStringLiteral("one\r\ntwo\nthree"));
        EXPECT_EQ(s.readString(QStringLiteral("Scan"), QStringLiteral("Title"), {}), QStringLiteral("ab"));
    } // releasing the object saves it
    EXPECT_EQ(ReadAll(fn),
              QByteArray("\xEF\xBB\xBF[Scan]\r\nComments=one\xEF\xBF\xB1\xEF\xBF\xB2two\xEF\xBF\xB2three\r\n"
                         "Title=ab\r\n\r\n"));
}

TEST(UserSettings, ListsAreWholeSectionsInFileOrder) {
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("s.ini"));
    const QStringList folders = {QStringLiteral("/b/Fotos 2020"), QStringLiteral("/a/x=y"),
                                 QStringLiteral(";kommentar")};
    {
        TUserSettingsFile s(fn);
        // The list fills the whole section one item per line; items with '=' or a leading ';' come
        // back unchanged and in order.
        s.writeList(QStringLiteral("FolderHist"), folders);
    }
    TUserSettingsFile s(fn);
    QStringList back;
    s.readList(QStringLiteral("FolderHist"), back);
    EXPECT_EQ(back, folders);
    s.ClearSection(QStringLiteral("FolderHist"));
    s.readList(QStringLiteral("FolderHist"), back);
    EXPECT_TRUE(back.isEmpty());
}

TEST(UserSettings, BackupCopyKeepsPendingChangesPending) {
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("brimlo.ini"));
    TUserSettingsFile s(fn);
    s.writeInteger(QStringLiteral("Opt"), QStringLiteral("SlInt"), 55);
    // SaveBackup writes the pending state beside the file, with _bkup before the extension, but
    // neither writes the file itself nor clears the changes, so Save still writes them.
    s.SaveBackup();
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("brimlo_bkup.ini"))),
              QByteArray("\xEF\xBB\xBF[Opt]\r\nSlInt=55\r\n\r\n"));
    EXPECT_FALSE(QFileInfo::exists(fn));
    s.Save();
    EXPECT_EQ(ReadAll(fn), QByteArray("\xEF\xBB\xBF[Opt]\r\nSlInt=55\r\n\r\n"))
        << "the change still reached the file";
}

TEST(UserSettings, FileLivesInTheConfigFolderAndIsTakenOverOnceFromTheDataFolder) {
    const QString target = RoamingDataFolder() + QStringLiteral("Vandor/brimlo-test.ini");
    const QString old = LocalDataFolder() + QStringLiteral("Vandor/brimlo-test.ini");
    // Removing the target first makes the copy from the data folder due.
    QFile::remove(target);
    QDir().mkpath(LocalDataFolder() + QStringLiteral("Vandor"));
    WriteAll(old, "[Files]\r\ncurFolder=/fotos\r\n");

    EXPECT_EQ(LocateSettingsFile(QStringLiteral("brimlo-test")), target);
    EXPECT_EQ(ReadAll(target), QByteArray("[Files]\r\ncurFolder=/fotos\r\n"));
    WriteAll(old, "[Files]\r\ncurFolder=/elsewhere\r\n");
    // With the target present, the changed old file is not copied again.
    LocateSettingsFile(QStringLiteral("brimlo-test"));
    EXPECT_EQ(ReadAll(target), QByteArray("[Files]\r\ncurFolder=/fotos\r\n")) << "only once";
    QFile::remove(target);
    QFile::remove(old);
}

TEST(UserSettings, EachStartCopiesTheSettingsAsFoundToTheBackup) {
    const QString file = LocateSettingsFile(QStringLiteral("brimlo-bkup-test"));
    const QString backup = RoamingDataFolder() + QStringLiteral("Vandor/brimlo-bkup-test_bkup.ini");
    QFile::remove(file);
    QFile::remove(backup);

    // At the first start there is no file and so no backup; SetSettings(nullptr) then releases the
    // global object, which saves SlInt=55.
    CreateGlobalSettings(QStringLiteral("brimlo-bkup-test"));
    EXPECT_FALSE(QFileInfo::exists(backup)) << "nothing to keep at the very first start";
    WriteSetting(keys::SlInt, 55);
    SetSettings(nullptr);

    // The second start backs up the file as found, holding 55, before this run writes 70.
    CreateGlobalSettings(QStringLiteral("brimlo-bkup-test"));
    EXPECT_EQ(ReadAll(backup), QByteArray("\xEF\xBB\xBF[Opt]\r\nSlInt=55\r\n\r\n"));
    WriteSetting(keys::SlInt, 70);
    SetSettings(nullptr);
    EXPECT_TRUE(ReadAll(file).contains("SlInt=70"));
    EXPECT_TRUE(ReadAll(backup).contains("SlInt=55")) << "the backup is the state the run began with";
    QFile::remove(file);
    QFile::remove(backup);
}

TEST(UserSettings, GlobalObjectSavesWhenReleased) {
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("g.ini"));
    auto previous = SetSettings(std::make_unique<TUserSettingsFile>(fn));
    Settings().writeBool(QStringLiteral("Opt"), QStringLiteral("UseMon2"), true);
    SetSettings(std::move(previous)); // releases ours
    EXPECT_EQ(ReadAll(fn), QByteArray("\xEF\xBB\xBF[Opt]\r\nUseMon2=1\r\n\r\n"));
}
