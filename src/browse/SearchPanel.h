#pragma once

#include "search/SearchPanelModel.h"

#include <QWidget>

class QCheckBox;
class QComboBox;

namespace lumo {

class TPlainHistoryBox;

// The search panel: "Suchen in:", "nach:", "Mindest-Rating:", the ignore-case box and the
// condition box. Enter in "nach:", in the field list or in the rating list puts the
// condition built from the panel into the condition box and asks for the search; Enter in
// the condition box asks for it with the condition as it stands.
class TSearchPanel : public QWidget {
    Q_OBJECT
public:
    explicit TSearchPanel(QWidget* parent = nullptr);

    TSearchPanelModel& Model() { return FModel; }
    QComboBox* Fields() const { return FFields; }
    TPlainHistoryBox* TextBox() const { return FText; }
    QComboBox* Rating() const { return FRating; }
    QCheckBox* IgnoreCase() const { return FIgnoreCase; }
    TPlainHistoryBox* ConditionBox() const { return FCondition; }

signals:
    void SearchRequested(const QString& condition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SearchByText();

    TSearchPanelModel FModel;
    QComboBox* FFields;
    TPlainHistoryBox* FText;
    QComboBox* FRating;
    QCheckBox* FIgnoreCase;
    TPlainHistoryBox* FCondition;
};

} // namespace lumo
