/*
 * Declares one ReadSetting and WriteSetting pair per key kind, chosen by overload on the key's
 * struct type, so a call site names only the key constant. Kinds without a stored default, the day
 * and the two current kinds, take their fallback from the clock or from the caller.
 */
#pragma once

#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"

#include <QDate>
#include <QStringList>

// Typed reads and writes of the keys of the register through the global settings object.
namespace lumo {

int ReadSetting(const keys::TIntKey& k);
// Overloads with a second argument replace the register's default with the caller's.
int ReadSetting(const keys::TIntKey& k, int otherDefault);
void WriteSetting(const keys::TIntKey& k, int value);

bool ReadSetting(const keys::TBoolKey& k);
void WriteSetting(const keys::TBoolKey& k, bool value);

QString ReadSetting(const keys::TTextKey& k);
void WriteSetting(const keys::TTextKey& k, const QString& value);

TColor ReadSetting(const keys::TColorKey& k);
TColor ReadSetting(const keys::TColorKey& k, TColor otherDefault);
void WriteSetting(const keys::TColorKey& k, TColor value);

QDate ReadSetting(const keys::TDayKey& k);
void WriteSetting(const keys::TDayKey& k, const QDate& value);

int ReadSetting(const keys::TCurrentIntKey& k, int current);
void WriteSetting(const keys::TCurrentIntKey& k, int value);

QString ReadSetting(const keys::TCurrentTextKey& k, const QString& current);
void WriteSetting(const keys::TCurrentTextKey& k, const QString& value);

QStringList ReadSetting(const keys::TListKey& k);
void WriteSetting(const keys::TListKey& k, const QStringList& lines);

} // namespace lumo
