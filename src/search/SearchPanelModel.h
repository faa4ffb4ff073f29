#pragma once

#include <QString>

namespace lumo {

// What the search panel holds besides its text boxes: the fields chosen under "Suchen in:",
// the minimum rating and whether case is ignored (kept in the settings), and the condition
// they make of the text typed into "nach:".
class TSearchPanelModel {
public:
    // Where the two history boxes keep their entries, and the condition box's first text.
    static inline const QString kTextHistName = QStringLiteral("Form1\\HistorySearch1");
    static inline const QString kConditionHistName = QStringLiteral("Form1\\HistoryComboBoxSearch");
    static inline const QString kConditionStartText = QStringLiteral("\"Gabi\" in K");

    // Reads whether case is ignored from the settings.
    TSearchPanelModel();

    // An entry of "Suchen in:" (SearchFieldChoices); none (−1) searches all fields.
    void SetFieldChoice(int index);
    const QString& SelectedSearchFields() const { return FSelectedSearchFields1; }
    // An entry of "Mindest-Rating:", 0 to 5.
    void SetMinRating(int index);
    const QString& MinRatingCondition() const { return FMinRatingCondition; }
    bool IgnoreCase() const { return FIgnoreCase; }
    // The box was clicked: the state is written to the settings at once.
    void SetIgnoreCase(bool on);

    // The condition for the text of "nach:": the text quoted, " in ", the fields, the rating.
    QString Condition(const QString& text) const;

private:
    QString FSelectedSearchFields1 = QStringLiteral("__");
    int FMinRating = 0;
    QString FMinRatingCondition;
    bool FIgnoreCase = false;
};

} // namespace lumo
