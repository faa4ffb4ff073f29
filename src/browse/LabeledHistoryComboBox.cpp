#include "browse/LabeledHistoryComboBox.h"

#include "browse/HistoryComboBox.h"

#include <QLabel>
#include <QVBoxLayout>

namespace lumo {

TLabeledHistoryComboBox::TLabeledHistoryComboBox(const QString& caption, const QString& name, QWidget* parent)
    : QWidget(parent), FLabel(new QLabel(caption, this)), FBox(new THistoryComboBox(this)) {
    FBox->setObjectName(name);
    FLabel->setBuddy(FBox);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(FLabel);
    layout->addWidget(FBox);
}

} // namespace lumo
