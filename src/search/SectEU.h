#pragma once

#include "search/Sect.h"

namespace lumo {

class TIniSection;

// The picture record conditions are evaluated against: the metadata lines of one picture
// (a section of its folder's metadata cache) and a record name (the file name in a folder
// search, the full path in an album search).
class TSectEU : public ISectU {
public:
    void setSection(const TIniSection* aSection) { FSect = aSection; }
    void SetName(const QString& Value) override { FName = Value; }
    QString GetName() override { return FName; }
    // All lines as key "=" value, joined by a carriage return.
    QString GetData() override;
    // "F" is the file name part of the record name; other keys are looked up ignoring case.
    QString getValue(const QString& Keyword, const QString& Parm) override;
    // The same value as getValue, without the "F" rule.
    QString getValueExpl(const QString& Keyword) override;
    QString getValueKw(int KwIdx, const QString& Parm) override { return {}; }
    // The text of a picture record is not set from outside (throws ELumoError).
    void SetData(const QString& Value) override;

private:
    QString FName;
    const TIniSection* FSect = nullptr;
};

} // namespace lumo
