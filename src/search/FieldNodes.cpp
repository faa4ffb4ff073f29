#include "search/FieldNodes.h"

#include "common/FileNames.h"
#include "search/ExpressionParser.h"
#include "search/TextRules.h"

#include <algorithm>

namespace lumo {

TField::TField(TExpressionEnvironment* aEnv, const QString& aFieldName) : TValueString(aEnv, aFieldName) {
    FFieldName = aFieldName;
    if (FFieldName.startsWith(u'_')) {
        FFieldName.remove(0, 1);
        FExplicitOnly = true;
    } else if (TExpressionParser* p = Parser(); p && p->FGetKwIdx) {
        FKwIdx = p->FGetKwIdx(aFieldName);
    }
}

void TField::evaluate(ISect& aData) {
    if (FExplicitOnly) {
        if (FFieldName.isEmpty())
            FCurVal = aData.GetName();
        else if (FFieldName == u"_")
            FCurVal = aData.GetData();
        else
            FCurVal = aData.getValueExpl(FFieldName);
    } else if (FKwIdx > 0) {
        FCurVal = aData.getValueKw(FKwIdx, QString());
    } else {
        aData.getValueInto(FFieldName, FCurVal);
    }
}

QString TField::ExpressionString() const {
    return FExplicitOnly ? u'_' + FFieldName : FFieldName;
}

void TFieldPTH::evaluate(ISect& aData) {
    FCurVal = ParenText(aData.GetName());
}

TInList::TInList(TExpressionEnvironment* aEnv, QString listFileName)
    : TValueBool(aEnv, false), FListFileName(std::move(listFileName)), FInList(ReadListFile(FListFileName)) {
    std::sort(FInList.begin(), FInList.end());
}

void TInList::evaluate(ISect& aData) {
    FCurVal = std::binary_search(FInList.begin(), FInList.end(), aData.GetName());
}

QString TInList::ExpressionString() const {
    return (FNeg ? QStringLiteral("not ") : QString()) + QStringLiteral("InList(") +
           ExtractFileName(FListFileName) + u')';
}

} // namespace lumo
