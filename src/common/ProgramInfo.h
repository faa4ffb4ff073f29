#pragma once

#include <QString>

namespace lumo {

// Program-wide values, set once at start before any window exists.
struct TProgramInfo {
    QString programFile; // full path of the running executable
    QString programName; // its base name without extension
    QString programFolder; // its folder with trailing separator
    QString versionText; // "0.1.0.0"; "0.0" when unknown
    QString caption() const { return QStringLiteral("Vandor Lumo ") + versionText; }
};

const TProgramInfo& ProgramInfo();
// Derives the values from the executable's path and the built-in version.
void InitProgramInfo(const QString& executablePath, const QString& versionText);
// The version the program was built with ("0.0" when empty).
QString BuiltVersionText();

} // namespace lumo
