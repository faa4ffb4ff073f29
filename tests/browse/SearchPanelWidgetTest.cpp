#include "albums/AlbumTree.h"
#include "browse/FormDate.h"
#include "browse/FormExp.h"
#include "browse/HistoryComboBox.h"
#include "browse/SearchPanel.h"
#include "common/DialogServiceScripted.h"
#include "common/FileNames.h"
#include "common/MsgBoxScripted.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

class Settings1 : public ::testing::Test {
protected:
    std::unique_ptr<TUserSettings> previous = SetSettings(std::make_unique<TUserSettingsFile>(QString()));
    ~Settings1() override { SetSettings(std::move(previous)); }
    static QString Stored(const QString& section) {
        return Settings().readString(section, QStringLiteral("Hist"), QString());
    }
};

using HistoryBoxes = Settings1;
using SearchPanelWidget = Settings1;
using ExportDialog = Settings1;

using TBoxMaker = std::function<THistoryComboBox*(std::unique_ptr<QWidget>&)>;

// Makes a window of the kind (owned by the argument) and gives its history box.
template <class TWindow> TBoxMaker BoxOf(THistoryComboBox* (TWindow::*box)() const) {
    return [box](std::unique_ptr<QWidget>& window) {
        auto* made = new TWindow;
        window.reset(made);
        return (made->*box)();
    };
}

} // namespace

// Lists kept by earlier versions of these dialogs stay where they were: each box reads its
// own section when its window is made and shows the newest entry.
TEST_F(HistoryBoxes, EachBoxReadsTheListKeptUnderItsSection) {
    struct Case {
        const char* section;
        TBoxMaker make;
    } cases[] = {
        {"Form1\\HistorySearch1", BoxOf(&TSearchPanel::TextBox)},
        {"Form1\\HistoryComboBoxSearch", BoxOf(&TSearchPanel::ConditionBox)},
        {"FormExp\\HistoryComboBoxTargetFolder", BoxOf(&TFormExp::HistoryComboBoxTargetFolder)},
        {"FormDate\\HistoryComboBoxDatSuffix", BoxOf(&TFormDate::SuffixBox)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        const QString section = QString::fromLatin1(c.section);
        Settings().writeString(section, QStringLiteral("Hist"), QStringLiteral("neu\r\n\r\nalt\r\n"));
        std::unique_ptr<QWidget> window;
        THistoryComboBox* box = c.make(window);
        EXPECT_TRUE(box->ItemsLoaded());
        EXPECT_EQ(box->Section(), section);
        ASSERT_EQ(box->count(), 2) << "the empty line between the entries goes";
        EXPECT_EQ(box->itemText(1), QStringLiteral("alt"));
        EXPECT_EQ(box->currentText(), QStringLiteral("neu"));
        Settings().writeString(section, QStringLiteral("Hist"), QString());
    }
}

TEST_F(SearchPanelWidget, EnterBuildsTheConditionOrTakesTheConditionBoxAsItStands) {
    TSearchPanel panel;
    panel.show();
    QSignalSpy asked(&panel, &TSearchPanel::SearchRequested);
    EXPECT_EQ(panel.ConditionBox()->currentText(), QStringLiteral("\"Gabi\" in K"));
    EXPECT_EQ(panel.Fields()->count(), 12);
    EXPECT_EQ(panel.Fields()->currentIndex(), -1) << "nothing chosen: all fields";
    EXPECT_EQ(panel.Rating()->currentText(), QStringLiteral("0"));

    panel.TextBox()->setFocus();
    QTest::keyClicks(panel.TextBox()->lineEdit(), QStringLiteral("Gabi"));
    QTest::keyClick(panel.TextBox(), Qt::Key_Return);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.last().at(0).toString(), QStringLiteral("'Gabi' in __"));
    EXPECT_EQ(panel.ConditionBox()->currentText(), QStringLiteral("'Gabi' in __"));
    EXPECT_EQ(Stored(QStringLiteral("Form1\\HistorySearch1")), QStringLiteral("Gabi"))
        << "Enter saves the history";

    panel.Fields()->setCurrentIndex(5); // "T= Titel"
    panel.Rating()->setCurrentIndex(2);
    panel.IgnoreCase()->click();
    EXPECT_TRUE(ReadSetting(keys::MatchCase));
    QTest::keyClick(panel.Fields(), Qt::Key_Return);
    EXPECT_EQ(asked.last().at(0).toString(), QStringLiteral("'GABI' in (T).ToUpper and R>=2"));
    QTest::keyClick(panel.Rating(), Qt::Key_Enter);
    EXPECT_EQ(asked.size(), 3);
    QTest::keyClick(panel.Rating(), Qt::Key_Down);
    EXPECT_EQ(asked.size(), 3) << "other keys do not search";

    panel.ConditionBox()->setEditText(QStringLiteral("R >= 4"));
    QTest::keyClick(panel.ConditionBox(), Qt::Key_Return);
    EXPECT_EQ(asked.last().at(0).toString(), QStringLiteral("R >= 4"));
    EXPECT_EQ(Stored(QStringLiteral("Form1\\HistoryComboBoxSearch")), QStringLiteral("R >= 4"))
        << "a condition built from the panel is not typed into the box: it is kept when the box saves";

    // A new panel starts with what was typed last, and the case choice kept.
    TSearchPanel again;
    EXPECT_EQ(again.ConditionBox()->currentText(), QStringLiteral("R >= 4"));
    EXPECT_EQ(again.TextBox()->currentText(), QStringLiteral("Gabi"));
    EXPECT_TRUE(again.IgnoreCase()->isChecked());
}

