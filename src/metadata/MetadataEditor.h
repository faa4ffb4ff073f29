#pragma once

#include <QString>
#include <optional>

namespace lumo {

class TExifDataEx;

// The fields the metadata editor stores: a field without value is unchecked and keeps the
// picture's own value.
struct TMetadataEdit {
    std::optional<QString> title, author, subject, keywords, description, comments;
    int rating = 0; // applied only when storing into a single picture
};

// Title, author, subject, keywords: blanks, tabs, CR and LF removed at both ends, then
// every run of blanks made one blank.
QString NormaliseInput(const QString& text);
// Description and comments: only trimmed at both ends.
QString TrimInput(const QString& text);
// The keywords as they are stored: normalised, one final "," or ";" dropped, at most 255
// characters.
QString NormaliseKeywords(const QString& text);
// How many UTF-8 bytes the keywords take beyond 255 (0 when they fit), as the length check
// before storing counts them (trimmed, one final "," or ";" dropped).
int KeywordExcessBytes(const QString& keywords);

// Keywords as a preset keeps them: trimmed at both ends, one final "," or ";" dropped.
QString TrimKeywords(const QString& text);
// The question before storing keywords longer than the field takes; `excess` as
// KeywordExcessBytes counts it.
QString KeywordLengthQuestion(int excess);

// Applies the editor's checked fields to a record: ASCII enforcement off, the rating when
// storing into a single picture, the texts, and the Software entry.
void ApplyEditorToRecord(TExifDataEx& record, const TMetadataEdit& edit, bool single);
// Applies preset texts to a record ("Vorgabetexte verwenden"): ASCII enforcement off, each
// given field set to its text exactly as kept (an empty text removes the field), the rating
// untouched, and the Software entry.
void ApplyPresetsToRecord(TExifDataEx& record, const TMetadataEdit& presets);

} // namespace lumo
