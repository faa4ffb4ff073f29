#include "search/MethodCall.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "search/FieldNodes.h"
#include "search/TextRules.h"

#include <stdexcept>
#include <typeinfo>

namespace lumo {

TOperand& TOperandList::getOperands(int Index) const {
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("parameter index out of range");
    return *FItems[size_t(Index)];
}

bool TOperandList::notEmpty(int index) const {
    return index >= 0 && index < Count() && typeid(*FItems[size_t(index)]) != typeid(TEmptyParm);
}

QString TOperandList::parametersAsString() const {
    QStringList texts;
    for (const auto& op : FItems)
        texts << op->ExpressionString();
    return texts.join(u',');
}

void TMethodList::Add(std::unique_ptr<TObjMethod> aMethod) {
    const int existing = FindMethodIndex(aMethod->FName);
    if (existing >= 0)
        FItems.erase(FItems.begin() + existing);
    FItems.push_back(std::move(aMethod));
}

int TMethodList::FindMethodIndex(const QString& aMethodName) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (SameFileName(FItems[size_t(i)]->FName, aMethodName))
            return i;
    return -1;
}

TMethodCall::TMethodCall(TExpressionEnvironment* aEnv, std::unique_ptr<TOperand> receiver, TObjMethod* method)
    : TValue(aEnv), FObj(std::move(receiver)), FMethod(method) {
    if (!FMethod)
        return;
    FDataType = FMethod->FType;
    switch (FDataType) {
    case dt_bool:
        FCurVal = std::make_unique<TValueBool>(aEnv, false);
        break;
    case dt_integer:
        FCurVal = std::make_unique<TValueInteger>(aEnv, 0);
        break;
    case dt_string:
        FCurVal = std::make_unique<TValueString>(aEnv, QString());
        break;
    default:
        throw ELumoError(QStringLiteral("Methodentyp fehlerhaft"));
    }
}

void TMethodCall::evaluate(ISect& aData) {
    FObj->evaluate(aData);
    for (int i = 0; i < FParameters.Count(); ++i)
        if (FParameters.notEmpty(i))
            FParameters.getOperands(i).evaluate(aData);
    FMethod->FImpl(*FObj, FParameters, FResult);
    switch (FDataType) {
    case dt_bool: {
        auto* holder = static_cast<TValueBool*>(FCurVal.get());
        holder->SetCurVal(FResult.b != holder->Negated());
        break;
    }
    case dt_integer:
        static_cast<TValueInteger*>(FCurVal.get())->SetCurVal(FResult.i);
        break;
    default:
        static_cast<TValueString*>(FCurVal.get())->SetCurVal(std::move(FResult.s));
        break;
    }
}

bool TMethodCall::boolValue() {
    if (FDataType != dt_bool)
        throw ELumoError(ExpressionString() + QStringLiteral("\rliefert keinen Wahrheitswert.\r"));
    // The holder already carries the negation.
    return static_cast<TValueBool*>(FCurVal.get())->CurVal();
}

int32_t TMethodCall::IntValue() {
    if (FDataType == dt_integer)
        return static_cast<TValueInteger*>(FCurVal.get())->CurVal();
    if (FDataType == dt_string)
        return StringToInt32(static_cast<TValueString*>(FCurVal.get())->CurVal()).value_or(0);
    throw ELumoError(ExpressionString() + QStringLiteral("\rliefert keinen Integer-Wert.\r"));
}

QString TMethodCall::stringValue() {
    if (FDataType != dt_string)
        throw ELumoError(ExpressionString() + QStringLiteral("\rliefert keinen Zeichenkettenwert.\r"));
    return static_cast<TValueString*>(FCurVal.get())->CurVal();
}

QString TMethodCall::ExpressionString() const {
    QString text;
    if (const auto* b = dynamic_cast<const TValueBool*>(FCurVal.get()); b && b->Negated())
        text = QStringLiteral("not ");
    const std::type_info& t = typeid(*FObj);
    const bool plain = t == typeid(TMethodCall) || t == typeid(TField) || t == typeid(TFieldPTH) ||
                       t == typeid(TValueBool) || t == typeid(TInList) || t == typeid(TValueString) ||
                       t == typeid(TValueInteger);
    text += plain ? FObj->ExpressionString() + u'.' : u'(' + FObj->ExpressionString() + QStringLiteral(").");
    if (FMethod)
        text += FMethod->FName;
    if (FParameters.Count() > 0)
        text += u'(' + FParameters.parametersAsString() + u')';
    return text;
}

} // namespace lumo
