#include "app/MsgBoxWin.h"

#include "common/ProgramInfo.h"
#include "common/UiThread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <map>

namespace lumo {

QString TMsgBoxWin::ButtonText(int result) {
    switch (result) {
    case mr_Yes:
        return QStringLiteral("Ja");
    case mr_No:
        return QStringLiteral("Nein");
    case mr_Cancel:
        return QStringLiteral("Abbrechen");
    case mr_OK:
        return QStringLiteral("OK");
    case mr_Ignore:
        return QStringLiteral("Ignorieren");
    case mr_All:
        return QStringLiteral("Alle");
    case mr_YesToAll:
        return QStringLiteral("Ja, alle");
    case mr_Retry:
        return QStringLiteral("Wiederholen");
    default:
        return QString::number(result);
    }
}

namespace {

QMessageBox::ButtonRole RoleOf(int result) {
    switch (result) {
    case mr_Yes:
    case mr_YesToAll:
    case mr_All:
        return QMessageBox::YesRole;
    case mr_No:
        return QMessageBox::NoRole;
    case mr_Cancel:
        return QMessageBox::RejectRole;
    default:
        return QMessageBox::AcceptRole;
    }
}

QMessageBox::Icon IconOf(TMsgKind kind) {
    switch (kind) {
    case TMsgKind::Information:
        return QMessageBox::Information;
    case TMsgKind::Error:
        return QMessageBox::Critical;
    case TMsgKind::Question:
        return QMessageBox::Question;
    case TMsgKind::Plain:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int TMsgBoxWin::Show(const TMsgRequest& request) {
    if (!OnUiThread()) {
        // A worker hands its messages over instead (RunOnUiThread, a queued call or a log). A
        // dialog built here would touch widgets off their thread, and a worker waiting for an
        // answer could hang the program while it closes and waits for that worker. So the
        // message is shown later on the user-interface thread and the worker gets the answer
        // of a dialog closed without choosing.
        Q_ASSERT_X(false, "TMsgBoxWin::Show", "message box asked for off the user-interface thread");
        PostToUiThread([request] { MsgBox().Show(request); });
        return EscapeResult(request);
    }
    QWidget* parent = FMainWindow ? FMainWindow.data() : QApplication::activeWindow();
    QMessageBox box(parent);
    box.setIcon(IconOf(request.kind));
    box.setWindowTitle(request.kind == TMsgKind::Plain ? ProgramInfo().caption() : ProgramInfo().programName);
    QString text = request.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    box.setText(text);
    std::map<QAbstractButton*, int> results;
    for (int r : request.buttons) {
        QPushButton* b = box.addButton(ButtonText(r), RoleOf(r));
        results[b] = r;
        if (r == request.defaultButton)
            box.setDefaultButton(b);
    }
    const int escape = EscapeResult(request);
    for (auto& [button, result] : results)
        if (result == escape)
            box.setEscapeButton(button);
    box.exec();
    const auto it = results.find(box.clickedButton());
    return it == results.end() ? escape : it->second;
}

} // namespace lumo
