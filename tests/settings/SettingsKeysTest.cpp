/*
 * Checks typed setting keys against a real file: reads on a fresh file give each key's default,
 * and writes land under the key's own section. TScopedSettings gives each test its own file
 * object, and the file is read only after that object is released.
 */
#include "common/Clock.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using lumo::test::ReadAll;

namespace {
// Installs a settings file of its own for one test.
class TScopedSettings {
public:
    // SetSettings hands back the object it replaces, which the destructor puts back, releasing
    // this test's object.
    explicit TScopedSettings(const QString& fn) : FPrevious(SetSettings(std::make_unique<TUserSettingsFile>(fn))) {}
    ~TScopedSettings() { SetSettings(std::move(FPrevious)); }

private:
    std::unique_ptr<TUserSettings> FPrevious;
};
} // namespace

TEST(SettingsKeys, AFreshStartReadsDefaultsAndWritesOnlyWhatChanged) {
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("brimlo.ini"));
    {
        TScopedSettings scoped(fn);
        // The fake clock fixes today, ManualDate's default.
        TFakeClock clock(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        EXPECT_EQ(ReadSetting(keys::SlInt), 30);
        EXPECT_EQ(ReadSetting(keys::ShowExif), 1);
        EXPECT_EQ(ReadSetting(keys::JpgQuality), 95);
        EXPECT_TRUE(ReadSetting(keys::AutoNaming));
        EXPECT_EQ(ReadSetting(keys::WmfBG), clWhite);
        EXPECT_EQ(ReadSetting(keys::WmfBG, clBlack), clBlack) << "the second reader's default";
        EXPECT_EQ(ReadSetting(keys::FolderClassAListName), QStringLiteral("ClassASel.1A"));
        EXPECT_EQ(ReadSetting(keys::ManualDate), QDate(2026, 12, 12)) << "today";
        EXPECT_EQ(ReadSetting(keys::Split3, 250), 250) << "current value";
        EXPECT_EQ(ReadSetting(keys::AlbumsDir, QStringLiteral("/home/u/Bilder")), QStringLiteral("/home/u/Bilder"));
        WriteSetting(keys::ThumbSize, 160);
        WriteSetting(keys::FullBG, clBtnFace);
    }
    // Only the two written keys are stored, each in its own section, behind the UTF-8 byte-order
    // mark.
    EXPECT_EQ(ReadAll(fn), QByteArray("\xEF\xBB\xBF[Form1]\r\nThumbSize=160\r\n\r\n[Opt]\r\nFullBG=-16777201\r\n\r\n"));
    TScopedSettings scoped(fn);
    EXPECT_EQ(ReadSetting(keys::FullBG), clBtnFace) << "the system colour comes back as itself";
}

TEST(SettingsKeys, DayNumbersAndUnnamedSectionKeys) {
    QTemporaryDir dir;
    const QString fn = dir.filePath(QStringLiteral("brimlo.ini"));
    {
        TScopedSettings scoped(fn);
        WriteSetting(keys::ManualDate, QDate(2000, 1, 1));
        WriteSetting(keys::SelEti, QStringLiteral("Zweckform 3475"));
    }
    // SelEti has no section and comes first without header; the date is stored as a day number.
    EXPECT_EQ(ReadAll(fn), QByteArray("\xEF\xBB\xBFSelEti=Zweckform 3475\r\n\r\n[Files]\r\nManualDate=36526\r\n\r\n"));
}