TEST_F(ExportDialog, OffersOkOnlyWithATargetAndConfirmsOneThatHoldsSomething) {
    TScopedScriptedMsgBox box;
    TScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    TAlbumTree tree;
    TAlbumNode* rom = tree.AddAlbum(nullptr, QStringLiteral("Rom"));
    TAlbumNode* leaf = tree.AddAlbum(rom, QStringLiteral("Forum"));
    WriteSetting(keys::ExpSubIncl, true);
    TFormExp form;
    form.Prepare(*rom);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Album exportieren"));
    EXPECT_EQ(form.RadioGroupFlatOrFolders()->title(), QStringLiteral("Möchten Sie vom Album \"Rom\" "));
    EXPECT_TRUE(form.FlatButton()->isChecked());
    EXPECT_TRUE(form.CheckBoxSubAlbums()->isEnabled());
    EXPECT_TRUE(form.CheckBoxSubAlbums()->isChecked()) << "read from \"Albums\"/\"ExpSubIncl\"";
    form.CheckBoxSubAlbums()->click();
    EXPECT_FALSE(ReadSetting(keys::ExpSubIncl)) << "written on every click";
    form.Prepare(*leaf);
    EXPECT_FALSE(form.CheckBoxSubAlbums()->isEnabled()) << "no sub-albums";

    // Enter in the target box keeps the text in its history and does not press OK.
    form.show();
    form.HistoryComboBoxTargetFolder()->setEditText(QStringLiteral("/anderswo/"));
    QTest::keyClick(form.HistoryComboBoxTargetFolder(), Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Stored(QStringLiteral("FormExp\\HistoryComboBoxTargetFolder")), QStringLiteral("/anderswo/"));
    form.hide();

    form.HistoryComboBoxTargetFolder()->setEditText(QString());
    EXPECT_FALSE(form.OkButton()->isEnabled());
    dialogs->QueueAnswer(dir.path());
    QTest::mouseClick(form.findChild<QToolButton*>(), Qt::LeftButton);
    ASSERT_EQ(dialogs->Requests().size(), 1u);
    EXPECT_EQ(dialogs->Requests()[0].title, QStringLiteral("Zielordner auswählen ..."));
    EXPECT_EQ(form.HistoryComboBoxTargetFolder()->currentText(), NativePath(dir.path() + u'/'));
    EXPECT_TRUE(form.OkButton()->isEnabled());

    WriteAll(dir.filePath(QStringLiteral("x.jpg")), "x");
    form.show();
    box->QueueAnswer(mr_No);
    form.accept();
    EXPECT_EQ(box->Requests().size(), 1u);
    EXPECT_TRUE(form.isVisible()) << "No: the dialog stays open";
    box->QueueAnswer(mr_Yes);
    form.StructureButton()->setChecked(true);
    form.accept();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const TAlbumExportRequest request = form.Request();
    EXPECT_EQ(request.target, NativePath(dir.path() + u'/'));
    EXPECT_TRUE(request.options.structured);
    EXPECT_FALSE(request.options.withSubAlbums);
    EXPECT_EQ(Stored(QStringLiteral("FormExp\\HistoryComboBoxTargetFolder")),
              NativePath(dir.path() + u'/') + QStringLiteral("\r\n/anderswo/"));
}
