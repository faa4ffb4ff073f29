/*
 * Maps each typed key from the key register to one call on the global settings object, turning the
 * key's section and key names into QStrings and supplying either the key's own default or one the
 * caller gives. Each call asks Settings() anew, so whichever object is installed at the moment of
 * the call is the one read or written.
 */
#include "settings/Setting.h"

#include "common/Clock.h"
#include "common/Texts.h"

namespace lumo {

namespace {
// Section and key names in the register are ASCII literals, so Latin-1 decoding reproduces them
// exactly; the unnamed section "" becomes an empty name.
inline QString S(const char* text) {
    return QString::fromLatin1(text);
}
} // namespace

int ReadSetting(const keys::TIntKey& k) {
    return Settings().readInteger(S(k.section), S(k.key), k.def);
}
// Same key, but the caller's default replaces the register's, for readers that need another
// fallback.
int ReadSetting(const keys::TIntKey& k, int otherDefault) {
    return Settings().readInteger(S(k.section), S(k.key), otherDefault);
}
void WriteSetting(const keys::TIntKey& k, int value) {
    Settings().writeInteger(S(k.section), S(k.key), value);
}

bool ReadSetting(const keys::TBoolKey& k) {
    return Settings().readBool(S(k.section), S(k.key), k.def);
}
void WriteSetting(const keys::TBoolKey& k, bool value) {
    Settings().writeBool(S(k.section), S(k.key), value);
}

// The default text is decoded as UTF-8, unlike the names, so a default may carry non-ASCII
// characters.
QString ReadSetting(const keys::TTextKey& k) {
    return Settings().readString(S(k.section), S(k.key), QString::fromUtf8(k.def));
}
void WriteSetting(const keys::TTextKey& k, const QString& value) {
    Settings().writeString(S(k.section), S(k.key), value);
}

// Colours travel as plain integers: the default goes in and the stored value comes out through
// readInteger, converted between TColor and int.
TColor ReadSetting(const keys::TColorKey& k) {
    return Settings().readInteger(S(k.section), S(k.key), k.def);
}
TColor ReadSetting(const keys::TColorKey& k, TColor otherDefault) {
    return Settings().readInteger(S(k.section), S(k.key), otherDefault);
}
void WriteSetting(const keys::TColorKey& k, TColor value) {
    // Written as a signed decimal: the button face 0xFF00000F is -16777201.
    Settings().writeInteger(S(k.section), S(k.key), value);
}

// A missing key yields today's day number, so an unset date reads as the current date; the stored
// integer is turned back into a date.
QDate ReadSetting(const keys::TDayKey& k) {
    const int today = DateToDayNumber(CurrentDateTime().date());
    return DayNumberToDate(Settings().readInteger(S(k.section), S(k.key), today));
}
void WriteSetting(const keys::TDayKey& k, const QDate& value) {
    Settings().writeInteger(S(k.section), S(k.key), DateToDayNumber(value));
}

// The caller passes the control's present value as default, so a missing key leaves that value as
// it is.
int ReadSetting(const keys::TCurrentIntKey& k, int current) {
    return Settings().readInteger(S(k.section), S(k.key), current);
}
void WriteSetting(const keys::TCurrentIntKey& k, int value) {
    Settings().writeInteger(S(k.section), S(k.key), value);
}

QString ReadSetting(const keys::TCurrentTextKey& k, const QString& current) {
    return Settings().readString(S(k.section), S(k.key), current);
}
void WriteSetting(const keys::TCurrentTextKey& k, const QString& value) {
    Settings().writeString(S(k.section), S(k.key), value);
}

// The section's lines are returned by value, collected into a list that starts empty.
QStringList ReadSetting(const keys::TListKey& k) {
    QStringList lines;
    Settings().readList(S(k.section), lines);
    return lines;
}
void WriteSetting(const keys::TListKey& k, const QStringList& lines) {
    Settings().writeList(S(k.section), lines);
}

} // namespace lumo
