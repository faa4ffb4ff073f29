// The INI store bound to a file: encodings, automatic saving, reloading, the mirror path
// and crash-safe writing.
#include "common/Clock.h"
#include "common/Errors.h"
#include "common/MsgBoxScripted.h"
#include "platform/AppFolders.h"
#include "settings/Ini.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using lumo::test::ReadAll;
using lumo::test::WriteAll;

namespace {
const QString S = QStringLiteral("s");
const QString K = QStringLiteral("k");
} // namespace

TEST(IniFile, AWindows1252LineInsideUtf8IsReportedOnceAndRepairedByTheNextSave) {
    TScopedScriptedMsgBox box;
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("Lumo_Folder.ini"));
    // Line 3 holds "Ü" as the single byte 0xDC, line 5 "é" as 0xE9; the rest is UTF-8.
    WriteAll(fn, "\xEF\xBB\xBF[s]\r\na=\xC3\xA4\r\nb=\xDC\r\nc=ok\r\nd=\xE9\r\n");
    {
        TIni ini(fn, TIniEncoding::UTF8, {}, false);
        EXPECT_EQ(ini.ReadString(S, QStringLiteral("a"), {}), QStringLiteral("ä"));
        EXPECT_EQ(ini.ReadString(S, QStringLiteral("b"), {}), QStringLiteral("Ü"));
        EXPECT_EQ(ini.ReadString(S, QStringLiteral("d"), {}), QStringLiteral("é"));
        ASSERT_EQ(box->Requests().size(), 1u) << "reported once, with the last failing line";
        EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("Info"));
        EXPECT_EQ(box->Requests()[0].text, QStringLiteral("Die Datei \r") + QDir::toNativeSeparators(fn) +
                                               QStringLiteral("\r enthält in Zeile 5 ein nicht interpretierbares Zeichen."));
        ini.Save();
    }
    EXPECT_EQ(ReadAll(fn), QByteArray("\xEF\xBB\xBF[s]\r\na=\xC3\xA4\r\nb=\xC3\x9C\r\nc=ok\r\nd=\xC3\xA9\r\n\r\n"));
    box->Clear();
    TIni again(fn, TIniEncoding::UTF8, {}, false);
    EXPECT_TRUE(box->Requests().empty()) << "the repaired file loads without complaint";
}

TEST(IniFile, AFileWithoutMarkOpenedAsUtf8GainsTheMark) {
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("a.ini"));
    WriteAll(fn, "[s]\r\nk=\xC3\xA4\r\n");
    TIni ini(fn, TIniEncoding::UTF8, &TIni::IgnoreOnErrorEncoding, false);
    ini.WriteString(S, QStringLiteral("n"), QStringLiteral("1"));
    ini.Save();
    EXPECT_EQ(ReadAll(fn), QByteArray("\xEF\xBB\xBF[s]\r\nk=\xC3\xA4\r\nn=1\r\n\r\n"));
}

TEST(IniFile, UnsavedChangesAreSavedOnAReadMoreThanTenSecondsAfterTheFileTime) {
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("a.ini"));
    WriteAll(fn, "[s]\r\nk=1\r\n");
    TIni ini(fn);
    TFakeClock clock(ini.FileTime());
    ini.WriteString(S, K, QStringLiteral("2"));
    clock.Advance(10);
    ini.ReadString(S, K, {});
    EXPECT_TRUE(ini.Modified()) << "exactly 10 seconds: not yet";
    EXPECT_EQ(ReadAll(fn), QByteArray("[s]\r\nk=1\r\n"));
    clock.Advance(1);
    EXPECT_EQ(ini.ReadInteger(S, K, 0), 2);
    EXPECT_FALSE(ini.Modified());
    EXPECT_EQ(ReadAll(fn), QByteArray("[s]\r\nk=2\r\n\r\n"));
}

