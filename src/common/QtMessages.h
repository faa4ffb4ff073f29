#pragma once

#include <QLoggingCategory>

namespace lumo {

// The program's own remarks on its terminal (an open request received, say).
Q_DECLARE_LOGGING_CATEGORY(lcLumo)

// Lets through the program's own remarks (category "lumo") and critical messages; what the
// libraries say in passing ("libpng error: …" for a damaged picture, a missing runtime
// folder) stays off the user's terminal, since the program reports such problems itself.
void InstallQtMessageFilter();

} // namespace lumo
