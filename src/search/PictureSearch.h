#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace lumo {

class TOperand;

// Told the folder (with trailing separator) before it is searched; false stops the search.
using TSearchProgress = std::function<bool(const QString& folder)>;

// Finds the pictures that satisfy a condition. Folder mode (`folder` not empty): `list`
// becomes the matching pictures of the folder and all folders below it, read from their
// metadata caches (a folder without one gets it built). List mode: `list` holds candidate
// paths and keeps those that match, reading each picture's file. A condition that does not
// compile is shown as an error message and false is returned with `list` untouched.
// Evaluation errors throw ELumoError.
bool FindPicturesByCondition(const QString& condition, QStringList& list, const QString& folder,
                             const TSearchProgress& progress = {});

// The search itself, for a condition compiled on the calling thread, without any message:
// the folder mode's result (`folder` not empty), or the candidates that match, in their
// order. In list mode the progress callback is told each candidate's folder when it
// differs from the one before. Whatever was found before the callback said stop is
// returned. Evaluation errors throw ELumoError.
QStringList SearchPictures(const QString& condition, TOperand& compiled, const QStringList& candidates,
                           const QString& folder, const TSearchProgress& progress = {});

// Evaluates a compiled condition against the metadata read from one picture file.
bool PictureMatches(TOperand& condition, const QString& path);

// The search panel's choices under "Suchen in:": item text and field expression.
struct TSearchFieldChoice {
    QString item;
    QString expression;
};
const std::vector<TSearchFieldChoice>& SearchFieldChoices();
// " and R>=k" for a minimum rating 1..5, empty for 0.
QString MinRatingCondition(int minRating);
// The condition the search panel builds from its inputs.
QString BuildSearchCondition(const QString& text, const QString& fieldExpression, bool ignoreCase,
                             int minRating);

} // namespace lumo
