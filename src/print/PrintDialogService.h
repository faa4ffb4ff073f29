#pragma once

#include <QString>
#include <memory>

class QPrinter;
class QWidget;

namespace lumo {

// The printer chooser, beside the message box and file dialog services, so tests can
// answer it. `Run` lets the user choose printer and settings for `printer`; false when cancelled.
class TPrintDialogService {
public:
    virtual ~TPrintDialogService();
    virtual bool Run(QPrinter& printer, const QString& title) = 0;
};

// The platform's print dialog, German through Qt's translations.
class TPrintDialogWin : public TPrintDialogService {
public:
    void SetMainWindow(QWidget* window) { FWindow = window; }
    bool Run(QPrinter& printer, const QString& title) override;

private:
    QWidget* FWindow = nullptr;
};

// For tests: confirms with the printer writing a PDF file, or cancels.
class TPrintDialogScripted : public TPrintDialogService {
public:
    QString pdfFile; // empty: the dialog is cancelled
    int runs = 0;
    bool Run(QPrinter& printer, const QString& title) override;
};

TPrintDialogService& PrintDialogs();
std::unique_ptr<TPrintDialogService> SetPrintDialogs(std::unique_ptr<TPrintDialogService> service);

// Sets up the program's printer, which keeps the user's choices from job to job: the
// system's default printer, or a PDF file in the user's documents when none is set up.
void SetUpProgramPrinter(QPrinter& printer);

} // namespace lumo
