#pragma once

#include <QWidget>

class QLabel;

namespace lumo {

class THistoryComboBox;

// A history box with its caption above it; the caption's mnemonic focuses the box.
class TLabeledHistoryComboBox : public QWidget {
    Q_OBJECT
public:
    // `name` is the box's object name, which names its settings section on the main window.
    TLabeledHistoryComboBox(const QString& caption, const QString& name, QWidget* parent = nullptr);

    THistoryComboBox* Box() const { return FBox; }
    QLabel* Label() const { return FLabel; }

private:
    QLabel* FLabel;
    THistoryComboBox* FBox;
};

} // namespace lumo
