#include "app/AppRun.h"

#include "app/DialogServiceWin.h"
#include "app/Form1.h"
#include "app/InstanceProtocol.h"
#include "app/LumoApplication.h"
#include "app/MsgBoxWin.h"
#include "common/ErrorHandler.h"
#include "common/Errors.h"
#include "common/ProgramFiles.h"
#include "common/ProgramInfo.h"
#include "common/QtMessages.h"
#include "platform/LibraryOutputFilter.h"
#include "platform/LocalSocketInstance.h"
#include "platform/TerminationSignals.h"
#include "print/PrintDialogService.h"
#include "settings/UserSettingsFile.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

namespace lumo {

namespace {

void LoadGermanTranslations(QApplication& app) {
    // Standard dialogs (file pickers, the colour chooser, printing) speak German like the rest
    // of the program: with Qt's own translations where Qt keeps them, else with the copy
    // installed with the program.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qt_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        translator->load(ProgramDataFile(QStringLiteral("translations/qtbase_de.qm"))))
        app.installTranslator(translator);
}

} // namespace

int RunDesktopProgram(int argc, char** argv) {
    InstallQtMessageFilter();
    const TLibraryOutputFilter libraryOutput;
    TLumoApplication app(argc, argv);
    InitProgramInfo(QCoreApplication::applicationFilePath(), BuiltVersionText());
    QCoreApplication::setApplicationName(ProgramInfo().programName);
    QCoreApplication::setApplicationVersion(ProgramInfo().versionText);
    LoadGermanTranslations(app);
    // The desktop entry and the icon the desktop shows for the windows (the icon is built
    // into the executable for a program run from its build folder).
    QGuiApplication::setDesktopFileName(QStringLiteral("brimlo"));
    app.setWindowIcon(
        QIcon::fromTheme(QStringLiteral("brimlo"), QIcon(QStringLiteral(":/icons/brimlo.svg"))));

    auto* msgBox = new TMsgBoxWin;
    SetMsgBox(std::unique_ptr<TMsgBox>(msgBox));
    auto* dialogs = new TDialogServiceWin;
    SetDialogs(std::unique_ptr<TDialogService>(dialogs));
    auto* printDialogs = new TPrintDialogWin;
    SetPrintDialogs(std::unique_ptr<TPrintDialogService>(printDialogs));

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("bild"), QStringLiteral("Bild, das geöffnet werden soll"));
    parser.process(app);

    TLocalSocketInstance channel(QString::fromLatin1(kInstanceKey));
    const TStartupDecision decision = SettleSingleInstance(channel, MsgBox(), parser.positionalArguments());
    if (!decision.startWindow)
        return 0;
    // Taken from here on, so that a kill while the window is still being made (other starts
    // already see this one listening) is held until the window can close with its saving.
    TTerminationSignals termination;

    // The settings exist before the first window and are released (and so saved) after
    // the last one is gone.
    try {
        CreateGlobalSettings(ProgramInfo().programName);
    } catch (const ELumoError& e) {
        MsgBox().ErrInfo(e.Message());
        return 1;
    }
    struct TReleaseSettings {
        ~TReleaseSettings() { SetSettings(nullptr); }
    } releaseSettings;

    // An error while the window is made up ends the start with its message, not with an abort.
    std::unique_ptr<TForm1> form;
    try {
        form = std::make_unique<TForm1>();
    } catch (...) {
        ShowUnhandledError(std::current_exception());
        return 1;
    }
    msgBox->SetMainWindow(form.get());
    dialogs->SetMainWindow(form.get());
    printDialogs->SetMainWindow(form.get());
    QObject::connect(&channel, &TInstanceChannel::MessageReceived, form.get(),
                     &TForm1::HandleInstanceMessage);

    // A session end or a kill closes the window the way the user would, with all its saving.
    QObject::connect(&termination, &TTerminationSignals::TerminationRequested, form.get(), &QWidget::close);

    form->show();
    if (!decision.openPath.isEmpty())
        QTimer::singleShot(0, form.get(),
                           [f = form.get(), path = decision.openPath] { f->OpenRequestedPicture(path); });
    return app.exec();
}

} // namespace lumo
