#pragma once

#include <QString>

namespace lumo {

// The program's own files: in the build folder they lie beside the executable; installed,
// helper programs lie in the program's libexec folder and data files in its share folder,
// both found relative to the executable, so any install prefix works. Each returns the first
// candidate that exists, else the one beside the executable (which then names the missing
// file in a message). `programFolder` ends with a separator.
QString ProgramHelperFile(const QString& name);
QString ProgramHelperFile(const QString& name, const QString& programFolder);
QString ProgramDataFile(const QString& name);
QString ProgramDataFile(const QString& name, const QString& programFolder);

} // namespace lumo
