#pragma once

#include "search/Operand.h"

namespace lumo {

// a & b
class TConcatenation : public TValueString {
public:
    TConcatenation(TExpressionEnvironment* aEnv, std::unique_ptr<TOperand> op1,
                   std::unique_ptr<TOperand> op2);
    void evaluate(ISect& aData) override;
    QString ExpressionString() const override;
    bool MayFail() const override { return FOp1->MayFail() || FOp2->MayFail(); }

private:
    std::unique_ptr<TOperand> FOp1, FOp2;
};

// a op b for the comparison operators, with the comparison type fixed at parse time.
class TComparison : public TValueBool {
public:
    TComparison(TExpressionEnvironment* aEnv, std::unique_ptr<TOperand> op1, std::unique_ptr<TOperand> op2,
                TOperator op, TDataType compareType);
    void evaluate(ISect& aData) override;
    QString ExpressionString() const override;
    // Truth values know no order: such a comparison fails whenever it is evaluated.
    bool MayFail() const override;
    TOperand& Op1() const { return *FOp1; }
    TOperand& Op2() const { return *FOp2; }
    TOperator Operator() const { return FOperator; }
    TDataType CompareType() const { return FCompareType; }

private:
    std::unique_ptr<TOperand> FOp1, FOp2;
    TOperator FOperator;
    TDataType FCompareType;
};

// Integer arithmetic in 32 bits with overflow checking.
class TArithmetic : public TValueInteger {
public:
    TArithmetic(TExpressionEnvironment* aEnv, std::unique_ptr<TOperand> op1, std::unique_ptr<TOperand> op2);
    void evaluate(ISect& aData) override;
    QString ExpressionString() const override;
    bool MayFail() const override { return true; } // overflow

protected:
    virtual int32_t Apply(int32_t a, int32_t b) const = 0;
    virtual const char* Symbol() const = 0;
    std::unique_ptr<TOperand> FOp1, FOp2;
};

class TSum : public TArithmetic {
public:
    using TArithmetic::TArithmetic;

protected:
    int32_t Apply(int32_t a, int32_t b) const override;
    const char* Symbol() const override { return " + "; }
};

class TDifference : public TArithmetic {
public:
    using TArithmetic::TArithmetic;

protected:
    int32_t Apply(int32_t a, int32_t b) const override;
    const char* Symbol() const override { return " - "; }
};

class TProduct : public TArithmetic {
public:
    using TArithmetic::TArithmetic;

protected:
    int32_t Apply(int32_t a, int32_t b) const override;
    const char* Symbol() const override { return " * "; }
};

class TQuotient : public TArithmetic {
public:
    using TArithmetic::TArithmetic;

protected:
    int32_t Apply(int32_t a, int32_t b) const override;
    const char* Symbol() const override { return " / "; }
};

// a or b: b is evaluated only when a is false.
class TAlternative : public TValueBool {
public:
    TAlternative(TExpressionEnvironment* aEnv, std::unique_ptr<TOperand> op1, std::unique_ptr<TOperand> op2);
    void evaluate(ISect& aData) override;
    QString ExpressionString() const override;
    bool MayFail() const override { return FOp1->MayFail() || FOp2->MayFail(); }
    TOperand& Op1() const { return *FOp1; }
    TOperand& Op2() const { return *FOp2; }

protected:
    std::unique_ptr<TOperand> FOp1, FOp2;
};

// a and b: b is evaluated only when a is true.
class TKonjunction : public TAlternative {
public:
    using TAlternative::TAlternative;
    void evaluate(ISect& aData) override;
    QString ExpressionString() const override;
};

} // namespace lumo
