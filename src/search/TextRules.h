#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Text rules shared by the condition language's nodes and methods.
namespace lumo {

// A string as a 32-bit integer: leading blanks, an optional sign, an optional hexadecimal
// marker ("$", "x", "X", "0x", "0X") before hexadecimal digits, otherwise decimal digits,
// running to the end; nothing when it does not fit.
std::optional<int32_t> StringToInt32(QStringView text);

// The value without its trailing parenthesised group ("Berlin (2017)" -> "Berlin"), and
// the text inside it ("2017").
QString UnParenText(const QString& value);
QString ParenText(const QString& value);

// The lines of a list file (UTF-8, with or without mark; Windows-1252 otherwise). Throws
// ELumoError when it cannot be read.
QStringList ReadListFile(const QString& fileName);

// 32-bit arithmetic with the language's errors ("Ganzzahlüberlauf", "Division durch Null").
int32_t CheckedAdd(int32_t a, int32_t b);
int32_t CheckedSub(int32_t a, int32_t b);
int32_t CheckedMul(int32_t a, int32_t b);
int32_t CheckedDiv(int32_t a, int32_t b);

} // namespace lumo
