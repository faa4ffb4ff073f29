#include "search/OperatorNodes.h"

#include "common/Errors.h"
#include "search/TextRules.h"

namespace lumo {

TConcatenation::TConcatenation(TExpressionEnvironment* aEnv, std::unique_ptr<TOperand> op1,
                               std::unique_ptr<TOperand> op2)
    : TValueString(aEnv, QString()), FOp1(std::move(op1)), FOp2(std::move(op2)) {}

void TConcatenation::evaluate(ISect& aData) {
    FOp1->evaluate(aData);
    FOp2->evaluate(aData);
    FCurVal = FOp1->stringValue() + FOp2->stringValue();
}

QString TConcatenation::ExpressionString() const {
    return FOp1->ExpressionString() + QStringLiteral(" & ") + FOp2->ExpressionString();
}

TComparison::TComparison(TExpressionEnvironment* aEnv, std::unique_ptr<TOperand> op1,
                         std::unique_ptr<TOperand> op2, TOperator op, TDataType compareType)
    : TValueBool(aEnv, false), FOp1(std::move(op1)), FOp2(std::move(op2)), FOperator(op),
      FCompareType(compareType) {}

void TComparison::evaluate(ISect& aData) {
    FOp1->evaluate(aData);
    FOp2->evaluate(aData);
    if (FCompareType == dt_integer) {
        const int32_t a = FOp1->IntValue();
        const int32_t b = FOp2->IntValue();
        switch (FOperator) {
        case o_eq0:
        case o_eq:
            FCurVal = a == b;
            break;
        case o_neq:
            FCurVal = a != b;
            break;
        case o_lt:
            FCurVal = a < b;
            break;
        case o_gt:
            FCurVal = a > b;
            break;
        case o_leq:
            FCurVal = a <= b;
            break;
        case o_geq:
            FCurVal = a >= b;
            break;
        default:
            FCurVal = false;
            break;
        }
        return;
    }
    if (FCompareType == dt_bool) {
        const bool a = FOp1->boolValue();
        const bool b = FOp2->boolValue();
        switch (FOperator) {
        case o_eq0:
        case o_eq:
            FCurVal = a == b;
            break;
        case o_neq:
            FCurVal = a != b;
            break;
        case o_lt:
            FCurVal = !a && b;
            break;
        case o_gt:
            FCurVal = a && !b;
            break;
        case o_leq:
            FCurVal = !a || b;
            break;
        case o_geq:
            FCurVal = a || !b;
            break;
        default:
            throw ELumoError(QStringLiteral("Operator ° für boolean nicht erlaubt."));
        }
        return;
    }
    const QString a = FOp1->stringValue();
    const QString b = FOp2->stringValue();
    switch (FOperator) {
    case o_eq0:
        FCurVal = a.startsWith(b);
        break;
    case o_in:
        FCurVal = !a.isEmpty() && b.contains(a);
        break;
    default: {
        // Code units, case-sensitive; a proper prefix sorts first.
        const int c = QString::compare(a, b, Qt::CaseSensitive);
        switch (FOperator) {
        case o_eq:
            FCurVal = c == 0;
            break;
        case o_neq:
            FCurVal = c != 0;
            break;
        case o_lt:
            FCurVal = c < 0;
            break;
        case o_gt:
            FCurVal = c > 0;
            break;
        case o_leq:
            FCurVal = c <= 0;
            break;
        case o_geq:
            FCurVal = c >= 0;
            break;
        default:
            FCurVal = false;
            break;
        }
    }
    }
}

QString TComparison::ExpressionString() const {
    return (FNeg ? QStringLiteral(" not ") : QString()) + FOp1->ExpressionString() + OperatorText(FOperator) +
           FOp2->ExpressionString();
}

TArithmetic::TArithmetic(TExpressionEnvironment* aEnv, std::unique_ptr<TOperand> op1,
                         std::unique_ptr<TOperand> op2)
    : TValueInteger(aEnv, 0), FOp1(std::move(op1)), FOp2(std::move(op2)) {}

void TArithmetic::evaluate(ISect& aData) {
    FOp1->evaluate(aData);
    FOp2->evaluate(aData);
    FCurVal = Apply(FOp1->IntValue(), FOp2->IntValue());
}

QString TArithmetic::ExpressionString() const {
    return FOp1->ExpressionString() + QString::fromLatin1(Symbol()) + FOp2->ExpressionString();
}

int32_t TSum::Apply(int32_t a, int32_t b) const {
    return CheckedAdd(a, b);
}
int32_t TDifference::Apply(int32_t a, int32_t b) const {
    return CheckedSub(a, b);
}
int32_t TProduct::Apply(int32_t a, int32_t b) const {
    return CheckedMul(a, b);
}
int32_t TQuotient::Apply(int32_t a, int32_t b) const {
    return CheckedDiv(a, b);
}

TAlternative::TAlternative(TExpressionEnvironment* aEnv, std::unique_ptr<TOperand> op1,
                           std::unique_ptr<TOperand> op2)
    : TValueBool(aEnv, false), FOp1(std::move(op1)), FOp2(std::move(op2)) {}

void TAlternative::evaluate(ISect& aData) {
    FOp1->evaluate(aData);
    if (FOp1->boolValue()) {
        FCurVal = true;
        return;
    }
    FOp2->evaluate(aData);
    FCurVal = FOp2->boolValue();
}

QString TAlternative::ExpressionString() const {
    return FOp1->ExpressionString() + QStringLiteral(" or ") + FOp2->ExpressionString();
}

void TKonjunction::evaluate(ISect& aData) {
    FOp1->evaluate(aData);
    if (!FOp1->boolValue()) {
        FCurVal = false;
        return;
    }
    FOp2->evaluate(aData);
    FCurVal = FOp2->boolValue();
}

QString TKonjunction::ExpressionString() const {
    return FOp1->ExpressionString() + QStringLiteral(" and ") + FOp2->ExpressionString();
}

} // namespace lumo
