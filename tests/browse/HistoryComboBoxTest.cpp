#include "browse/HistoryComboBox.h"

#include "browse/LabeledHistoryComboBox.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace lumo;

namespace {

// A form named like the main window with a history box and a button to move the focus to.
class HistoryBox : public ::testing::Test {
protected:
    std::unique_ptr<TUserSettings> previous = SetSettings(std::make_unique<TUserSettingsFile>(QString()));
    QWidget form;
    TLabeledHistoryComboBox* labeled =
        new TLabeledHistoryComboBox(QStringLiteral("&Titel:"), QStringLiteral("HistoryComboBoxTitle"), &form);
    THistoryComboBox* box = labeled->Box();
    QPushButton* other = new QPushButton(QStringLiteral("anders"), &form);

    HistoryBox() {
        form.setObjectName(QStringLiteral("Form1"));
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(labeled);
        layout->addWidget(other);
        other->setFocus(); // the box's first focus is each test's own
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    ~HistoryBox() override { SetSettings(std::move(previous)); }

    QString Stored(const QString& section = QStringLiteral("HistoryComboBoxTitle")) {
        return Settings().readString(section, QStringLiteral("Hist"), QStringLiteral("?"));
    }
    void Type(const QString& text) {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
    }
    void Leave() {
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(HistoryBox, LeavingTheBoxSavesTheTextUnderTheBoxsNameOnTheMainWindow) {
    EXPECT_EQ(labeled->Label()->buddy(), box);
    box->setFocus(Qt::TabFocusReason);
    Type(QStringLiteral("Urlau"));
    Leave();
    EXPECT_EQ(Stored(), QStringLiteral("Urlau"));
    box->setFocus(Qt::TabFocusReason);
    Type(QStringLiteral("Urlaub"));
    Leave();
    EXPECT_EQ(Stored(), QStringLiteral("Urlaub")) << "the shorter form gave way";
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(box->itemText(0), QStringLiteral("Urlaub"));
}

TEST_F(HistoryBox, TheFirstFocusLoadsTheListAndTheTextBecomesItsFirstEntry) {
    Settings().writeString(QStringLiteral("HistoryComboBoxTitle"), QStringLiteral("Hist"),
                           QStringLiteral("Rom\r\n\r\nParis"));
    EXPECT_FALSE(box->ItemsLoaded());
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(box->ItemsLoaded());
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(1), QStringLiteral("Paris"));
    EXPECT_EQ(box->currentText(), QStringLiteral("Rom"));
}

TEST_F(HistoryBox, EnterSavesAndIsConsumedShiftEnterDoesNotSave) {
    box->setFocus(Qt::TabFocusReason);
    QSignalSpy enter(box, &THistoryComboBox::EnterPressed);
    Type(QStringLiteral("Sommer"));
    box->lineEdit()->setCursorPosition(3);
    QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Stored(), QStringLiteral("?")) << "Shift+Enter does not save";
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(Stored(), QStringLiteral("Sommer"));
    EXPECT_EQ(box->currentText(), QStringLiteral("Sommer"));
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 3) << "the caret stays where it was";
    EXPECT_EQ(box->count(), 1) << "the box itself adds nothing on Enter";
    ASSERT_EQ(enter.count(), 2);
    EXPECT_TRUE(enter[0][0].value<Qt::KeyboardModifiers>() & Qt::ShiftModifier);
}

TEST_F(HistoryBox, ShiftEnterTakesTheLetterCaseOfTheListEntry) {
    Settings().writeString(QStringLiteral("HistoryComboBoxTitle"), QStringLiteral("Hist"),
                           QStringLiteral("Rom"));
    box->LoadItems();
    box->setFocus(Qt::TabFocusReason);
    Type(QStringLiteral("rOM"));
    box->lineEdit()->setCursorPosition(1);
    QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(box->currentText(), QStringLiteral("Rom"));
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 1);
}

TEST_F(HistoryBox, CtrlASelectsAllAndTheEditMenuIsGerman) {
    box->setFocus(Qt::TabFocusReason);
    box->setEditText(QStringLiteral("Kölner Dom"));
    box->lineEdit()->setCursorPosition(2);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->lineEdit()->selectedText(), QStringLiteral("Kölner Dom"));

    QApplication::clipboard()->setText(QStringLiteral("x"));
    std::unique_ptr<QMenu> menu(box->CreateEditMenu(nullptr));
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Ausschneiden"), QStringLiteral("Kopieren"),
                                  QStringLiteral("Einfügen"), QStringLiteral("Löschen")}));
    menu->actions()[3]->trigger();
    EXPECT_EQ(box->currentText(), QString()) << "Löschen deletes the selection";
    box->lineEdit()->deselect();
    std::unique_ptr<QMenu> empty(box->CreateEditMenu(nullptr));
    EXPECT_FALSE(empty->actions()[0]->isEnabled()) << "nothing selected: nothing to cut";
    EXPECT_TRUE(empty->actions()[2]->isEnabled());
}

TEST_F(HistoryBox, AnotherFormKeepsItsListUnderItsOwnName) {
    form.setObjectName(QStringLiteral("FormDate"));
    box->setFocus(Qt::TabFocusReason);
    Type(QStringLiteral("_a"));
    Leave();
    EXPECT_EQ(Stored(QStringLiteral("FormDate\\HistoryComboBoxTitle")), QStringLiteral("_a"));
    box->SetHistName(QStringLiteral("FormDate\\HistoryComboBoxDatSuffix"));
    box->setFocus(Qt::TabFocusReason);
    Type(QStringLiteral("_b"));
    Leave();
    EXPECT_EQ(Stored(QStringLiteral("FormDate\\HistoryComboBoxDatSuffix")), QStringLiteral("_b\r\n_a"));
}
