#include "browse/HistoryComboBox.h"

#include "settings/UserSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

namespace lumo {

THistoryComboBox::THistoryComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(16);
    lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lineEdit(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu* menu = CreateEditMenu(this);
        menu->exec(lineEdit()->mapToGlobal(pos));
        delete menu;
    });
}

QString THistoryComboBox::Section() const {
    const QWidget* form = window();
    const QString formName = form ? form->objectName() : QString();
    return THistoryList::SectionFor(FHistName, objectName(), formName, formName == QLatin1String("Form1"));
}

void THistoryComboBox::ShowItems(const QString& text) {
    QLineEdit* edit = lineEdit();
    const int caret = edit->cursorPosition();
    const int selStart = edit->selectionStart();
    const int selLength = int(edit->selectedText().size());
    {
        const QSignalBlocker block(this);
        clear();
        addItems(FHistory.Items());
        setCurrentIndex(FHistory.ItemIndex());
    }
    setEditText(text);
    if (selLength > 0 && selStart >= 0)
        edit->setSelection(selStart, selLength);
    else
        edit->setCursorPosition(std::min(caret, int(text.size())));
}

void THistoryComboBox::LoadItems() {
    FHistory.SetHistName(Section());
    const auto first = FHistory.LoadItems(Settings());
    if (FHistory.MaxHistory() == 0)
        return;
    ShowItems(first.value_or(currentText()));
}

void THistoryComboBox::SaveItems() {
    if (FHistory.MaxHistory() == 0)
        return;
    const QString text = currentText();
    FHistory.SetHistName(Section());
    FHistory.SaveItems(Settings(), text);
    ShowItems(text);
}

void THistoryComboBox::RemoveEntriesContaining(const QString& text) {
    const QString shown = currentText();
    FHistory.SetHistName(Section());
    FHistory.RemoveContaining(Settings(), text);
    ShowItems(shown);
}

void THistoryComboBox::CompleteLetterCase() {
    const auto spelled = FHistory.CaseCompletion(currentText());
    if (!spelled)
        return;
    QLineEdit* edit = lineEdit();
    const int caret = edit->cursorPosition();
    const int selStart = edit->selectionStart();
    const int selLength = int(edit->selectedText().size());
    edit->setText(*spelled); // same length: caret and selection keep their places
    if (selLength > 0 && selStart >= 0)
        edit->setSelection(selStart, selLength);
    else
        edit->setCursorPosition(caret);
}

QMenu* THistoryComboBox::CreateEditMenu(QWidget* parent) {
    QLineEdit* edit = lineEdit();
    auto* menu = new QMenu(parent);
    const bool selection = edit->hasSelectedText();
    const bool writable = !edit->isReadOnly() && isEnabled();
    QAction* cut = menu->addAction(QStringLiteral("Ausschneiden"), edit, &QLineEdit::cut);
    cut->setEnabled(selection && writable);
    QAction* copy = menu->addAction(QStringLiteral("Kopieren"), edit, &QLineEdit::copy);
    copy->setEnabled(selection);
    QAction* paste = menu->addAction(QStringLiteral("Einfügen"), edit, &QLineEdit::paste);
    paste->setEnabled(writable && !QApplication::clipboard()->text().isEmpty());
    QAction* del = menu->addAction(QStringLiteral("Löschen"), edit, &QLineEdit::del);
    del->setEnabled(selection && writable);
    return menu;
}

void THistoryComboBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        if (!(modifiers & Qt::ShiftModifier))
            SaveItems();
        event->accept();
        emit EnterPressed(modifiers);
        CompleteLetterCase();
        return;
    }
    if (event->key() == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
        lineEdit()->selectAll();
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void THistoryComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    if (!FHistory.ItemsLoaded())
        LoadItems();
    emit FocusEntered();
}

void THistoryComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Opening the drop-down or switching to another program does not leave the box.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        SaveItems();
}

} // namespace lumo
