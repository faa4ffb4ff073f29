#pragma once

#include "search/SearchPanelModel.h"

#include <QWidget>

class QCheckBox;
class QComboBox;

namespace lumo {

class THistoryComboBox;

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
    THistoryComboBox* TextBox() const { return FText; }
    QComboBox* Rating() const { return FRating; }
    QCheckBox* IgnoreCase() const { return FIgnoreCase; }
    THistoryComboBox* ConditionBox() const { return FCondition; }

signals:
    void SearchRequested(const QString& condition);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SearchByText();

    TSearchPanelModel FModel;
    QComboBox* FFields;
    THistoryComboBox* FText;
    QComboBox* FRating;
    QCheckBox* FIgnoreCase;
    THistoryComboBox* FCondition;
};

} // namespace lumo
