#pragma once

#include <QString>

class QPrinter;

namespace lumo {

// A print into a PDF file that appears under its name only when it is whole. While it lives,
// a printer that writes a PDF file writes a temporary file instead; `Commit` checks that file
// (written completely, a PDF to its end) and puts it in under the target's name in one step
// (WriteFileAtomically). Without a
// commit, the temporary file is removed and whatever stood under the name before stays. A
// printer that prints on paper is left alone (committing it does nothing).
class TPdfOutput {
public:
    explicit TPdfOutput(QPrinter& printer);
    // Removes an uncommitted temporary file and gives the printer its own file name back.
    ~TPdfOutput();
    TPdfOutput(const TPdfOutput&) = delete;
    TPdfOutput& operator=(const TPdfOutput&) = delete;

    // Call after the painter on the printer has ended. Throws ELumoError naming the PDF file
    // when the temporary file is not a complete PDF (a full disk, say) or cannot replace the
    // target; the target then stays as it was.
    void Commit();
    // The file the print goes into; empty when the printer prints on paper.
    const QString& Target() const { return FTarget; }

private:
    QPrinter& FPrinter;
    QString FTarget;
    QString FTemporary;
    bool FCommitted = false;
};

} // namespace lumo
