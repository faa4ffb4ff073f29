#include "print/PdfOutput.h"

#include "common/AtomicFile.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/SystemErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

namespace lumo {

namespace {

// A PDF writer that ran out of room leaves a file without its closing trailer.
bool IsCompletePdf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return false;
    if (!file.read(5).startsWith("%PDF-"))
        return false;
    file.seek(std::max<qint64>(0, file.size() - 32));
    return file.readAll().trimmed().endsWith("%%EOF");
}

QString CannotWrite(const QString& path, const QString& reason) {
    return QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(NativePath(path), reason);
}

} // namespace

TPdfOutput::TPdfOutput(QPrinter& printer) : FPrinter(printer) {
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return;
    FTarget = printer.outputFileName();
    QTemporaryFile reserve(QDir::temp().filePath(QStringLiteral("lumo-print-XXXXXX.pdf")));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw ELumoError(CannotWrite(FTarget, FileErrorText(reserve, LastErrorNumber())));
    FTemporary = reserve.fileName();
    reserve.close();
    printer.setOutputFileName(FTemporary);
}

TPdfOutput::~TPdfOutput() {
    if (FTarget.isEmpty())
        return;
    if (!FCommitted)
        QFile::remove(FTemporary);
    FPrinter.setOutputFileName(FTarget);
}

void TPdfOutput::Commit() {
    if (FTarget.isEmpty() || FCommitted)
        return;
    if (!IsCompletePdf(FTemporary))
        throw ELumoError(CannotWrite(FTarget, QStringLiteral("Die PDF-Datei wurde nicht vollständig "
                                                             "geschrieben (ist der Datenträger voll?).")));
    // The finished file goes in under its name in one step (see WriteFileAtomically).
    QFile finished(FTemporary);
    if (!finished.open(QIODevice::ReadOnly))
        throw ELumoError(CannotWrite(FTarget, FileErrorText(finished, LastErrorNumber())));
    QString error;
    if (!WriteFileAtomically(FTarget, finished.readAll(), &error))
        throw ELumoError(CannotWrite(FTarget, error));
    FCommitted = true;
}

} // namespace lumo
