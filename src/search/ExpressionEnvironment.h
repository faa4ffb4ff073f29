#pragma once

#include "search/MethodCall.h"

#include <functional>

namespace lumo {

// The methods a condition can call, and the parser compiling in it.
class TExpressionEnvironment {
public:
    // Registers the sixteen standard methods, in their order.
    TExpressionEnvironment();
    virtual ~TExpressionEnvironment();
    TExpressionEnvironment(const TExpressionEnvironment&) = delete;
    TExpressionEnvironment& operator=(const TExpressionEnvironment&) = delete;

    // Every method can be called on a value of any type.
    TObjMethod* FindMethod(const QString& aMethodName, TDataType srcObjType) const;
    TMethodList& Methods() { return FMethodList; }

    TMethodList FMethodList;
    TExpressionParser* FParser = nullptr;
};

// The check of plain field names; the default accepts every name.
using TFieldNameCheck = std::function<bool(const QString& name)>;
void SetFieldNameCheck(TFieldNameCheck check);
bool FieldNameCheck(const QString& name);

// The list-file cache of the method InList: each file is loaded once per compilation.
const QStringList& CachedListFile(const QString& fileName);
void ClearListFileCache();

} // namespace lumo
