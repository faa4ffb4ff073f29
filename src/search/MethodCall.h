#pragma once

#include "search/Operand.h"

#include <QString>
#include <memory>
#include <vector>

namespace lumo {

// The parameters of one method call; omitted ones are TEmptyParm.
class TOperandList {
public:
    int Count() const { return int(FItems.size()); }
    TOperand& getOperands(int Index) const;
    bool notEmpty(int index) const;
    QString parametersAsString() const;
    void Add(std::unique_ptr<TOperand> op) { FItems.push_back(std::move(op)); }

private:
    std::vector<std::unique_ptr<TOperand>> FItems;
};

// What a method delivers for one evaluation; only the member of the method's type counts.
struct TMethodResult {
    bool b = false;
    int32_t i = 0;
    QString s;
};

// A method implementation: reads the receiver and the parameters, writes its result.
// Failures throw ELumoError with a German message ending in a carriage return.
using TMethodImp = void (*)(TOperand& receiver, TOperandList& parameters, TMethodResult& result);

// Checks a call's parameters when the condition is compiled; returns the error text, empty
// when they are fine. Parameters known only from a record are checked when evaluated.
using TParamCheck = QString (*)(TOperandList& parameters);

// One entry of the method table.
class TObjMethod {
public:
    TObjMethod(QString aName, TMethodImp aImp, int aMaxParms, TDataType aType,
               TExpressionEnvironment* aEnv = nullptr, TParamCheck aCheck = nullptr)
        : FName(std::move(aName)), FImpl(aImp), FMaxParms(aMaxParms), FType(aType), FEnv(aEnv),
          FCheck(aCheck) {}
    QString FName;
    TMethodImp FImpl;
    int32_t FMaxParms;
    TDataType FType;
    TExpressionEnvironment* FEnv;
    TParamCheck FCheck;
};

// The method table: names compare with ASCII letters folded; a later entry replaces an
// earlier one of the same name.
class TMethodList {
public:
    void Add(std::unique_ptr<TObjMethod> aMethod);
    void Clear() { FItems.clear(); }
    int FindMethodIndex(const QString& aMethodName) const;
    TObjMethod* GetMethods(int index) const { return FItems[size_t(index)].get(); }
    int Count() const { return int(FItems.size()); }

private:
    std::vector<std::unique_ptr<TObjMethod>> FItems;
};

// receiver.Method(parameters)
class TMethodCall : public TValue {
public:
    TMethodCall(TExpressionEnvironment* aEnv, std::unique_ptr<TOperand> receiver, TObjMethod* method);
    void evaluate(ISect& aData) override;
    bool boolValue() override;
    int32_t IntValue() override;
    QString stringValue() override;
    QString ExpressionString() const override;
    // A method may refuse what a record gives it.
    bool MayFail() const override { return true; }

    TObjMethod* Method() const { return FMethod; }
    TOperand& Receiver() const { return *FObj; }
    TOperandList& Parameters() { return FParameters; }
    // The holder of the last result; a Boolean holder carries the call's negation.
    TValue* CurVal() const { return FCurVal.get(); }

private:
    std::unique_ptr<TOperand> FObj;
    TObjMethod* FMethod;
    TOperandList FParameters;
    std::unique_ptr<TValue> FCurVal;
    TMethodResult FResult;
};

} // namespace lumo
