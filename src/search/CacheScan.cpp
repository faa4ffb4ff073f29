#include "search/CacheScan.h"

#include "common/FileNames.h"
#include "search/FieldNodes.h"
#include "search/Operand.h"
#include "search/OperatorNodes.h"
#include "search/Sect.h"

#include <cstring>
#include <optional>
#include <typeinfo>

namespace lumo {

namespace {

struct TSpan {
    const char* begin;
    const char* end;
    qsizetype size() const { return end - begin; }
    QString text() const { return QString::fromUtf8(begin, size()); }
};

inline bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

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
    for (qsizetype i = 0; i < n; ++i) {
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
        const char* e = p;
        while (e < body.end && !IsBreak(*e))
            ++e;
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
            FName = QString::fromUtf8(name.begin + 2, name.size() - 2);
        return *FName;
    }
    // All lines as the store gives them: key "=" value, or the bare text; CR between.
    QString GetData() override {
        QByteArray text;
        text.reserve(body.size());
        ForEachLine(body, [&](TSpan line) {
            TRawLine l;
            if (!ParseLine(line, l))
                return false;
            if (!text.isEmpty())
                text += '\r';
            if (l.key.size() > 0) {
                text.append(l.key.begin, l.key.size());
                text += '=';
            }
            text.append(l.value.begin, l.value.size());
            return false;
        });
        return QString::fromUtf8(text);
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
        std::optional<TSpan> result;
        const qsizetype k = Keyword.size();
        ForEachLine(body, [&](TSpan line) {
            // Most lines are "KEY=value": a line whose key cannot be this one is skipped
            // without parsing it.
            const char first = *line.begin;
            if (k > 0 && first != ' ' && first != ';') {
                if (line.size() <= k || (line.begin[k] != '=' && line.begin[k] != ' '))
                    return false;
                if (!KeyIs(TSpan{line.begin, line.begin + k}, Keyword))
                    return false;
            }
            TRawLine l;
            if (!ParseLine(line, l) || l.key.size() == 0 || !KeyIs(l.key, Keyword))
                return false;
            result = l.value;
            return true;
        });
        return result;
    }

private:
    std::optional<QString> FName;
};

// Valid UTF-8, checked without decoding; plain ASCII 32 bytes at a time.
bool IsValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* const end = p + bytes.size();
    constexpr quint64 kHigh = 0x8080808080808080ull;
    while (p < end) {
        if (end - p >= 32) {
            quint64 w[4];
            memcpy(w, p, 32);
            if (!((w[0] | w[1] | w[2] | w[3]) & kHigh)) {
                p += 32;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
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
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        static const uint32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

// The next section header at or after `from`: a "[" at the start of a line.
const char* NextHeader(const char* from, const char* begin, const char* end) {
    const char* q = from;
    while (q < end) {
        q = static_cast<const char*>(memchr(q, '[', size_t(end - q)));
        if (!q)
            return nullptr;
        if (q == begin || IsBreak(q[-1]))
            return q;
        ++q;
    }
    return nullptr;
}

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
    if (QString::fromUtf8(bytes) != literal)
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
    return TDirectTest{test->field->FieldName(), *literal};
}

} // namespace

std::optional<QStringList> MatchingCacheRecords(QByteArrayView file, TOperand& condition,
                                                const QString& prefix) {
    QByteArrayView bytes(file);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    // Damaged UTF-8 and case-sensitive section names are the INI store's business.
    if (!IsValidUtf8(bytes))
        return std::nullopt;
    for (const char* d = static_cast<const char*>(memchr(begin, '$', size_t(end - begin))); d;
         d = static_cast<const char*>(memchr(d + 1, '$', size_t(end - d - 1))))
        if (d - begin >= 1 && d[-1] == ';' && d + 1 < end && d[1] == 'C')
            return std::nullopt;
    const char* p = begin;
    while (p < end && IsBreak(*p))
        ++p;
    if (p < end && *p != '[')
        return std::nullopt; // lines before the first section

    QStringList matches;
    TRawRecord record;
    TSpan previous{};
    bool havePrevious = false;
    // Records that do not hold the required text are not evaluated: they cannot match.
    const QByteArray required = RequiredText(condition);
    const std::optional<TDirectTest> direct = DirectTest(condition);
    const char* occurrence = nullptr; // the next place of the required text at or after p
    const auto nextOccurrence = [&](const char* from) -> const char* {
        if (from >= end)
            return end;
        const void* hit = memmem(from, size_t(end - from), required.constData(), size_t(required.size()));
        return hit ? static_cast<const char*>(hit) : end;
    };
    while (p < end) {
        const char* e = p;
        while (e < end && !IsBreak(*e))
            ++e;
        TSpan name{p + 1, e};
        if (name.size() > 0 && name.end[-1] == ']')
            --name.end;
        // Sections come sorted and once each, as the store orders them.
        if (havePrevious && CompareNames(previous, name) >= 0)
            return std::nullopt;
        previous = name;
        havePrevious = true;
        const char* bodyEnd = NextHeader(e, begin, end);
        if (!bodyEnd)
            bodyEnd = end;
        record.Reset(name, {e, bodyEnd});
        bool candidate = true;
        if (!required.isEmpty()) {
            if (!occurrence || occurrence < e)
                occurrence = nextOccurrence(e);
            candidate = occurrence + required.size() <= bodyEnd;
        }
        if (candidate && name.size() >= 2 && name.begin[0] == 'P' && name.begin[1] == '_') {
            bool match;
            if (direct) {
                const auto value = record.Find(direct->key);
                match = value && memmem(value->begin, size_t(value->size()), direct->literal.constData(),
                                        size_t(direct->literal.size())) != nullptr;
            } else {
                condition.evaluate(record);
                match = condition.boolValue();
            }
            if (match)
                matches << prefix + record.GetName();
        }
        p = bodyEnd;
    }
    return matches;
}

} // namespace lumo
