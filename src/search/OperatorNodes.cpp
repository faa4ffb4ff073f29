#include "search/OperatorNodes.h"

#include "common/Errors.h"
#include "search/TextRules.h"

#include <optional>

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

namespace {

// The truth of an ordering operator for a three-way comparison result (negative, zero,
// positive); nothing for an operator that is not an ordering.
std::optional<bool> Ordered(TOperator op, int c) {
    switch (op) {
    case o_eq:
        return c == 0;
    case o_neq:
        return c != 0;
    case o_lt:
        return c < 0;
    case o_gt:
        return c > 0;
    case o_leq:
        return c <= 0;
    case o_geq:
        return c >= 0;
    default:
        return std::nullopt;
    }
}

} // namespace

bool TComparison::MayFail() const {
    const TOperator ordering = FOperator == o_eq0 ? o_eq : FOperator;
    return FOp1->MayFail() || FOp2->MayFail() || (FCompareType == dt_bool && !Ordered(ordering, 0));
}

void TComparison::evaluate(ISect& aData) {
    FOp1->evaluate(aData);
    FOp2->evaluate(aData);
    // For numbers and truth values "=" at the start means plain equality.
    const TOperator ordering = FOperator == o_eq0 ? o_eq : FOperator;
    if (FCompareType == dt_integer) {
        const int32_t a = FOp1->IntValue();
        const int32_t b = FOp2->IntValue();
        FCurVal = Ordered(ordering, (a > b) - (a < b)).value_or(false);
        return;
    }
    if (FCompareType == dt_bool) {
        // false sorts before true.
        const auto r = Ordered(ordering, int(FOp1->boolValue()) - int(FOp2->boolValue()));
        if (!r)
            throw ELumoError(QStringLiteral("Operator ° für boolean nicht erlaubt."));
        FCurVal = *r;
        return;
    }
    const QString a = FOp1->stringValue();
    const QString b = FOp2->stringValue();
    if (FOperator == o_eq0)
        FCurVal = a.startsWith(b);
    else if (FOperator == o_in)
        FCurVal = !a.isEmpty() && b.contains(a);
    else // code units, case-sensitive; a proper prefix sorts first
        FCurVal = Ordered(FOperator, QString::compare(a, b, Qt::CaseSensitive)).value_or(false);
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
