#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lumo {

class TClassAList;
class TPicList;

// One entry of the export's format list.
struct TExportFormat {
    QString text;
    QSize box; // the largest size exported; empty for the unchanged copy and the user's box
};

inline constexpr int kExportUnchanged = 0; // "unverändert": copied as they are
inline constexpr int kExportUserBox = 5;   // "nutzerspezifische Vorgabe": the two edits

// The format list of "Beste Bilder exportieren", by index.
const std::vector<TExportFormat>& ExportFormats();

// A size edit's number: leading blanks and a sign allowed, nothing after the digits.
// Nothing for anything else and for numbers outside the integer range.
std::optional<int> ParseSizeEdit(const QString& text);

// The pictures of the list that are exported, in list order: all of them, or those the 1A
// list of the folder last opened marks (also while an album or search result is shown).
QStringList PicturesToExport(const TPicList& list, const TClassAList& classA, bool wholeFolder);

} // namespace lumo
