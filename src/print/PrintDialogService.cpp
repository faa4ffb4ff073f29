#include "print/PrintDialogService.h"

#include "common/UiThread.h"

#include <QDir>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace lumo {

TPrintDialogService::~TPrintDialogService() = default;

bool TPrintDialogWin::Run(QPrinter& printer, const QString& title) {
    if (!OnUiThread())
        return false; // dialogs belong to the user-interface thread
    QPrintDialog dialog(&printer, FWindow);
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

bool TPrintDialogScripted::Run(QPrinter& printer, const QString&) {
    ++runs;
    if (pdfFile.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFile);
    return true;
}

namespace {

std::unique_ptr<TPrintDialogService>& Slot() {
    static std::unique_ptr<TPrintDialogService> service = std::make_unique<TPrintDialogWin>();
    return service;
}

} // namespace

TPrintDialogService& PrintDialogs() {
    return *Slot();
}

std::unique_ptr<TPrintDialogService> SetPrintDialogs(std::unique_ptr<TPrintDialogService> service) {
    std::unique_ptr<TPrintDialogService> previous = std::move(Slot());
    Slot() = std::move(service);
    return previous;
}

void SetUpProgramPrinter(QPrinter& printer) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(300);
    // The documents folder when the user has one; the print dialog refuses a file in a folder
    // that does not exist.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
    printer.setOutputFileName(QDir(folder).filePath(QStringLiteral("Übersicht.pdf")));
}

} // namespace lumo
