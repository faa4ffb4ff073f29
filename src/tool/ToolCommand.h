#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace lumo {
class TMsgBox;
}

namespace lumo::tool {

// Exit codes shared by every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // an operation failed
inline constexpr int kExitUsage = 2;  // wrong usage or a condition that does not compile

// One subcommand of the command-line companion.
struct TToolCommand {
    QString name;
    QString usage;   // German, one line: "report [--level 0|1|2] DATEI…"
    QString summary; // German, what it does
    std::function<int(const QStringList& args)> run;
};

// Every subcommand, in the order the help lists them.
const std::vector<TToolCommand>& ToolCommands();

// Results go to stdout, one per line; messages to stderr with any CR as a line break.
void PrintLine(const QString& text);
void PrintError(const QString& text);
int UsageError(const QString& text);

// While it lives, a question the shared code asks is printed to stderr and answered with
// `answer` when it offers that button (else as if closed): a script is never taken to have
// said yes to what it did not ask for.
class TScopedAnswer {
public:
    explicit TScopedAnswer(int answer);
    ~TScopedAnswer();
    TScopedAnswer(const TScopedAnswer&) = delete;
    TScopedAnswer& operator=(const TScopedAnswer&) = delete;

private:
    std::unique_ptr<lumo::TMsgBox> FPrevious;
};

// The target a new file is written to: refused (with a German message naming it, exit 1)
// when it is the source itself, or exists and `overwrite` was not given. Names that differ
// only in letter case are different files. Empty when the target may be written.
QString RefusedTarget(const QString& source, const QString& target, bool overwrite);

// Whether a JPEG file's picture is cut off or damaged (it would decode with grey where data
// is missing); false for other types.
bool DamagedJpeg(const QString& file);

} // namespace lumo::tool
