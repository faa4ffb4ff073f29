#pragma once

#include <QListWidget>

namespace lumo {

// The keyword picker's list: it only forwards what the user does. Typing a character asks
// for a jump, Enter and a left click's release pick the selected entry, the right button
// selects the entry under the pointer and asks for the context menu.
class TKeywordListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TKeywordListBox(QWidget* parent = nullptr);

    QStringList Entries() const;
    void SetEntries(const QStringList& entries);
    // Makes the entry the second visible row (the first when it is the first entry).
    void ShowAsSecondRow(int index);

signals:
    void CharacterTyped(QChar c);
    // Enter (byMouse false) or the left button released over an entry (byMouse true).
    void PickRequested(bool byMouse);
    void MenuRequested(const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace lumo
