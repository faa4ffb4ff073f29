#include "common/Errors.h"
#include "search/ExpressionEnvironmentExif.h"
#include "search/ExpressionParser.h"
#include "search/OperatorNodes.h"
#include "search/SectEU.h"
#include "settings/IniSection.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

struct TOutcome {
    QString canonical;
    QString compileError;
    std::optional<bool> result;
    QString evalError;
};

// Compiles a condition in the picture environment and evaluates it against one record.
TOutcome Evaluate(const QString& condition, const QStringList& lines = {}, const QString& name = {}) {
    TOutcome o;
    TCompiledCondition c = CompileCondition(condition, PictureSearchEnvironment());
    o.canonical = c.correctedString;
    o.compileError = c.error;
    if (!c.root)
        return o;
    TIniSection record;
    record.SetKWSectionLines(lines);
    TSectEU sect;
    sect.SetName(name);
    sect.setSection(&record);
    try {
        c.root->evaluate(sect);
        o.result = c.root->boolValue();
    } catch (const ELumoError& e) {
        o.evalError = e.Message();
    }
    return o;
}

QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(Condition, ResultsAndCanonicalTexts) {
    const struct {
        const char* condition;
        QStringList record;
        const char* name;
        const char* canonical;
        bool result;
    } cases[] = {
        {"'Gabi' in K", {"K=Urlaub; Gabi"}, "", "\"Gabi\" in K", true},
        {"'Gabi' in K", {"K=gabi"}, "", "\"Gabi\" in K", false},
        {"'' in K", {"K=abc"}, "", "\"\" in K", false},
        {"F =< 'IMG'", {}, "IMG_0001.jpg", "F=<\"IMG\"", true},
        {"F =< ''", {}, "x.jpg", "F=<\"\"", true},
        {"F = 'IMG_0001.jpg' and _ = 'IMG_0001.jpg'",
         {},
         "IMG_0001.jpg",
         "F=\"IMG_0001.jpg\" and _=\"IMG_0001.jpg\"",
         true},
        {"F = 'x.jpg' and not _ = 'x.jpg'", {}, "/album/x.jpg", "F=\"x.jpg\" and  not _=\"x.jpg\"", true},
        {"(1+(2+3)) = 6", {}, "", " (1 +  (2 + 3) ) =6", true},
        {"(2*3+1) = 7", {}, "", " (2 * 3 + 1) =7", true},
        {"R>=3", {"R=4"}, "", "R>=3", true},
        {"R>=3", {}, "", "R>=3", false},
        {"X = 0", {}, "", "X=0", true},
        {"'3' = 3", {}, "", "\"3\"=3", true},
        {"'10' < '9'", {}, "", "\"10\"<\"9\"", true},
        {"'ab' < 'abc'", {}, "", "\"ab\"<\"abc\"", true},
        {"'B' < 'a'", {}, "", "\"B\"<\"a\"", true},
        {"not (R>1)", {"R=1"}, "", "not  (R>1) ", true},
        {"not R>1", {"R=1"}, "", " not R>1", true},
        {"#65 & #0 = 'A'", {}, "", "\"A\" & \"\"=\"A\"", true},
        {"#256 = ''", {}, "", "\"\"=\"\"", true},
        {"'it''s' = K", {"K=it's"}, "", "\"it's\"=K", true},
        {"\"say \"\"hi\"\"\" in K", {"K=they say \"hi\""}, "", "\"say \"\"hi\"\"\" in K", true},
        {"K.toupper = 'STRASSE'", {"K=Straße"}, "", "K.ToUpper=\"STRASSE\"", true},
        {"K.Mid(,2) = 'Ur'", {"K=Urlaub"}, "", "K.Mid(,2)=\"Ur\"", true},
        {"K.Left(0) = '' and K.Right(99) = K and K.Right(0) = ''",
         {"K=abc"},
         "",
         "K.Left(0)=\"\" and K.Right(99)=K and K.Right(0)=\"\"",
         true},
        {"K.Len = 6", {"K=Urlaub"}, "", "K.Len=6", true},
        {"K.UnParen = 'Berlin' and K.Paren = '2017'",
         {"K=Berlin (2017)"},
         "",
         "K.UnParen=\"Berlin\" and K.Paren=\"2017\"",
         true},
        {"PTH = '2017'", {}, "Berlin ( 2017)", "PTH=\"2017\"", true},
        {"K.BeginsWith('ab', 'M')", {"K=ABc"}, "", "K.BeginsWith(\"ab\",\"M\")", true},
        {"K.BeginsWith('ab')", {"K=ABc"}, "", "K.BeginsWith(\"ab\")", false},
        {"K.EndsWith('Berlin', 'P')", {"K=Berlin (2017)"}, "", "K.EndsWith(\"Berlin\",\"P\")", true},
        {"K.BeginsWith('ез', 'E')", {"K=ёз"}, "", "K.BeginsWith(\"ез\",\"E\")", true},
        {"K.Matches('^Ur.*b$')", {"K=Urlaub"}, "", "K.Matches(\"^Ur.*b$\")", true},
        {"K.Matches('x*')", {"K=abc"}, "", "K.Matches(\"x*\")", false},
        {"not K.Matches('a')", {"K=bcd"}, "", "not K.Matches(\"a\")", true},
        {"K.ETParm('x=', 2) = 'b\"\"c'",
         {"K=x=\"a\"+\"b\"\"c\"+\"d\""},
         "",
         "K.ETParm(\"x=\",2)=\"b\"\"\"\"c\"",
         true},
        {"K.ETParm('y=', 1) = ''", {"K=x=\"a\""}, "", "K.ETParm(\"y=\",1)=\"\"", true},
        {"5.Abs = 5 and 10.Rnd < 10", {}, "", "5.Abs=5 and 10.Rnd<10", true},
        {"(T & S).ToUpper = 'AB'", {"T=a", "S=b"}, "", "( (T & S) ).ToUpper=\"AB\"", true},
        {"_K = 'v' and N.x = ''", {"K=v"}, "", "_K=\"v\" and N.x=\"\"", true},
        {"'P_' in __", {"K=v"}, "", "\"P_\" in __", false},
        {"'K=' in __", {"T=t", "K=v"}, "", "\"K=\" in __", true},
        {"k = 'v'", {"K=v"}, "", "k=\"v\"", true}, // keys ignore case
        {"true or K", {}, "", "true or K", true},  // the right side is not evaluated
        {"false and K", {}, "", "false and K", false},
    };
    for (const auto& c : cases) {
        const TOutcome o = Evaluate(S(c.condition), c.record, S(c.name));
        EXPECT_EQ(o.compileError, QString()) << c.condition;
        EXPECT_EQ(o.canonical, S(c.canonical)) << c.condition;
        EXPECT_EQ(o.evalError, QString()) << c.condition;
        EXPECT_EQ(o.result, std::optional<bool>(c.result)) << c.condition;
    }
}

