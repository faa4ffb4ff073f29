#pragma once

#include "search/ExpressionEnvironment.h"
#include "search/Operand.h"

#include <functional>
#include <memory>

namespace lumo {

// A field name's keyword index; 0 or less means none.
using TGetKwIdxFunction = std::function<int32_t(const QString& fieldName)>;

// Compiles condition text into a tree of operands. Only the first error counts.
class TExpressionParser {
public:
    explicit TExpressionParser(TExpressionEnvironment* aEnv);

    // The tree, or none for an empty text or after an error (see ErrMessage).
    std::unique_ptr<TOperand> Parse(const QString& exprString);
    // The first error with the text before its position as context.
    QString ErrMessage() const;
    // Records an error unless one was recorded before.
    void SetError(const QString& text);
    bool HasError() const { return !FErrMsg.isEmpty(); }
    bool TooDeep();

    QString CorrectedString;
    TGetKwIdxFunction FGetKwIdx;

    // The scanner's state, read by nodes while they are built.
    TSymbol sym = s_none;
    QString name;
    QString FStringVal;
    int32_t n = 0;
    TOperator FOperator = o_concat;
    bool NextSymbol();

    // Grammar rules, used by the nodes that parse their own parts (method parameters).
    std::unique_ptr<TOperand> Expression();

private:
    std::unique_ptr<TOperand> Term();
    std::unique_ptr<TOperand> Disjunction();
    std::unique_ptr<TOperand> Conjunction();
    std::unique_ptr<TOperand> Negation();
    std::unique_ptr<TOperand> Comparison();
    std::unique_ptr<TOperand> Concatenation();
    std::unique_ptr<TOperand> Primary();
    std::unique_ptr<TOperand> FieldReference();
    std::unique_ptr<TOperand> InListTest();
    // The operand after an operator; "nach X wird ein Operand erwartet" at the end of the text.
    bool OperandFollows(const QString& message);

    TExpressionEnvironment* FEnv;
    QString FErrMsg;
    qsizetype FPErr = -1;
    qsizetype p = 0;
    qsizetype pstart = 0;
    QString FFilterString;
    int FDepth = 0;
};

struct TCompiledCondition {
    std::unique_ptr<TOperand> root; // none when the condition did not compile
    QString correctedString;
    QString error; // empty for an empty condition
};

// Compiles a condition that must deliver a truth value.
TCompiledCondition CompileCondition(const QString& exprString, TExpressionEnvironment& env,
                                    TGetKwIdxFunction getKwIdx = {});

} // namespace lumo
