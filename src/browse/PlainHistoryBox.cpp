#include "browse/PlainHistoryBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace lumo {

TPlainHistoryBox::TPlainHistoryBox(const QString& histName, const QString& startText, QWidget* parent)
    : QComboBox(parent), FEntries(histName) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    setEditText(startText);
    lineEdit()->installEventFilter(this);
    LoadItems();
}

void TPlainHistoryBox::ShowItems() {
    const QString text = currentText();
    const int cursor = lineEdit()->cursorPosition();
    blockSignals(true);
    clear();
    addItems(FEntries.Items());
    setCurrentIndex(count() > 0 ? 0 : -1);
    blockSignals(false);
    setEditText(text);
    lineEdit()->setCursorPosition(cursor);
}

void TPlainHistoryBox::LoadItems() {
    FEntries.LoadItems();
    const QString text = FEntries.Items().isEmpty() ? currentText() : FEntries.Items().front();
    ShowItems();
    setEditText(text);
}

void TPlainHistoryBox::SaveItems() {
    FEntries.SaveItems(currentText());
    ShowItems();
}

bool TPlainHistoryBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress &&
        EnterKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

void TPlainHistoryBox::keyPressEvent(QKeyEvent* event) {
    if (!EnterKey(event))
        QComboBox::keyPressEvent(event);
}

bool TPlainHistoryBox::EnterKey(QKeyEvent* key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (!(key->modifiers() & Qt::ShiftModifier))
        SaveItems();
    // A chosen entry typed in other letter case takes the entry's spelling.
    const QString text = currentText();
    const QString chosen = currentIndex() >= 0 ? itemText(currentIndex()) : QString();
    if (!chosen.isEmpty() && chosen != text && chosen.compare(text, Qt::CaseInsensitive) == 0) {
        const int cursor = lineEdit()->cursorPosition();
        setEditText(chosen);
        lineEdit()->setCursorPosition(cursor);
    }
    key->accept();
    emit EnterPressed();
    return true;
}

void TPlainHistoryBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Opening the drop-down takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason)
        SaveItems();
}

} // namespace lumo
