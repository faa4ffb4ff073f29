#pragma once

#include "browse/HistoryList.h"

#include <QComboBox>
#include <QList>

class QAction;
class QMenu;

namespace lumo {

// An editable drop-down that remembers what was typed into it (THistoryList) in the user
// settings: loaded when the form has made it and again on first focus if that has not
// happened yet, saved when it loses the focus and on Enter without Shift. Enter is consumed;
// afterwards a list entry equal to the text ignoring letter case gives the text its
// spelling. Ctrl+A selects the whole text; the edit menu is German.
class THistoryComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit THistoryComboBox(QWidget* parent = nullptr);

    THistoryList& History() { return FHistory; }
    const THistoryList& History() const { return FHistory; }
    void SetMaxHistory(int max) { FHistory.SetMaxHistory(max); }
    // The section given by the form; empty: the name rule (see Section).
    void SetHistName(const QString& section) { FHistName = section; }
    const QString& HistName() const { return FHistName; }
    void SetCrOnly(bool on) { FHistory.SetCrOnly(on); }
    bool ItemsLoaded() const { return FHistory.ItemsLoaded(); }

    // The settings section of the list: `HistName`, or by the name rule (the box's object
    // name on the main window "Form1", else the window's name, "\" and the box's name).
    QString Section() const;
    void LoadItems();
    void SaveItems();
    // Removes every entry containing `text` and writes the list (a keyword taken out of the
    // keyword list takes its combinations with it).
    void RemoveEntriesContaining(const QString& text);

    // The edit menu: "Ausschneiden", "Kopieren", "Einfügen", "Löschen", enabled as the
    // text and the clipboard allow. The caller owns the menu.
    QMenu* CreateEditMenu(QWidget* parent);

signals:
    // Enter was pressed (the list already saved unless Shift is held); the key is consumed.
    void EnterPressed(Qt::KeyboardModifiers modifiers);
    // The box received the focus.
    void FocusEntered();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The drop-down shows the list; the text, caret and selection stay as they were.
    void ShowItems(const QString& text);
    void CompleteLetterCase();

    THistoryList FHistory;
    QString FHistName;
};

} // namespace lumo