TEST(IniFile, MaintainSavesOrReloadsWhatAnotherProgramChanged) {
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("a.ini"));
    WriteAll(fn, "[s]\r\nk=1\r\n");
    TIni ini(fn);
    ini.SetAutoMaintain(true);
    WriteAll(fn, "[s]\r\nk=changed\r\n");
    {
        QFile f(fn);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(ini.FileTime().addSecs(5), QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(ini.ReadString(S, K, {}), QStringLiteral("changed"));
}

TEST(IniFile, DestroyingAModifiedStoreSavesIt) {
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("sub/a.ini"));
    {
        TIni ini(fn);
        ini.WriteString(S, K, QStringLiteral("v"));
    }
    EXPECT_EQ(ReadAll(fn), QByteArray("[s]\r\nk=v\r\n\r\n")) << "the folder is created too";
}

TEST(IniFile, MirrorPaths) {
    const QString root = RoamingDataFolder() + QStringLiteral("Vandor/Brimlo/");
    const struct {
        const char* fn;
        const char* mirror;
    } cases[] = {
        {"C:\\Programme\\X\\a.ini", "C/Programme/X/a.ini"},
        {"d:/fotos/Lumo_Folder.ini", "d/fotos/Lumo_Folder.ini"},
        {"\\\\server\\share\\dir\\a.ini", "s/dir/a.ini"},
        {"\\\\123\\share\\a.ini", "s/a.ini"},
        {"/media/cdrom/Lumo_Folder.ini", "_/media/cdrom/Lumo_Folder.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MirrorPath(QString::fromUtf8(c.fn)), root + QString::fromUtf8(c.mirror)) << c.fn;
}

TEST(IniFile, AFolderThatCannotBeWrittenSendsTheFileToTheMirror) {
    QTemporaryDir dir;
    // A file where the folder should be: nothing can be created below it, even by root.
    WriteAll(dir.filePath(QStringLiteral("blocked")), "x");
    const QString fn = dir.filePath(QStringLiteral("blocked/Lumo_Folder.ini"));
    const QString mirror = MirrorPath(fn);
    QFile::remove(mirror);
    {
        TIni ini(fn, TIniEncoding::UTF8, {}, true);
        ini.WriteInteger(QStringLiteral("Cur"), QStringLiteral("PictIdx"), 7);
        ini.Save();
        EXPECT_FALSE(ini.Modified());
    }
    EXPECT_EQ(ReadAll(mirror), QByteArray("\xEF\xBB\xBF[Cur]\r\nPictIdx=7\r\n\r\n"));
    TIni back(fn, TIniEncoding::UTF8, {}, true);
    EXPECT_EQ(back.FileName(), mirror) << "a later store adopts the mirror";
    EXPECT_EQ(back.ReadInteger(QStringLiteral("Cur"), QStringLiteral("PictIdx"), 0), 7);
    QFile::remove(mirror);
}

TEST(IniFile, WithoutTheMirrorAWriteErrorIsSwallowed) {
    QTemporaryDir dir;
    WriteAll(dir.filePath(QStringLiteral("blocked")), "x");
    TIni ini(dir.filePath(QStringLiteral("blocked/a.ini")));
    ini.WriteString(S, K, QStringLiteral("v"));
    EXPECT_NO_THROW(ini.Save());
    EXPECT_FALSE(ini.Modified()) << "the flag is cleared all the same";
    EXPECT_EQ(ini.ReadString(S, K, {}), QStringLiteral("v")) << "the change stays in memory";
}

TEST(IniFile, AFailedReplaceLeavesTheOldFileWhole) {
    // The rename that replaces the file fails (a folder holds its name); the old content
    // stays and no temporary file is left behind.
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("a.ini"));
    QDir().mkpath(fn + QStringLiteral("/keep"));
    TIni ini{QString()};
    ini.WriteString(S, K, QStringLiteral("v"));
    ini.SaveToFile(fn);
    EXPECT_TRUE(QFileInfo(fn + QStringLiteral("/keep")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("a.ini")});
}

TEST(IniFile, AnUnreadableFileFailsTheLoad) {
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("a.ini"));
    QDir().mkpath(fn); // exists, but is no readable file
    EXPECT_THROW(TIni ini(fn), ELumoError);
}