TEST(Condition, CompileErrorsWithTheirContext) {
    const struct {
        const char* condition;
        const char* message;
    } cases[] = {
        {"1+2+3 = 6", "überflüssige Zeichen!\rnach\r1+2\r"},
        {"1+(2+3) = 6", "Der Ausdruck liefert keinen Wahrheitswert!"},
        {"2*3+1 = 7", "Der Ausdruck liefert keinen Wahrheitswert!"},
        {"R >= 1 + 1", "Der Ausdruck liefert keinen Wahrheitswert!"},
        {"not not R>1", "unerwartetes Symbol\rnach\rnot\r"},
        {"not K", "\"not\" kann nur auf logische Werte angewendet werden"},
        {"K\tin 'x'", "überflüssige Zeichen!\rnach\rK\r"},
        {"K.Foo", "Der Teilausdruck\rK\rhat keine Eigenschaft oder Methode namens Foo.\rnach\rK.\r"},
        {"K.Left(1,2)", "überflüssige Parameter bei \rK.Left(1,2)\rVorgesehen sind max. 1\rangegeben sind "
                        "jedoch 2\rnach\rK.Left(1,2\r"},
        {"true = true", "Boolean kann mit keinem anderen Typ verglichen werden"},
        {"K in \"abc", "Unpaariger Begrenzer \"\rnach\rK in\r"},
        {"'abcdefghijklmnopqrstuvwxyz' in K and", "nach and wird ein Operand erwartet"},
        {"'abcdefghijklmnopqrstuvwxyz' in K xx", "überflüssige Zeichen!\rnach\r...mnopqrstuvwxyz' in K\r"},
        {"K and", "nach and wird ein Operand erwartet"},
        {"K or", "nach or wird ein Operand erwartet"},
        {"not", "nach not wird ein operand erwartet"},
        {"1 +", "nach + wird ein Operand erwartet"},
        {"1 -", "nach - wird ein Operand erwartet"},
        {"1 *", "nach * wird ein Operand erwartet"},
        {"1 /", "nach / wird ein Operand erwartet"},
        {"K =", "unerwartetes Bedingungsende"},
        {"K.", "unerwartetes Bedingungsende"},
        {"(K = 'a'", "schließende Klammer \")\" erwartet"},
        {"N x", "nach N wird ein Punkt (.) erwartet\rnach\rN\r"},
        {"N.1 = 1", "nach N. wird ein Schlüsselwort erwartet\rnach\rN.\r"},
        {"K.(", "Methoden- oder Eigenschaftsbezeichner erwartet!\rnach\rK.\r"},
        {"K.Left(1 2)", "Komma oder schließende Klammer erwartet!\rnach\rK.Left(1\r"},
        {"99999999999 = 1", "Ganzzahlüberlauf"},
        {"InList 'x'", "öffnende Klammer \"(\" erwartet\rnach\rInList\r"},
        {"InList(5)", "Dateiname als Zeichenkettenkonstante erwartet\rnach\rInList(5\r"},
        {"= 1", "unerwartetes Symbol\rnach\r\r"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) {
        const TOutcome o = Evaluate(S(c.condition));
        EXPECT_EQ(o.compileError, S(c.message)) << c.condition;
        EXPECT_FALSE(o.result.has_value()) << c.condition;
    }
}

TEST(Condition, EvaluationErrors) {
    const struct {
        const char* condition;
        QStringList record;
        const char* message;
    } cases[] = {
        {"R>=3 and K", {"R=5"}, "String kann keinen logischen Wert liefern"},
        {"(1/0) = 1", {}, "Division durch Null"},
        {"(2147483647+1) = 0", {}, "Ganzzahlüberlauf"},
        {"K.Len and true", {}, "K.Len\rliefert keinen Wahrheitswert.\r"},
        {"(0-5).Abs = 5", {}, "Ungültige Typumwandlung\r"},
        {"K.ETParm('x=') = ''", {"K=x=\"a\""}, "ETParm muss zwei Parameter haben\r"},
        {"K.ETParm('x=', 0) = ''", {"K=x=\"a\""}, "Parameternummer muss >=1 sein\r"},
        {"K.BeginsWith()", {}, "BeginsWith muss mindestens einen Parameter haben\r"},
        {"K.EndsWith()", {}, "EndsWith muss mindestens einen Parameter haben\r"},
        {"K.InList()", {}, "fehlender Dateiname\r"},
        {"K.Matches()", {}, "fehlender regulärer Ausdruck\r"},
    };
    for (const auto& c : cases) {
        const TOutcome o = Evaluate(S(c.condition), c.record);
        EXPECT_EQ(o.compileError, QString()) << c.condition;
        EXPECT_EQ(o.evalError, S(c.message)) << c.condition;
    }
    EXPECT_EQ(Evaluate(S("R>=3 and K"), {QStringLiteral("R=1")}).result, std::optional<bool>(false));
    // A pattern that comes from the record can only be checked when it is used.
    const TOutcome regex = Evaluate(S("K.Matches(T)"), {QStringLiteral("K=x"), QStringLiteral("T=(")});
    EXPECT_EQ(regex.evalError,
              S("Fehler im regulären Ausdruck \"(\" an Position 1: schließende Klammer fehlt "
                "(missing closing parenthesis)\r"));
}

// A pattern written into the condition is checked when it compiles, so the error never
// depends on which records are searched.
TEST(Condition, AConstantPatternIsCheckedWhenTheConditionCompiles) {
    const struct {
        const char* condition;
        const char* message;
    } cases[] = {
        {"K.Matches('(') and 'Zorro' in K",
         "Fehler im regulären Ausdruck \"(\" an Position 1: schließende Klammer fehlt (missing closing "
         "parenthesis)\rnach\rK.Matches('('\r"},
        {"K.Matches('a[b')",
         "Fehler im regulären Ausdruck \"a[b\" an Position 3: schließende eckige Klammer fehlt "
         "(missing terminating ] for character class)\rnach\rK.Matches('a[b'\r"},
        {"K.Matches('*x')",
         "Fehler im regulären Ausdruck \"*x\" an Position 0: Wiederholung ohne etwas, das "
         "wiederholt werden kann (quantifier does not follow a repeatable item)\rnach\rK.Matches('*x'\r"},
    };
    for (const auto& c : cases) {
        const TOutcome o = Evaluate(S(c.condition), {QStringLiteral("K=Zorro")});
        EXPECT_EQ(o.compileError, S(c.message)) << c.condition;
    }
    EXPECT_EQ(Evaluate(S("K.Matches('(Z|z)orro')"), {QStringLiteral("K=Zorro")}).result, std::optional(true));
}

TEST(Condition, ListFiles) {
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("liste.txt"));
    WriteAll(list, "IMG_1.jpg\r\nKöln.jpg\r\n");
    const QString q = u'\'' + list + u'\'';
    EXPECT_EQ(Evaluate(QStringLiteral("InList(") + q + u')', {}, QStringLiteral("Köln.jpg")).result,
              std::optional(true));
    EXPECT_EQ(Evaluate(QStringLiteral("InList(") + q + u')', {}, QStringLiteral("köln.jpg")).result,
              std::optional(false))
        << "the in-list test is case-sensitive";
    const TOutcome negated = Evaluate(QStringLiteral("not InList(") + q + u')', {}, QStringLiteral("x.jpg"));
    EXPECT_EQ(negated.result, std::optional(true));
    EXPECT_EQ(negated.canonical, QStringLiteral("not InList(liste.txt)"));
    EXPECT_EQ(Evaluate(QStringLiteral("K.InList(") + q + u')', {QStringLiteral("K=img_1.JPG")}).result,
              std::optional(true))
        << "the method ignores case";
    const TOutcome missing = Evaluate(QStringLiteral("InList('/keine/liste.txt')"));
    EXPECT_TRUE(missing.compileError.contains(QStringLiteral("keine/liste.txt")))
        << missing.compileError.toStdString();
    const TOutcome missingMethod =
        Evaluate(QStringLiteral("K.InList('/keine/liste.txt')"), {QStringLiteral("K=a")});
    EXPECT_TRUE(missingMethod.evalError.contains(QStringLiteral("keine/liste.txt")));
}

