#include "search/ExpressionEnvironment.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/Texts.h"
#include "search/TextRules.h"

#include <QHash>
#include <QRandomGenerator>
#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <typeinfo>
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace lumo {

namespace {

// ---- helpers for the methods

QString Param(TOperandList& p, int i, const QString& def = {}) {
    return p.notEmpty(i) ? p.getOperands(i).stringValue() : def;
}

int32_t IntParam(TOperandList& p, int i, int32_t def) {
    return p.notEmpty(i) ? p.getOperands(i).IntValue() : def;
}

[[noreturn]] void Fail(const QString& message) {
    throw ELumoError(message + u'\r');
}

// A start below 1 counts as 1, a count below 0 as 0; both clipped to the value.
QString Range(const QString& v, qint64 from, qint64 count) {
    from = std::max<qint64>(from, 1);
    count = std::max<qint64>(count, 0);
    if (from > v.size())
        return {};
    return v.mid(qsizetype(from - 1), qsizetype(std::min<qint64>(count, v.size() - from + 1)));
}

void Left(TOperand& o, TOperandList& p, TMethodResult& r) {
    r.s = Range(o.stringValue(), 1, IntParam(p, 0, 1));
}

void Mid(TOperand& o, TOperandList& p, TMethodResult& r) {
    const QString v = o.stringValue();
    r.s = Range(v, IntParam(p, 0, 1), IntParam(p, 1, int32_t(v.size())));
}

void Right(TOperand& o, TOperandList& p, TMethodResult& r) {
    const QString v = o.stringValue();
    const qint64 n = std::clamp<qint64>(IntParam(p, 0, 1), 0, v.size());
    r.s = v.right(qsizetype(n));
}

void InListMethod(TOperand& o, TOperandList& p, TMethodResult& r) {
    if (!p.notEmpty(0))
        Fail(QStringLiteral("fehlender Dateiname"));
    const QStringList& lines = CachedListFile(Param(p, 0));
    const QString v = o.stringValue();
    // The cached list is sorted ignoring case.
    r.b = std::binary_search(lines.begin(), lines.end(), v, [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

// PCRE2's message for an error code, in German where we know the error, with the
// library's own words after it.
QString RegexErrorReason(int code) {
    PCRE2_UCHAR buffer[256];
    pcre2_get_error_message(code, buffer, 256);
    const QString library = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer));
    QString german;
    switch (code) {
    case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
        german = QStringLiteral("schließende Klammer fehlt");
        break;
    case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS:
        german = QStringLiteral("schließende Klammer ohne öffnende");
        break;
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
        german = QStringLiteral("schließende eckige Klammer fehlt");
        break;
    case PCRE2_ERROR_QUANTIFIER_INVALID:
        german = QStringLiteral("Wiederholung ohne etwas, das wiederholt werden kann");
        break;
    case PCRE2_ERROR_END_BACKSLASH:
        german = QStringLiteral("\\ am Ende des Ausdrucks");
        break;
    case PCRE2_ERROR_CLASS_RANGE_ORDER:
        german = QStringLiteral("Bereich in falscher Reihenfolge");
        break;
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
        german = QStringLiteral("Wiederholungszahlen in falscher Reihenfolge");
        break;
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
        german = QStringLiteral("zu aufwendig für diesen Text");
        break;
    default:
        german = code < 0 ? QStringLiteral("Fehler beim Vergleichen") : QStringLiteral("ungültiger Ausdruck");
    }
    return german + QStringLiteral(" (") + library + u')';
}

QString RegexCompileErrorText(const QString& pattern, int code, PCRE2_SIZE offset) {
    return QStringLiteral("Fehler im regulären Ausdruck \"%1\" an Position %2: %3")
        .arg(pattern)
        .arg(offset)
        .arg(RegexErrorReason(code));
}

// Compiled patterns, kept while they are used again and again over many records.
class TPatternCache {
public:
    ~TPatternCache() {
        for (auto* code : FCodes)
            pcre2_code_free(code);
        if (FMatch)
            pcre2_match_data_free(FMatch);
    }
    pcre2_code* Get(const QString& pattern) {
        if (auto it = FCodes.find(pattern); it != FCodes.end())
            return *it;
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
                                         PCRE2_SIZE(pattern.size()), PCRE2_UTF, &error, &offset, nullptr);
        if (!code)
            Fail(RegexCompileErrorText(pattern, error, offset));
        if (FCodes.size() > 64) {
            for (auto* c : FCodes)
                pcre2_code_free(c);
            FCodes.clear();
        }
        FCodes.insert(pattern, code);
        return code;
    }
    pcre2_match_data* MatchData() {
        if (!FMatch)
            FMatch = pcre2_match_data_create(1, nullptr);
        return FMatch;
    }

private:
    QHash<QString, pcre2_code*> FCodes;
    pcre2_match_data* FMatch = nullptr;
};

void Matches(TOperand& o, TOperandList& p, TMethodResult& r) {
    if (!p.notEmpty(0))
        Fail(QStringLiteral("fehlender regulärer Ausdruck"));
    thread_local TPatternCache cache;
    pcre2_code* code = cache.Get(Param(p, 0));
    const QString v = o.stringValue();
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(v.utf16()), PCRE2_SIZE(v.size()), 0,
                               PCRE2_NOTEMPTY, cache.MatchData(), nullptr);
    if (rc < 0 && rc != PCRE2_ERROR_NOMATCH)
        Fail(QStringLiteral("Fehler beim Anwenden des regulären Ausdrucks: ") + RegexErrorReason(rc));
    r.b = rc >= 0;
}

// A pattern written into the condition is checked when the condition is compiled, so its
// error does not depend on the records searched.
QString CheckConstantPattern(TOperandList& p) {
    if (!p.notEmpty(0) || typeid(p.getOperands(0)) != typeid(TValueString))
        return {};
    const QString pattern = p.getOperands(0).stringValue();
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
                                     PCRE2_SIZE(pattern.size()), PCRE2_UTF, &error, &offset, nullptr);
    if (code) {
        pcre2_code_free(code);
        return {};
    }
    return RegexCompileErrorText(pattern, error, offset);
}

