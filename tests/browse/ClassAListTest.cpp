/*
 * Tests the ClassA list, which keeps marked picture names for one folder in a list file whose name
 * comes from the folder settings. Each test drives load, toggle and save against a fresh temporary
 * folder. The scripted message box records every text shown and gives back queued answers, and the
 * scripted dialogs supply file names in the same way, so each test states what the user sees and
 * what they reply.
 */
#include "albums/ClassAList.h"

#include "catalogue/PicList.h"
#include "common/DialogServiceScripted.h"
#include "common/MsgBoxScripted.h"
#include "settings/FolderSettings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

class ClassA : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from dir.path(), so dir must stay declared above folder; the trailing slash lets tests
    // append bare file names.
    QString folder = dir.path() + u'/';
    TScopedScriptedMsgBox box;
    TScopedScriptedDialogs dialogs;
    TClassAList list;
};

} // namespace

TEST_F(ClassA, TheFirstMarkWritesTheDefaultListFile) {
    TFolderSettings settings(folder);
    // With no list file present, loading fails quietly: the last check of this test finds no
    // message box request.
    EXPECT_FALSE(list.LoadClassAList(folder, settings));
    EXPECT_FALSE(list.isClassA(folder + QStringLiteral("a.jpg")));
    EXPECT_TRUE(list.Toggle(folder + QStringLiteral("IMG_1.JPG")));
    list.SaveClassAList(folder, settings);
    // The default file name is ClassASel.1A, holding a header line and then one bare file name per
    // line, all ending in CRLF; the folder part of the toggled path is not stored.
    EXPECT_EQ(ReadAll(folder + QStringLiteral("ClassASel.1A")),
              QByteArray("Lumo.PictSelList\r\nIMG_1.JPG\r\n"));
    EXPECT_TRUE(list.isClassA(QStringLiteral("/anderswo/img_1.jpg"))) << "names compare with case ignored";
    // A second toggle of a marked name, in any case, unmarks it and returns false.
    EXPECT_FALSE(list.Toggle(QStringLiteral("img_1.jpg")));
    EXPECT_TRUE(list.Names().isEmpty());
    EXPECT_TRUE(box->Requests().empty());
}

TEST_F(ClassA, AFaultyListIsReportedOnceThenTheFolderAsksForAList) {
    // The header lacks its expected first part, so the file counts as faulty.
    WriteAll(folder + QStringLiteral("ClassASel.1A"), "PictSelList\r\na.jpg\r\n");
    TFolderSettings settings(folder);
    EXPECT_FALSE(list.LoadClassAList(folder, settings));
    ASSERT_EQ(box->Texts().size(), 1);
    EXPECT_EQ(box->Texts()[0], QStringLiteral("fehlerhafte Bilderauswahlliste\r") + folder +
                                   QStringLiteral("ClassASel.1A\r\rBitte korrigieren oder löschen."));
    EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("Info"));
    // After the one Info box the settings hold ":" as list name, and from then on loading asks
    // instead of reading.
    EXPECT_EQ(settings.ClassAListName(), QStringLiteral(":"));

    box->Clear();
    // With ":" stored, loading asks whether to choose a list; No leaves nothing loaded.
    box->QueueAnswer(mr_No);
    EXPECT_FALSE(list.LoadClassAList(folder, settings));
    EXPECT_EQ(box->Texts(), QStringList{QStringLiteral("keine ClassA-Liste ausgewählt in \r") + folder});

    // Yes: the user names a new list and takes over nothing.
    box->Clear();
    // Answers are used in order: Yes to choosing, the file dialog's path, Yes to creating it, No
    // to taking over marks.
    box->QueueAnswer(mr_Yes);
    dialogs->QueueAnswer(folder + QStringLiteral("beste.1A"));
    box->QueueAnswer(mr_Yes); // create it
    box->QueueAnswer(mr_No);  // start empty
    EXPECT_TRUE(list.LoadClassAList(folder, settings));
    EXPECT_EQ(settings.ClassAListName(), QStringLiteral("beste.1A"));
    // Index 0 is the choosing question, index 1 the create question naming the chosen path.
    EXPECT_EQ(box->Texts()[1], folder + QStringLiteral("beste.1A\rexistiert nicht, neu anlegen?"));
    EXPECT_EQ(ReadAll(folder + QStringLiteral("beste.1A")), QByteArray("Lumo.PictSelList\r\n"));
}

TEST_F(ClassA, ANamedListIsReadAndFindsTheNextMarkedPicture) {
    WriteAll(folder + QStringLiteral("urlaub.txt"), "Lumo.PictSelList\r\nc.jpg\r\nA.jpg\r\n");
    TFolderSettings settings(folder);
    settings.SetClassAListName(QStringLiteral("urlaub.txt"));
    EXPECT_TRUE(list.LoadClassAList(folder, settings));
    // Names come back with A.jpg first although the file lists c.jpg first.
    EXPECT_EQ(list.Names(), (QStringList{"A.jpg", "c.jpg"}));
    TPicList pictures;
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        pictures.AddFile(folder + QLatin1String(n));
    // The search returns the first index at or after the start whose picture is marked: a.jpg at 0
    // and c.jpg at 2 are marked, so start 1 gives 2.
    EXPECT_EQ(list.NextClassAIndex(pictures, 0), 0);
    EXPECT_EQ(list.NextClassAIndex(pictures, 1), 2);
    EXPECT_EQ(list.NextClassAIndex(pictures, 3), 4) << "none left: the count";
}

TEST_F(ClassA, AFolderThatCannotBeWrittenKeepsTheMarksInMemory) {
    TFolderSettings settings(folder);
    // The subfolder does not exist, so saving fails with one message and the mark stays in memory.
    settings.SetClassAListName(QStringLiteral("sub/none/list.1A"));
    list.Toggle(QStringLiteral("a.jpg"));
    list.SaveClassAList(folder, settings);
    EXPECT_EQ(box->Texts(),
              QStringList{QStringLiteral("Im aktuellen Ordner kann nicht geschrieben werden,\rsodass "
                                         "keine Auswahlmarkierung gesetzt werden kann.")});
    EXPECT_TRUE(list.isClassA(QStringLiteral("a.jpg")));
}
