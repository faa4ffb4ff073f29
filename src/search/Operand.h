#pragma once

#include "search/ExpressionTypes.h"
#include "search/Sect.h"

#include <QString>
#include <memory>

namespace lumo {

class TExpressionEnvironment;
class TExpressionParser;
class TObjMethod;

// A node of a compiled condition. Evaluation caches each node's value in the node.
class TOperand {
public:
    explicit TOperand(TExpressionEnvironment* aEnv);
    virtual ~TOperand();
    TOperand(const TOperand&) = delete;
    TOperand& operator=(const TOperand&) = delete;

    TDataType DataType() const { return FDataType; }
    // The parser compiling in this node's environment; none after the compilation.
    TExpressionParser* Parser() const;
    TObjMethod* findMethod(const QString& aMethodName) const;

    virtual void evaluate(ISect& aData);
    virtual bool boolValue();
    // Makes a method call on this node while parsing; `self` owns this node.
    virtual std::unique_ptr<TOperand> Derefer(std::unique_ptr<TOperand> self, TExpressionParser& symRec);
    virtual TObjMethod* getMethod(const QString& aMethodName);
    virtual int32_t IntValue();
    virtual QString stringValue();
    virtual QString ExpressionString() const = 0;
    // True when evaluating this node (or one below it) can raise an error for some record
    // or for every record. Then skipping records unevaluated could change the outcome.
    virtual bool MayFail() const { return false; }

protected:
    TExpressionEnvironment* FEnvironment;
    TDataType FDataType = dt_unknown;
};

// An omitted parameter of a method call.
class TEmptyParm : public TOperand {
public:
    using TOperand::TOperand;
    QString ExpressionString() const override { return {}; }
};

// A value node: anything a method can be called on.
class TValue : public TOperand {
public:
    using TOperand::TOperand;
    std::unique_ptr<TOperand> Derefer(std::unique_ptr<TOperand> self, TExpressionParser& symRec) override;
};

class TValueString : public TValue {
public:
    TValueString(TExpressionEnvironment* aEnv, QString value);
    QString stringValue() override { return FCurVal; }
    // The text as an integer; 0 when it is none (while parsing, that is recorded as an error).
    int32_t IntValue() override;
    QString ExpressionString() const override;
    const QString& CurVal() const { return FCurVal; }
    void SetCurVal(QString v) { FCurVal = std::move(v); }

protected:
    QString FCurVal;
};

class TValueBool : public TValue {
public:
    TValueBool(TExpressionEnvironment* aEnv, bool value);
    bool boolValue() override { return FCurVal != FNeg; }
    QString stringValue() override;
    QString ExpressionString() const override;
    bool CurVal() const { return FCurVal; }
    void SetCurVal(bool v) { FCurVal = v; }
    bool Negated() const { return FNeg; }
    void ToggleNegation() { FNeg = !FNeg; }

protected:
    bool FCurVal;
    bool FNeg = false;
};

class TValueInteger : public TValue {
public:
    TValueInteger(TExpressionEnvironment* aEnv, int32_t value);
    int32_t IntValue() override { return FCurVal; }
    QString stringValue() override { return QString::number(FCurVal); }
    QString ExpressionString() const override { return QString::number(FCurVal); }
    int32_t CurVal() const { return FCurVal; }
    void SetCurVal(int32_t v) { FCurVal = v; }

protected:
    int32_t FCurVal;
};

// A parenthesised expression, possibly negated.
class TParenExpr : public TOperand {
public:
    TParenExpr(TExpressionEnvironment* aEnv, std::unique_ptr<TOperand> op);
    void evaluate(ISect& aData) override { FOp->evaluate(aData); }
    bool boolValue() override { return FOp->boolValue() != FNeg; }
    std::unique_ptr<TOperand> Derefer(std::unique_ptr<TOperand> self, TExpressionParser& symRec) override;
    TObjMethod* getMethod(const QString& aMethodName) override { return FOp->getMethod(aMethodName); }
    int32_t IntValue() override { return FOp->IntValue(); }
    QString stringValue() override { return FOp->stringValue(); }
    QString ExpressionString() const override;
    bool MayFail() const override { return FOp->MayFail(); }
    void ToggleNegation() { FNeg = !FNeg; }
    bool Negated() const { return FNeg; }
    TOperand& Inner() const { return *FOp; }

private:
    std::unique_ptr<TOperand> FOp;
    bool FNeg = false;
};

} // namespace lumo
