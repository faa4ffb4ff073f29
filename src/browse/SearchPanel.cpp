#include "browse/SearchPanel.h"

#include "browse/HistoryComboBox.h"
#include "search/PictureSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace lumo {

TSearchPanel::TSearchPanel(QWidget* parent)
    : QWidget(parent), FFields(new QComboBox(this)), FText(new THistoryComboBox(this)),
      FRating(new QComboBox(this)),
      FIgnoreCase(new QCheckBox(QStringLiteral("ohne Rücksicht auf Groß-/Kleinschreibung"), this)),
      FCondition(new THistoryComboBox(this)) {
    setObjectName(QStringLiteral("PanelSearch"));
    FFields->setObjectName(QStringLiteral("ComboBoxSearchFields"));
    FText->setObjectName(QStringLiteral("HistorySearch1"));
    FRating->setObjectName(QStringLiteral("ComboBoxMinRating"));
    FIgnoreCase->setObjectName(QStringLiteral("CheckBoxIgnoreCase"));
    FCondition->setObjectName(QStringLiteral("HistoryComboBoxSearch"));
    // Both lists live in sections of their own, not under the boxes' bare names.
    FText->SetHistName(TSearchPanelModel::kTextHistName);
    FCondition->SetHistName(TSearchPanelModel::kConditionHistName);
    FCondition->setEditText(TSearchPanelModel::kConditionStartText);
    FText->LoadItems();
    FCondition->LoadItems();

    for (const TSearchFieldChoice& choice : SearchFieldChoices())
        FFields->addItem(choice.item);
    FFields->setMaxVisibleItems(12);
    // The long entries must not widen the folder column.
    for (QComboBox* box : {FFields, static_cast<QComboBox*>(FText), static_cast<QComboBox*>(FCondition)}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(6);
    }
    FFields->setCurrentIndex(-1);
    for (int i = 0; i <= 5; ++i)
        FRating->addItem(QString::number(i));
    FRating->setCurrentIndex(0);
    FIgnoreCase->setChecked(FModel.IgnoreCase());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setVerticalSpacing(2);
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label("Suchen in:", FFields), 0, 0);
    grid->addWidget(FFields, 0, 1, 1, 3);
    grid->addWidget(label("nach:", FText), 1, 0);
    grid->addWidget(FText, 1, 1, 1, 3);
    grid->addWidget(label("Mindest-Rating:", FRating), 2, 0);
    grid->addWidget(FRating, 2, 1);
    grid->addWidget(FIgnoreCase, 3, 0, 1, 4);
    grid->addWidget(FCondition, 4, 0, 1, 4);
    grid->setColumnStretch(3, 1);

    connect(FFields, &QComboBox::currentIndexChanged, this, [this](int i) { FModel.SetFieldChoice(i); });
    connect(FRating, &QComboBox::currentIndexChanged, this, [this](int i) { FModel.SetMinRating(i); });
    connect(FIgnoreCase, &QCheckBox::clicked, this, [this](bool on) { FModel.SetIgnoreCase(on); });
    connect(FText, &THistoryComboBox::EnterPressed, this, &TSearchPanel::SearchByText);
    connect(FCondition, &THistoryComboBox::EnterPressed, this,
            [this] { emit SearchRequested(FCondition->currentText()); });
    FFields->installEventFilter(this);
    FRating->installEventFilter(this);
}

void TSearchPanel::SearchByText() {
    FCondition->setEditText(FModel.Condition(FText->currentText()));
    emit SearchRequested(FCondition->currentText());
}

bool TSearchPanel::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == FFields || watched == FRating) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SearchByText();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumo
