#pragma once

#include "browse/HistoryEntries.h"

#include <QComboBox>

namespace lumo {

// An editable drop-down that remembers what was typed (THistoryEntries): loaded when made,
// saved when it loses the focus and when Enter is pressed without Shift. It stands in for
// the history box with its own context menu until that one takes its place; it offers the
// same HistName, LoadItems and SaveItems.
class TPlainHistoryBox : public QComboBox {
    Q_OBJECT
public:
    TPlainHistoryBox(const QString& histName, const QString& startText, QWidget* parent = nullptr);

    const QString& HistName() const { return FEntries.HistName(); }
    void LoadItems();
    void SaveItems();

signals:
    // Enter was pressed (the list is saved already, unless Shift was held).
    void EnterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Enter: saved unless Shift is held, and reported; true when it was Enter.
    bool EnterKey(QKeyEvent* key);
    void ShowItems();

    THistoryEntries FEntries;
};

} // namespace lumo
