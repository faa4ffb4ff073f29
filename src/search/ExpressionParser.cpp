/*
 * Compiles condition text into an operand tree by recursive descent. NextSymbol scans one symbol
 * at a time into public fields (sym, name, n, FStringVal, FOperator). Each grammar rule reads the
 * current symbol, calls the rule below it, and leaves the symbol after its own operand current.
 * From weakest to strongest binding the rules are + and -, * and /, or, and, not, comparisons, &
 * and the primary operand with its dot references. Only the first error is kept, and rules return
 * null once one is recorded. CompileCondition wraps a whole run: it lends the parser to the
 * environment, catches thrown errors and insists on a truth value.
 */
#include "search/ExpressionParser.h"

#include "common/Errors.h"
#include "search/FieldNodes.h"
#include "search/MethodCall.h"
#include "search/OperatorNodes.h"

#include <QtNumeric>

namespace lumo {

namespace {
// Deeper nesting than this is no condition anyone writes, and would exhaust the stack.
constexpr int kMaxDepth = 200;

// Identifiers use ASCII letters and the underscore only, so a letter such as ä ends an identifier
// and is then scanned as a character the language does not know.
bool IsIdentStart(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}
bool IsIdentChar(QChar c) {
    return IsIdentStart(c) || (c.unicode() >= u'0' && c.unicode() <= u'9');
}
bool IsDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
// Keyword match ignoring case, so "or", "Or" and "OR" all give o_or.
bool SameWord(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0 && a.size() == qsizetype(strlen(b));
}

// Counts nesting while a rule runs.
class TDepthGuard {
public:
    // The count rises on construction and falls in the destructor, so every return path of a rule,
    // the early ones included, restores it.
    explicit TDepthGuard(int& depth) : FDepth(depth) { ++FDepth; }
    ~TDepthGuard() { --FDepth; }

private:
    int& FDepth;
};

} // namespace

TExpressionParser::TExpressionParser(TExpressionEnvironment* aEnv) : FEnv(aEnv) {}

void TExpressionParser::SetError(const QString& text) {
    // Later calls are ignored, so callers unwinding after a failure cannot overwrite the first
    // message or its position.
    if (!FErrMsg.isEmpty())
        return;
    FErrMsg = text.isEmpty() ? QStringLiteral("Fehler") : text;
    // The position is pstart, the start of the current symbol including the blanks before it.
    FPErr = pstart;
}

QString TExpressionParser::ErrMessage() const {
    // An error at or past the end of the text has no context and returns the bare message.
    if (FPErr < 0 || FPErr >= FFilterString.size())
        return FErrMsg;
    // Example: an error at position 30 takes the 30 characters before it; that is over 25, so only
    // the last 20 are kept behind "...".
    QString context = FFilterString.left(FPErr);
    if (context.size() > 25)
        context = QStringLiteral("...") + context.right(20);
    return FErrMsg + QStringLiteral("\rnach\r") + context + u'\r';
}

bool TExpressionParser::NextSymbol() {
    // Returns false only at the end of the text or on an unterminated string, both with sym
    // s_none; otherwise true, with the value in name, n, FStringVal or FOperator.
    sym = s_none;
    pstart = p;
    const QString& t = FFilterString;
    // Only blanks, CR and LF are skipped; a tab is an unknown character.
    while (p < t.size() && (t[p] == u'\n' || t[p] == u'\r' || t[p] == u' '))
        ++p;
    if (p >= t.size())
        return false;
    const QChar c = t[p];
    // Either quote opens a string and only the same quote closes it; doubling it inside gives one
    // literal quote, so 'it''s' yields it's.
    if (c == u'"' || c == u'\'') {
        QString value;
        qsizetype i = p + 1;
        for (;;) {
            if (i >= t.size()) {
                SetError(QStringLiteral("Unpaariger Begrenzer ") + c);
                // p moves to the end so no later scan restarts inside the string.
                p = i;
                return false;
            }
            if (t[i] == c) {
                if (i + 1 < t.size() && t[i + 1] == c) {
                    value += c;
                    i += 2;
                    continue;
                }
                break;
            }
            value += t[i++];
        }
        // p skips the closing quote.
        p = i + 1;
        FStringVal = value;
        sym = s_string;
        return true;
    }
    // # with decimal digits gives a one-character string. The code is capped at 100000 while
    // reading, so a long digit run cannot overflow. No digits, or a code outside 1..255 such as
    // #300, gives an empty string.
    if (c == u'#') {
        qsizetype i = p + 1;
        qint64 code = 0;
        bool digits = false;
        while (i < t.size() && IsDigit(t[i])) {
            code = std::min<qint64>(code * 10 + t[i].digitValue(), 100000);
            digits = true;
            ++i;
        }
        p = i;
        FStringVal = digits && code >= 1 && code <= 255 ? QString(QChar(char16_t(code))) : QString();
        sym = s_string;
        return true;
    }
    // Only non-negative literals exist; a leading minus is the operator. Overflow throws rather
    // than recording an error: 2147483648 throws, and CompileCondition catches it.
    if (IsDigit(c)) {
        int32_t value = 0;
        while (p < t.size() && IsDigit(t[p])) {
            if (qMulOverflow(value, 10, &value) || qAddOverflow(value, int32_t(t[p].digitValue()), &value))
                throw ELumoError(QStringLiteral("Ganzzahlüberlauf"));
            ++p;
        }
        n = value;
        sym = s_integer;
        return true;
    }
    if (IsIdentStart(c)) {
        const qsizetype start = p;
        while (p < t.size() && IsIdentChar(t[p]))
            ++p;
        name = t.mid(start, p - start);
        // Every identifier that is not a keyword, field names and N, PTH and InList included,
        // becomes s_identifier.
        if (SameWord(name, "OR")) {
            sym = s_operator;
            FOperator = o_or;
        } else if (SameWord(name, "AND")) {
            sym = s_operator;
            FOperator = o_and;
        } else if (SameWord(name, "not")) {
            sym = s_operator;
            FOperator = o_not;
        } else if (SameWord(name, "in")) {
            sym = s_compOperator;
            FOperator = o_in;
        } else if (SameWord(name, "true") || SameWord(name, "false")) {
            sym = s_bool;
            n = SameWord(name, "true") ? 1 : 0;
        } else {
            sym = s_identifier;
        }
        return true;
    }
    const auto op = [&](TSymbol s, TOperator o, int length) {
        sym = s;
        FOperator = o;
        p += length;
        return true;
    };
    // At the end of the text next is a null character, so a trailing "<" becomes o_lt.
    const QChar next = p + 1 < t.size() ? t[p + 1] : QChar();
    switch (c.unicode()) {
    case u'&':
        return op(s_operator, o_concat, 1);
    case u'*':
        return op(s_operator, o_multiply, 1);
    case u'/':
        return op(s_operator, o_divide, 1);
    case u'+':
        return op(s_operator, o_plus, 1);
    case u'-':
        return op(s_operator, o_minus, 1);
    case u'.':
        return op(s_operator, o_ref, 1);
    case u'(':
        sym = s_parenLeft;
        ++p;
        return true;
    case u')':
        sym = s_parenRight;
        ++p;
        return true;
    case u',':
        sym = s_comma;
        ++p;
        return true;
    case u'=':
        // "=<" is read as o_eq0, which is not the operator of "<=".
        return next == u'<' ? op(s_compOperator, o_eq0, 2) : op(s_compOperator, o_eq, 1);
    case u'<':
        if (next == u'=')
            return op(s_compOperator, o_leq, 2);
        if (next == u'>')
            return op(s_compOperator, o_neq, 2);
        return op(s_compOperator, o_lt, 1);
    case u'>':
        return next == u'=' ? op(s_compOperator, o_geq, 2) : op(s_compOperator, o_gt, 1);
    case 0x00B0: // °
        return op(s_compOperator, o_in, 1);
    default:
        // Returning true with s_none lets Parse tell an unknown character from the end. Because p
        // stays, its extra NextSymbol call returns true again and reports superfluous characters.
        // A rule that expects an operand reports the end of the condition.
        return true; // a character the language does not know: s_none, p stays
    }
}

bool TExpressionParser::OperandFollows(const QString& message) {
    // Only the end of the text fails here; an unknown character passes with s_none, and the next
    // rule reports it.
    if (NextSymbol())
        return true;
    SetError(message);
    return false;
}

// Each level of a nested expression goes deeper into the parser; beyond the limit the
// condition is refused instead of exhausting the stack.
bool TExpressionParser::TooDeep() {
    // The guard is built before this check, so the count includes the current rule. Four rules
    // count per parenthesis level (Expression, Disjunction, Conjunction, Concatenation). With
    // nothing else nested, 49 parentheses pass, and a 50th level brings Expression to 201.
    if (FDepth <= kMaxDepth)
        return false;
    SetError(QStringLiteral("Der Ausdruck ist zu tief verschachtelt"));
    return true;
}

std::unique_ptr<TOperand> TExpressionParser::Parse(const QString& exprString) {
    // Every piece of scanner and error state is reset, so one parser can compile several texts in
    // turn.
    FFilterString = exprString;
    p = 0;
    pstart = 0;
    FErrMsg.clear();
    CorrectedString.clear();
    FPErr = -1;
    FDepth = 0;
    const bool more = NextSymbol();
    // Only an empty or all-blank text, or an unterminated string, ends here; the first leaves no
    // error, the second its recorded message.
    if (!more && sym == s_none) {
        // The list-file cache is cleared on every exit, so the next compilation reloads its files.
        ClearListFileCache();
        return nullptr; // nothing to compile (or an unterminated string, which is recorded)
    }
    std::unique_ptr<TOperand> root = Expression();
    // After a complete tree the text must be at its end: a leftover symbol, or an unknown
    // character seen by the extra NextSymbol, is superfluous text.
    if (root && !HasError() && (sym != s_none || NextSymbol()))
        SetError(QStringLiteral("überflüssige Zeichen!"));
    ClearListFileCache();
    if (!root || HasError())
        return nullptr;
    // CorrectedString is rebuilt from the tree only on success.
    CorrectedString = root->ExpressionString();
    return root;
}

std::unique_ptr<TOperand> TExpressionParser::Expression() {
    TDepthGuard guard(FDepth);
    if (TooDeep())
        return nullptr;
    auto left = Term();
    if (!left || HasError())
        return nullptr;
    // At most one + or - is taken here; there is no loop, so a second one stays current for the
    // caller.
    if (sym == s_operator && (FOperator == o_plus || FOperator == o_minus)) {
        const bool plus = FOperator == o_plus;
        if (!OperandFollows(plus ? QStringLiteral("nach + wird ein Operand erwartet")
                                 : QStringLiteral("nach - wird ein Operand erwartet")))
            return nullptr;
        auto right = Term();
        if (!right || HasError())
            return nullptr;
        if (plus)
            return std::make_unique<TSum>(FEnv, std::move(left), std::move(right));
        return std::make_unique<TDifference>(FEnv, std::move(left), std::move(right));
    }
    return left;
}

std::unique_ptr<TOperand> TExpressionParser::Term() {
    auto left = Disjunction();
    if (!left || HasError())
        return nullptr;
    // At most one * or / is taken here. Term has no depth guard of its own and is counted through
    // Disjunction.
    if (sym == s_operator && (FOperator == o_multiply || FOperator == o_divide)) {
        const bool times = FOperator == o_multiply;
        if (!OperandFollows(times ? QStringLiteral("nach * wird ein Operand erwartet")
                                  : QStringLiteral("nach / wird ein Operand erwartet")))
            return nullptr;
        auto right = Disjunction();
        if (!right || HasError())
            return nullptr;
        if (times)
            return std::make_unique<TProduct>(FEnv, std::move(left), std::move(right));
        return std::make_unique<TQuotient>(FEnv, std::move(left), std::move(right));
    }
    return left;
}

std::unique_ptr<TOperand> TExpressionParser::Disjunction() {
    TDepthGuard guard(FDepth);
    if (TooDeep())
        return nullptr;
    auto left = Conjunction();
    if (!left || HasError())
        return nullptr;
    // Right recursion: a or b or c becomes TAlternative(a, TAlternative(b, c)), and each further
    // or adds one depth level.
    if (sym == s_operator && FOperator == o_or) {
        if (!OperandFollows(QStringLiteral("nach or wird ein Operand erwartet")))
            return nullptr;
        auto right = Disjunction();
        if (!right || HasError())
            return nullptr;
        return std::make_unique<TAlternative>(FEnv, std::move(left), std::move(right));
    }
    return left;
}

std::unique_ptr<TOperand> TExpressionParser::Conjunction() {
    TDepthGuard guard(FDepth);
    if (TooDeep())
        return nullptr;
    auto left = Negation();
    if (!left || HasError())
        return nullptr;
    // Right recursion as in Disjunction: each further and nests one level deeper.
    if (sym == s_operator && FOperator == o_and) {
        if (!OperandFollows(QStringLiteral("nach and wird ein Operand erwartet")))
            return nullptr;
        auto right = Conjunction();
        if (!right || HasError())
            return nullptr;
        return std::make_unique<TKonjunction>(FEnv, std::move(left), std::move(right));
    }
    return left;
}

std::unique_ptr<TOperand> TExpressionParser::Negation() {
    bool negate = false;
    // A second not right after this one is not accepted: Primary receives an operator symbol and
    // reports it as unexpected.
    if (sym == s_operator && FOperator == o_not) {
        negate = true;
        if (!OperandFollows(QStringLiteral("nach not wird ein operand erwartet")))
            return nullptr;
    }
    auto op = Comparison();
    if (!op || HasError())
        return nullptr;
    if (!negate)
        return op;
    // not does not wrap its operand; it toggles the negation flag of a boolean parenthesised
    // expression, a boolean literal, or a method call whose current value is boolean. Any other
    // operand is refused, so not a = b must be written not (a = b).
    if (auto* paren = dynamic_cast<TParenExpr*>(op.get()); paren && paren->DataType() == dt_bool) {
        paren->ToggleNegation();
    } else if (auto* b = dynamic_cast<TValueBool*>(op.get())) {
        b->ToggleNegation();
    } else if (auto* call = dynamic_cast<TMethodCall*>(op.get());
               call && dynamic_cast<TValueBool*>(call->CurVal())) {
        static_cast<TValueBool*>(call->CurVal())->ToggleNegation();
    } else {
        SetError(QStringLiteral("\"not\" kann nur auf logische Werte angewendet werden"));
        return nullptr;
    }
    return op;
}

std::unique_ptr<TOperand> TExpressionParser::Comparison() {
    auto left = Concatenation();
    if (!left || HasError())
        return nullptr;
    // At most one comparison per operand; the compare type chosen below tells TComparison how to
    // compare.
    if (sym != s_compOperator)
        return left;
    const TOperator op = FOperator;
    if (!NextSymbol()) {
        SetError(QStringLiteral("unerwartetes Bedingungsende"));
        return nullptr;
    }
    auto right = Concatenation();
    if (!right || HasError())
        return nullptr;
    const TDataType l = left->DataType();
    const TDataType r = right->DataType();
    TDataType compareType;
    // "in" with no boolean side always compares as strings.
    if (l != dt_bool && r != dt_bool && op == o_in) {
        compareType = dt_string;
    } else {
        // Otherwise the left type decides, unless it is unknown and the right is known. Example:
        // Name = 5 with a string field compares as integers, while 'a' = Name compares as strings.
        // A boolean on the deciding side is refused, and two unknown types are an unexpected
        // symbol.
        TDataType t = l;
        if (l == dt_unknown && r != dt_unknown)
            t = r;
        switch (t) {
        case dt_bool:
            SetError(QStringLiteral("Boolean kann mit keinem anderen Typ verglichen werden"));
            return nullptr;
        case dt_integer:
            compareType = dt_integer;
            break;
        case dt_string:
            compareType = r == dt_integer ? dt_integer : dt_string;
            break;
        default:
            SetError(QStringLiteral("unerwartetes Symbol"));
            return nullptr;
        }
    }
    return std::make_unique<TComparison>(FEnv, std::move(left), std::move(right), op, compareType);
}

std::unique_ptr<TOperand> TExpressionParser::Concatenation() {
    TDepthGuard guard(FDepth);
    if (TooDeep())
        return nullptr;
    auto left = Primary();
    if (!left || HasError())
        return nullptr;
    // Right recursion: a & b & c becomes TConcatenation(a, TConcatenation(b, c)).
    if (sym == s_operator && FOperator == o_concat) {
        if (!NextSymbol()) {
            SetError(QStringLiteral("unerwartetes Bedingungsende"));
            return nullptr;
        }
        auto right = Concatenation();
        if (!right || HasError())
            return nullptr;
        return std::make_unique<TConcatenation>(FEnv, std::move(left), std::move(right));
    }
    return left;
}

std::unique_ptr<TOperand> TExpressionParser::Primary() {
    std::unique_ptr<TOperand> node;
    // Each branch leaves the last symbol of its operand current, and the NextSymbol after the
    // switch moves past it.
    switch (sym) {
    case s_none:
        SetError(QStringLiteral("unerwartetes Bedingungsende"));
        return nullptr;
    case s_bool:
        node = std::make_unique<TValueBool>(FEnv, n != 0);
        break;
    case s_integer:
        node = std::make_unique<TValueInteger>(FEnv, n);
        break;
    case s_string:
        node = std::make_unique<TValueString>(FEnv, FStringVal);
        break;
    case s_parenLeft: {
        // The symbol after "(" is not checked here; at the end of the text the nested Primary
        // reports it.
        NextSymbol();
        auto inner = Expression();
        if (!inner || HasError())
            return nullptr;
        if (sym != s_parenRight) {
            SetError(QStringLiteral("schließende Klammer \")\" erwartet"));
            return nullptr;
        }
        // The parentheses remain a node of their own, which Negation relies on to toggle a
        // parenthesised truth value.
        node = std::make_unique<TParenExpr>(FEnv, std::move(inner));
        break;
    }
    case s_identifier:
        node = FieldReference();
        if (!node || HasError())
            return nullptr;
        break;
    default:
        SetError(QStringLiteral("unerwartetes Symbol"));
        return nullptr;
    }
    NextSymbol();
    // Each "." hands the node to its own Derefer, with the symbol after the dot current; Derefer
    // takes ownership and returns the replacing node. The raw pointer is taken first because the
    // move empties node.
    while (sym == s_operator && FOperator == o_ref) {
        if (!NextSymbol()) {
            SetError(QStringLiteral("unerwartetes Bedingungsende"));
            return nullptr;
        }
        TOperand* raw = node.get();
        node = raw->Derefer(std::move(node), *this);
        if (!node || HasError())
            return nullptr;
    }
    return node;
}

std::unique_ptr<TOperand> TExpressionParser::FieldReference() {
    QString s = name;
    // A leading underscore only marks an explicit field. Without it, the rest must be exactly N,
    // with case mattering, for the N.keyword form.
    const bool isExplicit = s.startsWith(u'_');
    if (isExplicit)
        s.remove(0, 1);
    if (s == u"N") {
        NextSymbol();
        if (!(sym == s_operator && FOperator == o_ref)) {
            SetError(QStringLiteral("nach N wird ein Punkt (.) erwartet"));
            return nullptr;
        }
        NextSymbol();
        if (sym != s_identifier) {
            SetError(QStringLiteral("nach N. wird ein Schlüsselwort erwartet"));
            return nullptr;
        }
        // Example: _N.Date becomes a TField named "_N.Date". name holds the keyword after the dot,
        // which stays current for Primary to skip.
        return std::make_unique<TField>(FEnv,
                                        (isExplicit ? QStringLiteral("_N.") : QStringLiteral("N.")) + name);
    }
    // PTH and InList are matched ignoring case on the full name, so with a leading underscore they
    // go to the field-name check.
    if (SameWord(name, "PTH"))
        return std::make_unique<TFieldPTH>(FEnv, name);
    if (SameWord(name, "InList"))
        return InListTest();
    // The check is the configurable one from SetFieldNameCheck.
    if (!FieldNameCheck(name)) {
        SetError(QStringLiteral("unbekannter Feldname \"") + name + u'"');
        return nullptr;
    }
    return std::make_unique<TField>(FEnv, name);
}

std::unique_ptr<TOperand> TExpressionParser::InListTest() {
    NextSymbol();
    if (sym != s_parenLeft) {
        SetError(QStringLiteral("öffnende Klammer \"(\" erwartet"));
        return nullptr;
    }
    NextSymbol();
    auto fileName = Expression();
    if (!fileName || HasError())
        return nullptr;
    // The argument must be a single string constant: InList('a.txt') passes, but 'a' & '.txt'
    // builds a TConcatenation and is refused.
    auto* text = dynamic_cast<TValueString*>(fileName.get());
    if (!text) {
        SetError(QStringLiteral("Dateiname als Zeichenkettenkonstante erwartet"));
        return nullptr;
    }
    auto test = std::make_unique<TInList>(FEnv, text->CurVal());
    // On success ")" is current, for Primary to skip.
    if (sym != s_parenRight) {
        SetError(QStringLiteral("schließende Klammer \")\" erwartet"));
        return nullptr;
    }
    return test;
}

TCompiledCondition CompileCondition(const QString& exprString, TExpressionEnvironment& env,
                                    TGetKwIdxFunction getKwIdx) {
    TCompiledCondition result;
    TExpressionParser parser(&env);
    // The keyword lookup is set before parsing, so nodes can use it while they are built.
    parser.FGetKwIdx = std::move(getKwIdx);
    // The environment points at this local parser only for this call, so nodes built in it can
    // reach the parser.
    env.FParser = &parser;
    try {
        result.root = parser.Parse(exprString);
        // The corrected text is copied before the checks, so a condition that is not boolean keeps
        // it while its root is dropped.
        result.correctedString = parser.CorrectedString;
        if (!result.root || parser.HasError()) {
            result.root.reset();
            // An empty condition ends here with an empty error, because ErrMessage returns the
            // empty message without context.
            result.error = parser.ErrMessage();
        } else if (result.root->DataType() != dt_bool) {
            result.root.reset();
            result.error = QStringLiteral("Der Ausdruck liefert keinen Wahrheitswert!");
        }
    } catch (const ELumoError& e) {
        result.root.reset();
        result.error = e.Message();
        ClearListFileCache();
    }
    // Cleared before returning, because the parser is destroyed with this call.
    env.FParser = nullptr;
    return result;
}

} // namespace lumo
