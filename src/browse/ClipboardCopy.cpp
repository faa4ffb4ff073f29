#include "browse/ClipboardCopy.h"

#include "browse/RenameEditor.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace lumo {

void CopyPictureOrFocusedText(QWidget* focus, const QImage& picture) {
    if (auto* editor = qobject_cast<TRenameEditor*>(focus); editor && editor->IsEditing()) {
        QApplication::clipboard()->setText(editor->TextForClipboard());
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit())
        focus = combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        line->copy();
        return;
    }
    if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        text->copy();
        return;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        plain->copy();
        return;
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus)) {
        if (QLineEdit* line = spin->findChild<QLineEdit*>())
            line->copy();
        return;
    }
    if (picture.isNull() || (picture.width() <= 1 && picture.height() <= 1))
        return;
    QApplication::clipboard()->setImage(picture.convertToFormat(QImage::Format_RGB888));
}

} // namespace lumo
