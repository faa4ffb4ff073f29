#include "app/Form1.h"

#include "app/InstanceProtocol.h"
#include "common/ProgramInfo.h"
#include "settings/FormPlacement.h"

#include <QCloseEvent>

#include <QDebug>

namespace lumo {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ProgramInfo().caption());
    setCentralWidget(new QWidget(this));
    resize(1024, 700);
    RestoreFormPlacement(*this);
}

TForm1::~TForm1() = default;

void TForm1::HandleInstanceMessage(const QByteArray& message) {
    const TInstanceRequest request = ParseInstanceMessage(message);
    switch (request.kind) {
    case TInstanceRequest::Activate:
        BringToFront();
        break;
    case TInstanceRequest::Open:
        BringToFront();
        OpenRequestedPicture(request.path);
        break;
    case TInstanceRequest::Unknown:
        qWarning() << "ignoring unknown instance request" << message.left(200);
        break;
    }
}

void TForm1::BringToFront() {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm1::closeEvent(QCloseEvent* event) {
    SaveFormPlacement(*this, 96, pp_StateAndSize | pp_Position);
    event->accept();
}

void TForm1::OpenRequestedPicture(const QString& path) {
    qInfo().noquote() << "open request:" << path;
}

} // namespace lumo