TEST(Condition, AbsDeliversTheAbsoluteValue) {
    TExpressionEnvironment env;
    TIniSection empty;
    TSectEU sect;
    sect.setSection(&empty);
    TObjMethod* abs = env.FindMethod(QStringLiteral("abs"), dt_integer);
    ASSERT_NE(abs, nullptr);
    for (const auto& [a, b, expected] : {std::tuple{0, 5, 5}, std::tuple{7, 2, 5}, std::tuple{0, 0, 0}}) {
        TDifference diff(&env, std::make_unique<TValueInteger>(&env, a),
                         std::make_unique<TValueInteger>(&env, b));
        diff.evaluate(sect);
        TOperandList none;
        TMethodResult r;
        abs->FImpl(diff, none, r);
        EXPECT_EQ(r.i, expected);
    }
    TValueInteger minimum(&env, std::numeric_limits<int32_t>::min());
    TOperandList none;
    TMethodResult r;
    EXPECT_THROW(abs->FImpl(minimum, none, r), ELumoError);
}

TEST(Condition, FieldNameCheckAndWithout) {
    SetFieldNameCheck([](const QString& n) { return n != u"X"; });
    EXPECT_EQ(Evaluate(S("X = 1")).compileError, S("unbekannter Feldname \"X\"\rnach\r\r"));
    SetFieldNameCheck({});
    EXPECT_EQ(Evaluate(S("X = 1")).compileError, QString());
    // Without cuts one "key=" line out of a multi-line text.
    EXPECT_EQ(Evaluate(S("K.Without('b') = 'a=1\rc=3'"), {QStringLiteral("K=a=1\rb=2\rc=3")}).result,
              std::optional(true));
    EXPECT_EQ(Evaluate(S("K.Without('z') = '\ra=1'"), {QStringLiteral("K=a=1")}).result, std::optional(true));
}

TEST(Condition, TheTreeIsReusableAcrossRecords) {
    TCompiledCondition c =
        CompileCondition(S("'X' in (T & ' ' & S).ToUpper and R>=3"), PictureSearchEnvironment());
    ASSERT_TRUE(c.root);
    const struct {
        QStringList lines;
        bool expected;
    } records[] = {{{"T=Box", "R=2"}, false}, {{"T=Box", "S=extra", "R=5"}, true}, {{"S=x"}, false}};
    TSectEU sect;
    for (const auto& rec : records) {
        TIniSection s;
        s.SetKWSectionLines(rec.lines);
        sect.setSection(&s);
        c.root->evaluate(sect);
        EXPECT_EQ(c.root->boolValue(), rec.expected) << rec.lines.join(u' ').toStdString();
    }
}
