#include "settings/FolderSettings.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using lumo::test::ReadAll;

TEST(FolderSettings, KeepsTheCurrentPictureAndTheChosenList) {
    QTemporaryDir dir;
    {
        TFolderSettings fs(dir.path());
        EXPECT_EQ(fs.PictIdx(), 0);
        EXPECT_EQ(fs.ClassAListName(), QStringLiteral("ClassASel.1A"));
        fs.SetPictIdx(12);
        fs.SetClassAListName(QStringLiteral(":"));
    }
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("Lumo_Folder.ini"))),
              QByteArray("\xEF\xBB\xBF[Cur]\r\nPictIdx=12\r\nClassAListName=:\r\n\r\n"));
    TFolderSettings again(dir.path() + u'/');
    EXPECT_EQ(again.PictIdx(), 12);
}

TEST(FolderSettings, TheStandInHasNoFile) {
    TFolderSettings fs;
    fs.SetPictIdx(3);
    EXPECT_TRUE(fs.FileName().isEmpty());
    EXPECT_NO_THROW(fs.Save());
}
