#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace lumo::tool {

// Exit codes shared by every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // an operation failed
inline constexpr int kExitUsage = 2; // wrong usage or a condition that does not compile

// One subcommand of the command-line companion.
struct TToolCommand {
    QString name;
    QString usage; // German, one line: "report [--level 0|1|2] DATEI…"
    QString summary; // German, what it does
    std::function<int(const QStringList& args)> run;
};

// Every subcommand, in the order the help lists them.
const std::vector<TToolCommand>& ToolCommands();

// Results go to stdout, one per line; messages to stderr with any CR as a line break.
void PrintLine(const QString& text);
void PrintError(const QString& text);
int UsageError(const QString& text);

} // namespace lumo::tool
