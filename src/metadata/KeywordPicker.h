#pragma once

#include <QString>
#include <QStringList>

namespace lumo {

// The line between the recent keywords and those of the keyword list: eleven en dashes.
QString KeywordSeparator();

// What Shift+Enter in the keywords box leaves: the text and where the caret goes.
struct TKeywordCompletion {
    QString text;
    int caret = 0;
};

// The keyword picker below the keywords box: the recently picked keywords, the separator
// and the lines of "keywords.txt"; picking an entry adds it to the keywords text or takes a
// whole entry out again. The window only shows the entries and forwards keys and clicks.
class TKeywordPicker {
public:
    static constexpr int kMaxRecent = 16;

    // Newest first.
    const QStringList& Recent() const { return FRecent; }
    // At most kMaxRecent are kept.
    void SetRecent(const QStringList& recent);

    // The picker's lines: the recent keywords, the separator when there are any, then the
    // keyword list's lines.
    QStringList Entries(const QStringList& keywordList) const;

    // Picking `keyword` (the separator is no keyword: the text stays): it moves to the front
    // of the recent keywords (replacing an entry equal to it ignoring letter case), and the
    // keywords text gains it, or loses it when it is there as a whole entry. The new text.
    QString Pick(const QString& keyword, const QString& text);
    // Forgets a keyword taken out of the picker.
    void RemoveRecent(const QString& keyword);

    // The keywords text after picking `keyword` (the text alone, the recent list untouched):
    // not contained, it is appended after "; "; contained as a whole entry, it is removed with
    // the ";" and blanks after it; contained only as part of another word, nothing changes.
    static QString ToggleKeyword(const QString& text, const QString& keyword);
    // Shift+Enter at the caret (characters before it): the text is cut after the first ";"
    // from the character before the caret on, plus one blank; without one, "; " is appended
    // unless the text ends with it. The caret goes to the end.
    static TKeywordCompletion CompleteAtCaret(const QString& text, int caret);
    // Typing a character in the picker: the first entry after the separator (looked for among
    // the first 17 entries; without it the search starts after the 17th) whose first
    // character, upper-cased, is not below the typed one upper-cased. −1 when none is.
    static int JumpTarget(const QStringList& entries, QChar typed);
    // The picker's lines without the entry at `index` and one other entry of the same text.
    static QStringList WithoutEntry(const QStringList& entries, int index);

private:
    QStringList FRecent;
};

} // namespace lumo
