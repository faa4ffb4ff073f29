#pragma once

#include "search/Operand.h"

#include <QStringList>

namespace lumo {

// A value of the current record. "_" reads the record's name, "__" its whole text, a name
// with a leading "_" is read explicitly (without keyword-index translation).
class TField : public TValueString {
public:
    TField(TExpressionEnvironment* aEnv, const QString& aFieldName);
    void evaluate(ISect& aData) override;
    QString ExpressionString() const override;
    const QString& FieldName() const { return FFieldName; }
    bool ExplicitOnly() const { return FExplicitOnly; }
    int32_t KwIdx() const { return FKwIdx; }

protected:
    QString FFieldName;
    int32_t FKwIdx = 0;
    bool FExplicitOnly = false;
};

// PTH: the text inside the trailing parenthesised group of the record's name.
class TFieldPTH : public TField {
public:
    using TField::TField;
    void evaluate(ISect& aData) override;
};

// InList('file'): the record's name is a line of the list file (loaded once, at parse time).
class TInList : public TValueBool {
public:
    TInList(TExpressionEnvironment* aEnv, QString listFileName);
    void evaluate(ISect& aData) override;
    QString ExpressionString() const override;

private:
    QString FListFileName;
    QStringList FInList; // sorted, case-sensitive
};

} // namespace lumo