void Len(TOperand& o, TOperandList&, TMethodResult& r) {
    r.i = int32_t(o.stringValue().size());
}

void UnParen(TOperand& o, TOperandList&, TMethodResult& r) {
    r.s = UnParenText(o.stringValue());
}

void Paren(TOperand& o, TOperandList&, TMethodResult& r) {
    r.s = ParenText(o.stringValue());
}

// The receiver's value under the options: E and S fold Ё/ё, S also drops some combining
// marks, P drops the trailing group.
QString Optioned(QString v, const QString& options, bool withP) {
    const bool e = options.contains(u'E');
    const bool s = options.contains(u'S');
    if (s) {
        static const char16_t marks[] = {0x0300, 0x0301, 0x0307, 0x030A, 0x0323};
        for (char16_t m : marks)
            v.remove(QChar(m));
    }
    if (e || s) {
        v.replace(QChar(0x0401), QChar(0x0415));
        v.replace(QChar(0x0451), QChar(0x0435));
    }
    if (withP && options.contains(u'P'))
        v = UnParenText(v);
    return v;
}

void BeginsWith(TOperand& o, TOperandList& p, TMethodResult& r) {
    if (p.Count() < 1)
        Fail(QStringLiteral("BeginsWith muss mindestens einen Parameter haben"));
    const QString options = Param(p, 1);
    const QString prefix = Param(p, 0);
    r.b = prefix.isEmpty() ||
          Optioned(o.stringValue(), options, false)
              .startsWith(prefix, options.contains(u'M') ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

void EndsWith(TOperand& o, TOperandList& p, TMethodResult& r) {
    if (p.Count() < 1)
        Fail(QStringLiteral("EndsWith muss mindestens einen Parameter haben"));
    const QString options = Param(p, 1);
    const QString suffix = Param(p, 0);
    r.b = suffix.isEmpty() ||
          Optioned(o.stringValue(), options, true)
              .endsWith(suffix, options.contains(u'M') ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

void ToLower(TOperand& o, TOperandList&, TMethodResult& r) {
    r.s = GermanLocale().toLower(o.stringValue());
}

void ToUpper(TOperand& o, TOperandList&, TMethodResult& r) {
    r.s = GermanLocale().toUpper(o.stringValue());
}

void ETParm(TOperand& o, TOperandList& p, TMethodResult& r) {
    if (p.Count() != 2)
        Fail(QStringLiteral("ETParm muss zwei Parameter haben"));
    const QString v = o.stringValue();
    const QString key = Param(p, 0);
    r.s.clear();
    const qsizetype at = v.indexOf(key);
    qsizetype pos = at < 0 ? -1 : at + key.size();
    if (pos < 0 || pos >= v.size() || v[pos] != u'"')
        return;
    const int32_t wanted = IntParam(p, 1, 0);
    if (wanted < 1)
        Fail(QStringLiteral("Parameternummer muss >=1 sein"));
    // Quoted parts joined by "+"; a doubled quotation mark inside a part is skipped over.
    for (int part = 1;; ++part) {
        const qsizetype start = pos + 1;
        qsizetype i = start;
        while (i < v.size()) {
            if (v[i] == u'"') {
                if (i + 1 < v.size() && v[i + 1] == u'"') {
                    i += 2;
                    continue;
                }
                break;
            }
            ++i;
        }
        if (part == wanted) {
            r.s = v.mid(start, i - start);
            return;
        }
        pos = i + 1;
        if (pos + 1 < v.size() && v[pos] == u'+' && v[pos + 1] == u'"') {
            ++pos;
            continue;
        }
        return; // fewer parts than asked for
    }
}

void Without(TOperand& o, TOperandList& p, TMethodResult& r) {
    const QString t = u'\r' + o.stringValue();
    const QString key = Param(p, 0);
    if (!key.isEmpty()) {
        const qsizetype at = t.indexOf(u'\r' + key + u'=');
        if (at >= 0) {
            const qsizetype next = t.indexOf(u'\r', at + 1);
            r.s = t.mid(1, at - 1) + (next < 0 ? QString() : t.mid(next));
            return;
        }
    }
    r.s = t;
}

// Abs and Rnd take integer literals and arithmetic only.
int32_t IntegerReceiver(TOperand& o) {
    if (!dynamic_cast<TValueInteger*>(&o))
        Fail(QStringLiteral("Ungültige Typumwandlung"));
    return o.IntValue();
}

void Abs(TOperand& o, TOperandList&, TMethodResult& r) {
    const int32_t v = IntegerReceiver(o);
    if (v == std::numeric_limits<int32_t>::min())
        Fail(QStringLiteral("Ganzzahlüberlauf"));
    r.i = v < 0 ? -v : v;
}

void Rnd(TOperand& o, TOperandList&, TMethodResult& r) {
    const int32_t m = IntegerReceiver(o);
    r.i = m > 0 ? int32_t(QRandomGenerator::global()->bounded(quint32(m))) : 0;
}

TFieldNameCheck& NameCheck() {
    static TFieldNameCheck check = [](const QString&) {
        return true;
    };
    return check;
}

struct TListCache {
    std::mutex mutex;
    std::map<QString, QStringList> lists; // by file name, folded
};

TListCache& ListCache() {
    static TListCache cache;
    return cache;
}

} // namespace

TExpressionEnvironment::TExpressionEnvironment() {
    const struct {
        const char* name;
        TMethodImp impl;
        int maxParms;
        TDataType type;
        TParamCheck check = nullptr;
    } standard[] = {
        {"Left", Left, 1, dt_string},
        {"Mid", Mid, 2, dt_string},
        {"Right", Right, 1, dt_string},
        {"InList", InListMethod, 1, dt_bool},
        {"Matches", Matches, 1, dt_bool, CheckConstantPattern},
        {"Len", Len, 0, dt_integer},
        {"UnParen", UnParen, 0, dt_string},
        {"Paren", Paren, 0, dt_string},
        {"BeginsWith", BeginsWith, 2, dt_bool},
        {"EndsWith", EndsWith, 2, dt_bool},
        {"ToLower", ToLower, 1, dt_string},
        {"ToUpper", ToUpper, 1, dt_string},
        {"ETParm", ETParm, 2, dt_string},
        {"Without", Without, 1, dt_string},
        {"Abs", Abs, 0, dt_integer},
        {"Rnd", Rnd, 0, dt_integer},
    };
    for (const auto& m : standard)
        FMethodList.Add(std::make_unique<TObjMethod>(QString::fromLatin1(m.name), m.impl, m.maxParms, m.type,
                                                     this, m.check));
}

TExpressionEnvironment::~TExpressionEnvironment() {
    FMethodList.Clear();
}

TObjMethod* TExpressionEnvironment::FindMethod(const QString& aMethodName, TDataType) const {
    const int i = FMethodList.FindMethodIndex(aMethodName);
    return i < 0 ? nullptr : FMethodList.GetMethods(i);
}

void SetFieldNameCheck(TFieldNameCheck check) {
    NameCheck() = check ? std::move(check) : TFieldNameCheck([](const QString&) { return true; });
}

bool FieldNameCheck(const QString& name) {
    return NameCheck()(name);
}

const QStringList& CachedListFile(const QString& fileName) {
    TListCache& cache = ListCache();
    std::lock_guard lock(cache.mutex);
    const QString key = fileName.toUpper();
    if (auto it = cache.lists.find(key); it != cache.lists.end())
        return it->second;
    QStringList lines = ReadListFile(fileName);
    std::sort(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return cache.lists.emplace(key, std::move(lines)).first->second;
}

void ClearListFileCache() {
    TListCache& cache = ListCache();
    std::lock_guard lock(cache.mutex);
    cache.lists.clear();
}

} // namespace lumo
