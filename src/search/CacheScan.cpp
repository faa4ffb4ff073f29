#include "search/CacheScan.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "search/ByteScan.h"
#include "search/FieldNodes.h"
#include "search/Operand.h"
#include "search/OperatorNodes.h"
#include "search/Sect.h"
#include "search/SectEU.h"
#include "settings/IniStream.h"

#include <QStringDecoder>
#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <optional>
#include <typeinfo>

namespace lumo {

namespace {

// UTF-8 decoded as the INI store decodes a whole file: a U+FEFF at the start of a name or
// value is a character like any other (QString::fromUtf8 would drop it as a byte order mark).
QString Utf8Text(QByteArrayView bytes) {
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

struct TSpan {
    const char* begin;
    const char* end;
    qsizetype size() const { return end - begin; }
    QString text() const { return Utf8Text({begin, size()}); }
};

inline char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

inline char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

bool IsAscii(TSpan s) {
    for (const char* p = s.begin; p != s.end; ++p)
        if (uchar(*p) >= 0x80)
            return false;
    return true;
}

// Section names in the store's order: ignoring case (QString folds to lower case). ASCII
// is compared as it stands; from the first non-ASCII byte on, the store's own comparison
// decides (a common ASCII beginning leaves the order to the length either way).
int CompareNames(TSpan a, TSpan b) {
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    // Equal bytes are equal in any case: a common beginning is skipped eight bytes at a time.
    for (quint64 x, y; i + 8 <= n; i += 8) {
        memcpy(&x, a.begin + i, 8);
        memcpy(&y, b.begin + i, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little)
                i += std::countr_zero(x ^ y) / 8; // straight to the first byte that differs
            break;
        }
    }
    for (; i < n; ++i) {
        const uchar x = uchar(a.begin[i]);
        const uchar y = uchar(b.begin[i]);
        if ((x | y) >= 0x80)
            return a.text().compare(b.text(), Qt::CaseInsensitive);
        const char lx = Lower(char(x));
        const char ly = Lower(char(y));
        if (lx != ly)
            return uchar(lx) < uchar(ly) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool KeyIs(TSpan key, const QString& keyword) {
    if (key.size() != keyword.size())
        return false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = keyword[i].unicode();
        if (c >= 0x80 || uchar(key.begin[i]) >= 0x80)
            return key.text().compare(keyword, Qt::CaseInsensitive) == 0;
        if (Upper(key.begin[i]) != Upper(char(c)))
            return false;
    }
    return true;
}

// The folder and the file name in one string, built with one allocation for the usual
// ASCII name.
QString PicturePath(const QString& prefix, TSpan fileName, bool knownAscii) {
    if (!knownAscii && !IsAscii(fileName))
        return prefix + fileName.text();
    QString path;
    path.reserve(prefix.size() + fileName.size());
    path += prefix;
    path += QLatin1StringView(fileName.begin, fileName.size());
    return path;
}

struct TRawLine {
    TSpan key; // empty for a keyless line
    TSpan value;
};

// A line as the INI store parses it; false when it is dropped ("key=" alone).
bool ParseLine(TSpan line, TRawLine& out) {
    const char* eq =
        *line.begin == ';' ? nullptr : static_cast<const char*>(memchr(line.begin, '=', size_t(line.size())));
    if (!eq) {
        out = {{line.begin, line.begin}, line};
        return true;
    }
    if (eq + 1 == line.end)
        return false;
    TSpan value{eq + 1, line.end};
    if (value.size() >= 2 && *value.begin == '\'' && value.end[-1] == '\'')
        value = {value.begin + 1, value.end - 1};
    TSpan key{line.begin, eq};
    while (key.size() > 0 && *key.begin == ' ')
        ++key.begin;
    while (key.size() > 0 && key.end[-1] == ' ')
        --key.end;
    out = {key, value};
    return true;
}

// Calls `visit` for each line of a body until it returns true. CR, LF and CR LF end lines;
// empty lines do not count.
template <typename Visit> void ForEachLine(TSpan body, Visit&& visit) {
    const char* p = body.begin;
    while (p < body.end) {
        const char* e = FindLineBreak(p, body.end);
        if (e > p && visit(TSpan{p, e}))
            return;
        p = e + 1;
    }
}

// One record of the file; its lines are read only as far as the condition asks.
class TRawRecord : public ISect {
public:
    TSpan name{}; // the section name: "P_" and the picture's file name
    TSpan body{}; // the section's lines with their breaks

    void Reset(TSpan aName, TSpan aBody) {
        name = aName;
        body = aBody;
        FName.reset();
    }
    // The record name is the picture's file name.
    QString GetName() override {
        if (!FName)
            FName = TSpan{name.begin + 2, name.end}.text();
        return *FName;
    }
    // All lines as the store gives them: key "=" value, or the bare text; CR between.
    QString GetData() override {
        QByteArray text;
        text.reserve(body.size());
        bool first = true;
        ForEachLine(body, [&](TSpan line) {
            TRawLine l;
            if (!ParseLine(line, l))
                return false;
            // A line can give an empty text ("=''"); it still counts as a line.
            if (!first)
                text += '\r';
            first = false;
            if (l.key.size() > 0) {
                text.append(l.key.begin, l.key.size());
                text += '=';
            }
            text.append(l.value.begin, l.value.size());
            return false;
        });
        return Utf8Text(text);
    }
    QString getValue(const QString& Keyword, const QString&) override {
        if (Keyword == u"F")
            return ExtractFileName(GetName());
        return getValueExpl(Keyword);
    }
    QString getValueExpl(const QString& Keyword) override {
        QString result;
        if (const auto value = Find(Keyword))
            result = value->text();
        return result;
    }
    void getValueInto(const QString& Keyword, QString& out) override {
        if (Keyword == u"F") {
            out = getValue(Keyword, QString());
            return;
        }
        const auto value = Find(Keyword);
        if (!value) {
            out.resize(0);
            return;
        }
        // ASCII, the common case, is widened in place into the caller's string.
        if (!IsAscii(*value)) {
            out = value->text();
            return;
        }
        out.resize(value->size());
        QChar* d = out.data();
        for (const char* c = value->begin; c != value->end; ++c)
            *d++ = QLatin1Char(*c);
    }
    QString getValueKw(int, const QString&) override { return {}; }

    // The value of the first line with that key.
    std::optional<TSpan> Find(const QString& Keyword) const {
        return FindBy(Keyword.size(), [&](TSpan key) { return KeyIs(key, Keyword); });
    }
    // The same for a keyword that is plain ASCII, also given in capitals.
    std::optional<TSpan> Find(const QString& Keyword, QByteArrayView upper) const {
        return FindBy(upper.size(), [&](TSpan key) {
            if (key.size() != upper.size())
                return false;
            for (qsizetype i = 0; i < key.size(); ++i) {
                if (uchar(key.begin[i]) >= 0x80)
                    return KeyIs(key, Keyword);
                if (Upper(key.begin[i]) != upper[i])
                    return false;
            }
            return true;
        });
    }

private:
    // The value of the first line whose key has k characters and is the same as `same` tells.
    template <typename Same> std::optional<TSpan> FindBy(qsizetype k, Same&& same) const {
        std::optional<TSpan> result;
        ForEachLine(body, [&](TSpan line) {
            // Most lines are "KEY=value": a line whose key cannot be this one is skipped
            // without parsing it.
            const char first = *line.begin;
            if (k > 0 && first != ' ' && first != ';') {
                if (line.size() <= k || (line.begin[k] != '=' && line.begin[k] != ' '))
                    return false;
                if (!same(TSpan{line.begin, line.begin + k}))
                    return false;
            }
            TRawLine l;
            if (!ParseLine(line, l) || l.key.size() == 0 || !same(l.key))
                return false;
            result = l.value;
            return true;
        });
        return result;
    }

    std::optional<QString> FName;
};

// The length of the valid UTF-8 sequence that starts with the non-ASCII byte at p, or 0.
int Utf8SequenceLength(const uchar* p, const uchar* end) {
    int extra;
    uint32_t cp;
    if ((*p & 0xE0) == 0xC0) {
        extra = 1;
        cp = *p & 0x1F;
    } else if ((*p & 0xF0) == 0xE0) {
        extra = 2;
        cp = *p & 0x0F;
    } else if ((*p & 0xF8) == 0xF0) {
        extra = 3;
        cp = *p & 0x07;
    } else {
        return 0;
    }
    if (end - p <= extra)
        return 0;
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    static const uint32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

// What one pass over a cache file finds out about it.
struct TFileShape {
    std::vector<const char*> headers;     // each "[" that starts a line
    std::vector<const char*> occurrences; // each place of the required text
    bool caseSensitive = false;           // the mark of case-sensitive section names, ";$C"
    bool validUtf8 = true;
    bool ascii = true;

    // Looks at another file; the lists keep their memory.
    void Scan(const char* begin, const char* end, QByteArrayView required) {
        headers.clear();
        occurrences.clear();
        caseSensitive = false;
        validUtf8 = true;
        ascii = true;
        const char* checkedTo = begin; // the non-ASCII bytes before this belong to valid sequences
        ScanBytes(
            begin, end, '[', '$', required,
            [&](const char* q) {
                if (*q == '[') {
                    if (q == begin || IsLineBreak(q[-1]))
                        headers.push_back(q);
                } else if (q > begin && q[-1] == ';' && q + 1 < end && q[1] == 'C') {
                    caseSensitive = true;
                }
            },
            [&](const char* q) {
                ascii = false;
                if (q < checkedTo)
                    return; // a continuation byte of a sequence already checked
                const int n = Utf8SequenceLength(reinterpret_cast<const uchar*>(q),
                                                 reinterpret_cast<const uchar*>(end));
                if (n == 0)
                    validUtf8 = false;
                checkedTo = q + std::max(n, 1);
            },
            [&](const char* q) { occurrences.push_back(q); });
    }
};

// A text every matching record must hold in its own lines, as written in the file; with it,
// records without that text need no evaluation. Found only where that is certain: a
// substring test of a literal in a field, in "__" (for a literal without "=" or line
// break, which cannot span a key and its value), and conjunctions of such tests.
// The literal and field of a plain substring test "'text' in FIELD"; nothing for anything else.
struct TSubstringTest {
    QString literal;
    const TField* field = nullptr;
};
std::optional<TSubstringTest> SubstringTest(const TOperand& node) {
    if (typeid(node) != typeid(TComparison))
        return std::nullopt;
    const auto& comparison = static_cast<const TComparison&>(node);
    if (comparison.Operator() != o_in || comparison.CompareType() != dt_string || comparison.Negated() ||
        typeid(comparison.Op1()) != typeid(TValueString) || typeid(comparison.Op2()) != typeid(TField))
        return std::nullopt;
    TSubstringTest test{static_cast<const TValueString&>(comparison.Op1()).CurVal(),
                        &static_cast<const TField&>(comparison.Op2())};
    if (test.literal.isEmpty() || test.field->KwIdx() > 0)
        return std::nullopt;
    return test;
}

// The literal's bytes when it has a UTF-8 form of its own (no lone surrogates): then it
// occurs in a valid UTF-8 text exactly where it occurs in the decoded text.
std::optional<QByteArray> Utf8Of(const QString& literal) {
    QByteArray bytes = literal.toUtf8();
    if (Utf8Text(bytes) != literal)
        return std::nullopt;
    return bytes;
}

QByteArray RequiredText(const TOperand& node) {
    if (typeid(node) == typeid(TParenExpr)) {
        const auto& paren = static_cast<const TParenExpr&>(node);
        return paren.Negated() ? QByteArray() : RequiredText(paren.Inner());
    }
    if (typeid(node) == typeid(TKonjunction)) {
        const auto& conjunction = static_cast<const TKonjunction&>(node);
        const QByteArray a = RequiredText(conjunction.Op1());
        const QByteArray b = RequiredText(conjunction.Op2());
        return a.size() >= b.size() ? a : b;
    }
    const auto test = SubstringTest(node);
    if (!test)
        return {};
    const TField& field = *test->field;
    if (field.ExplicitOnly()) {
        if (field.FieldName().isEmpty())
            return {}; // the record name
        if (field.FieldName() == u"_" &&
            (test->literal.contains(u'=') || test->literal.contains(u'\r') || test->literal.contains(u'\n')))
            return {};
    } else if (field.FieldName() == u"F") {
        return {}; // taken from the record name
    }
    return Utf8Of(test->literal).value_or(QByteArray());
}

// A whole condition that is one substring test on a field's own line: it is decided on the
// bytes, without evaluating the condition.
struct TDirectTest {
    QString key;
    QByteArray upperKey; // the key in capitals when it is ASCII
    QByteArray literal;
};
std::optional<TDirectTest> DirectTest(const TOperand& node) {
    const TOperand* inner = &node;
    while (typeid(*inner) == typeid(TParenExpr)) {
        const auto& paren = static_cast<const TParenExpr&>(*inner);
        if (paren.Negated())
            return std::nullopt;
        inner = &paren.Inner();
    }
    const auto test = SubstringTest(*inner);
    if (!test || test->field->ExplicitOnly() || test->field->FieldName().isEmpty() ||
        test->field->FieldName() == u"F")
        return std::nullopt;
    const auto literal = Utf8Of(test->literal);
    if (!literal)
        return std::nullopt;
    const QString& key = test->field->FieldName();
    QByteArray upperKey;
    if (std::all_of(key.begin(), key.end(), [](QChar c) { return c.unicode() < 0x80; }))
        upperKey = key.toLatin1().toUpper();
    return TDirectTest{key, upperKey, *literal};
}

} // namespace

std::optional<QStringList> MatchingCacheRecords(QByteArrayView file, TOperand& condition,
                                                const QString& prefix) {
    QByteArrayView bytes(file);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();

    // Records that do not hold the required text are not evaluated: they cannot match. A
    // condition that may fail on evaluation is evaluated on every record, so its error is the
    // one the store's reading gives.
    const QByteArray required = condition.MayFail() ? QByteArray() : RequiredText(condition);
    // Each thread keeps one, so its lists need no new memory from file to file.
    thread_local TFileShape shape;
    shape.Scan(begin, end, required);
    // Damaged UTF-8 and case-sensitive section names are the INI store's business.
    if (shape.caseSensitive || !shape.validUtf8)
        return std::nullopt;
    const std::vector<const char*>& headers = shape.headers;
    const char* first = begin;
    while (first < end && IsLineBreak(*first))
        ++first;
    if (first < end && (headers.empty() || headers.front() != first))
        return std::nullopt; // lines before the first section

    QStringList matches;
    // Every match holds the required text at least once.
    matches.reserve(
        qsizetype(required.isEmpty() ? headers.size() : std::min(headers.size(), shape.occurrences.size())));
    TRawRecord record;
    TSpan previous{};
    const std::optional<TDirectTest> direct = DirectTest(condition);
    size_t occurrence = 0;      // the first place of the required text not before the current body
    std::exception_ptr failure; // the first record whose evaluation failed
    for (size_t i = 0; i < headers.size(); ++i) {
        const char* const p = headers[i];
        const char* const bodyEnd = i + 1 < headers.size() ? headers[i + 1] : end;
        const char* const e = FindLineBreak(p, bodyEnd);
        TSpan name{p + 1, e};
        if (name.size() > 0 && name.end[-1] == ']')
            --name.end;
        // Sections come sorted and once each, as the store orders them.
        if (i > 0 && CompareNames(previous, name) >= 0)
            return std::nullopt;
        previous = name;
        if (failure)
            continue; // only the order of the rest still counts
        if (!required.isEmpty()) {
            const auto& places = shape.occurrences;
            while (occurrence < places.size() && places[occurrence] < e)
                ++occurrence;
            if (occurrence == places.size() || places[occurrence] + required.size() > bodyEnd)
                continue;
        }
        if (name.size() < 2 || name.begin[0] != 'P' || name.begin[1] != '_')
            continue;
        record.Reset(name, {e, bodyEnd});
        bool match;
        if (direct) {
            const auto value = direct->upperKey.isEmpty() ? record.Find(direct->key)
                                                          : record.Find(direct->key, direct->upperKey);
            match = value && FindBytes(value->begin, value->end, direct->literal) != value->end;
        } else {
            try {
                condition.evaluate(record);
                match = condition.boolValue();
            } catch (const ELumoError&) {
                // Whose error it is depends on the order the records are evaluated in: it
                // counts only once the whole file is known to be in the store's order.
                failure = std::current_exception();
                continue;
            }
        }
        if (match)
            matches << PicturePath(prefix, {name.begin + 2, name.end}, shape.ascii);
    }
    if (failure)
        std::rethrow_exception(failure);
    return matches;
}

QStringList MatchingStoreRecords(const TIniStream& store, TOperand& condition, const QString& prefix) {
    QStringList matches;
    TSectEU sect;
    for (int j = 0; j < store.Count(); ++j) {
        const QString& section = store.getSectionNames(j);
        if (!section.startsWith(QLatin1String("P_")))
            continue;
        const QString name = section.mid(2);
        sect.SetName(name);
        sect.setSection(&store.getsections(j));
        condition.evaluate(sect);
        if (condition.boolValue())
            matches << prefix + name;
    }
    return matches;
}

} // namespace lumo
