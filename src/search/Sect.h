#pragma once

#include <QString>

namespace lumo {

// One record a condition is evaluated against: named text values.
class ISect {
public:
    virtual ~ISect() = default;
    // The whole record as text (the field "__").
    virtual QString GetData() = 0;
    // The record's name (the field "_", PTH and in-list tests).
    virtual QString GetName() = 0;
    virtual QString getValue(const QString& Keyword, const QString& Parm) = 0;
    // Read without keyword-index translation (fields written with a leading "_").
    virtual QString getValueExpl(const QString& Keyword) = 0;
    virtual QString getValueKw(int KwIdx, const QString& Parm) = 0;
    // getValue into a string the caller keeps from record to record, so that a record can
    // hand over its value without allocating.
    virtual void getValueInto(const QString& Keyword, QString& out) { out = getValue(Keyword, QString()); }
};

// A record whose name and text can be set.
class ISectU : public ISect {
public:
    virtual void SetName(const QString& Value) = 0;
    virtual void SetData(const QString& Value) = 0;
};

} // namespace lumo
