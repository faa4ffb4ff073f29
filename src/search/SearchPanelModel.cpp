#include "search/SearchPanelModel.h"

#include "search/PictureSearch.h"
#include "settings/Setting.h"

namespace lumo {

TSearchPanelModel::TSearchPanelModel() : FIgnoreCase(ReadSetting(keys::MatchCase)) {}

void TSearchPanelModel::SetFieldChoice(int index) {
    const auto& choices = SearchFieldChoices();
    FSelectedSearchFields1 =
        index >= 0 && index < int(choices.size()) ? choices[size_t(index)].expression : QStringLiteral("__");
}

void TSearchPanelModel::SetMinRating(int index) {
    FMinRating = index >= 1 && index <= 5 ? index : 0;
    FMinRatingCondition = lumo::MinRatingCondition(FMinRating);
}

void TSearchPanelModel::SetIgnoreCase(bool on) {
    FIgnoreCase = on;
    WriteSetting(keys::MatchCase, on);
}

QString TSearchPanelModel::Condition(const QString& text) const {
    return BuildSearchCondition(text, FSelectedSearchFields1, FIgnoreCase, FMinRating);
}

} // namespace lumo
