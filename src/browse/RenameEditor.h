#pragma once

#include <QLineEdit>

namespace lumo {

// The one-line editor of in-place renaming, laid over the bottom of a grid cell. Enter
// accepts the text; Escape, or the focus moving elsewhere in the program, closes it
// without renaming. Ctrl+C copies its selection, or its whole text when nothing is
// selected.
class TRenameEditor : public QLineEdit {
    Q_OBJECT
public:
    // `focusBack` gets the focus when the editor closes (the grid).
    TRenameEditor(QWidget* parent, QWidget* focusBack);

    void Start(const QRect& where, const QString& text);
    // Closes without renaming (also when not editing).
    void Cancel();
    bool IsEditing() const { return FEditing; }
    // What "Bild kopieren" takes while the editor has the focus.
    QString TextForClipboard() const;

signals:
    void Accepted(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Close();

    QWidget* FFocusBack;
    bool FEditing = false;
};

} // namespace lumo
