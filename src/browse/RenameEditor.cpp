#include "browse/RenameEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>

namespace lumo {

TRenameEditor::TRenameEditor(QWidget* parent, QWidget* focusBack) : QLineEdit(parent), FFocusBack(focusBack) {
    setObjectName(QStringLiteral("RenameEdit"));
    hide();
}

void TRenameEditor::Start(const QRect& where, const QString& text) {
    setGeometry(where);
    setText(text);
    FEditing = true;
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void TRenameEditor::Close() {
    if (!FEditing)
        return;
    FEditing = false;
    // The focus goes back to the grid before the editor hides, so it lands nowhere else.
    if (hasFocus() && FFocusBack)
        FFocusBack->setFocus();
    hide();
}

void TRenameEditor::Cancel() {
    Close();
}

QString TRenameEditor::TextForClipboard() const {
    return hasSelectedText() ? selectedText() : text();
}

void TRenameEditor::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QString edited = text();
        Close();
        emit Accepted(edited);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Close();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(TextForClipboard());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TRenameEditor::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A menu opening or another program coming to the front is no leaving.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        Close();
}

} // namespace lumo
