#include "search/Operand.h"

#include "common/Errors.h"
#include "search/ExpressionEnvironment.h"
#include "search/ExpressionParser.h"
#include "search/MethodCall.h"
#include "search/TextRules.h"

namespace lumo {

QString TypeName(TDataType t) {
    static const char* const names[] = {"unKnownType", "Boolean", "Integer", "String"};
    return QString::fromLatin1(names[t <= dt_string ? t : 0]);
}

QString OperatorText(TOperator o) {
    static const char* const texts[] = {"&",    "=<",    "=",     "<>", "<", ">", "<=", ">=", " in ",
                                        " or ", " and ", " not ", ".",  "+", "-", "*",  "/"};
    return QString::fromLatin1(texts[o <= o_divide ? o : 0]);
}

// ---- TOperand

TOperand::TOperand(TExpressionEnvironment* aEnv) : FEnvironment(aEnv) {}
TOperand::~TOperand() = default;

TExpressionParser* TOperand::Parser() const {
    return FEnvironment ? FEnvironment->FParser : nullptr;
}

TObjMethod* TOperand::findMethod(const QString& aMethodName) const {
    return FEnvironment ? FEnvironment->FindMethod(aMethodName, FDataType) : nullptr;
}

void TOperand::evaluate(ISect&) {}

bool TOperand::boolValue() {
    throw ELumoError(TypeName(FDataType) + QStringLiteral(" kann keinen logischen Wert liefern"));
}

int32_t TOperand::IntValue() {
    throw ELumoError(TypeName(FDataType) + QStringLiteral(" kann keinen Integer-Wert liefern"));
}

QString TOperand::stringValue() {
    throw ELumoError(TypeName(FDataType) + QStringLiteral(" kann keinen Zeichenkettenwert liefern"));
}

TObjMethod* TOperand::getMethod(const QString& aMethodName) {
    return findMethod(aMethodName);
}

std::unique_ptr<TOperand> TOperand::Derefer(std::unique_ptr<TOperand>, TExpressionParser& symRec) {
    symRec.SetError(QStringLiteral("Methoden- oder Eigenschaftsbezeichner erwartet!"));
    return nullptr;
}

namespace {

// receiver.Name[(parameters)]: the symbol after the dot is current.
std::unique_ptr<TOperand> BuildMethodCall(TExpressionEnvironment* env, std::unique_ptr<TOperand> receiver,
                                          TExpressionParser& s) {
    if (s.sym != s_identifier) {
        s.SetError(QStringLiteral("Methoden- oder Eigenschaftsbezeichner erwartet!"));
        return nullptr;
    }
    TObjMethod* method = receiver->getMethod(s.name);
    if (!method) {
        s.SetError(QStringLiteral("Der Teilausdruck\r") + receiver->ExpressionString() +
                   QStringLiteral("\rhat keine Eigenschaft oder Methode namens ") + s.name + u'.');
        return nullptr;
    }
    auto call = std::make_unique<TMethodCall>(env, std::move(receiver), method);
    s.NextSymbol();
    if (s.sym != s_parenLeft)
        return call; // no parameter list; the symbol read stays current
    if (!s.NextSymbol()) {
        s.SetError(QStringLiteral("unerwartetes Bedingungsende"));
        return nullptr;
    }
    while (s.sym != s_parenRight) {
        if (s.sym == s_comma) {
            s.NextSymbol();
            call->Parameters().Add(std::make_unique<TEmptyParm>(env));
            continue;
        }
        auto parameter = s.Expression();
        if (!parameter || s.HasError())
            return nullptr;
        call->Parameters().Add(std::move(parameter));
        if (s.sym == s_parenRight)
            break;
        if (s.sym != s_comma) {
            s.SetError(QStringLiteral("Komma oder schließende Klammer erwartet!"));
            return nullptr;
        }
        s.NextSymbol();
    }
    if (call->Parameters().Count() > method->FMaxParms) {
        s.SetError(QStringLiteral("überflüssige Parameter bei \r") + call->ExpressionString() +
                   QStringLiteral("\rVorgesehen sind max. ") + QString::number(method->FMaxParms) +
                   QStringLiteral("\rangegeben sind jedoch ") + QString::number(call->Parameters().Count()));
        return nullptr;
    }
    if (method->FCheck) {
        if (const QString error = method->FCheck(call->Parameters()); !error.isEmpty()) {
            s.SetError(error);
            return nullptr;
        }
    }
    s.NextSymbol();
    return call;
}

} // namespace

std::unique_ptr<TOperand> TValue::Derefer(std::unique_ptr<TOperand> self, TExpressionParser& symRec) {
    return BuildMethodCall(FEnvironment, std::move(self), symRec);
}

// ---- literals

TValueString::TValueString(TExpressionEnvironment* aEnv, QString value)
    : TValue(aEnv), FCurVal(std::move(value)) {
    FDataType = dt_string;
}

int32_t TValueString::IntValue() {
    if (const auto v = StringToInt32(FCurVal))
        return *v;
    // While compiling that is an error of the text; while evaluating a missing value is 0.
    if (TExpressionParser* p = Parser())
        p->SetError(QStringLiteral("Integer-Konvertierung des String-Wertes \"") + FCurVal +
                    QStringLiteral("\" nicht möglich"));
    return 0;
}

QString TValueString::ExpressionString() const {
    QString v = FCurVal;
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

TValueBool::TValueBool(TExpressionEnvironment* aEnv, bool value) : TValue(aEnv), FCurVal(value) {
    FDataType = dt_bool;
}

QString TValueBool::stringValue() {
    return FCurVal ? QStringLiteral("true") : QStringLiteral("false");
}

QString TValueBool::ExpressionString() const {
    return (FCurVal != FNeg) ? QStringLiteral("true") : QStringLiteral("false");
}

TValueInteger::TValueInteger(TExpressionEnvironment* aEnv, int32_t value) : TValue(aEnv), FCurVal(value) {
    FDataType = dt_integer;
}

// ---- parentheses

TParenExpr::TParenExpr(TExpressionEnvironment* aEnv, std::unique_ptr<TOperand> op)
    : TOperand(aEnv), FOp(std::move(op)) {
    FDataType = FOp->DataType();
}

std::unique_ptr<TOperand> TParenExpr::Derefer(std::unique_ptr<TOperand> self, TExpressionParser& symRec) {
    return BuildMethodCall(FEnvironment, std::move(self), symRec);
}

QString TParenExpr::ExpressionString() const {
    return (FNeg ? QStringLiteral("not ") : QString()) + QStringLiteral(" (") + FOp->ExpressionString() +
           QStringLiteral(") ");
}

} // namespace lumo
