#include "app/Form1.h"

#include "albums/AlbumSession.h"
#include "albums/AlbumTreeView.h"
#include "app/InstanceProtocol.h"
#include "common/ProgramInfo.h"
#include "metadata/BackgroundCheck.h"
#include "settings/FormPlacement.h"

#include <QCloseEvent>
#include <QDebug>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>

namespace lumo {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), FAlbums(std::make_unique<TAlbumSession>()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ProgramInfo().caption());
    auto* splitter = new QSplitter(this);
    FAlbumView = new TAlbumTreeView(FAlbums->Controller(), splitter);
    splitter->addWidget(FAlbumView);
    splitter->addWidget(new QWidget(splitter));
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);
    statusBar();
    resize(1024, 700);
    RestoreFormPlacement(*this);
    FAlbums->Start();
    // The check of caches and albums starts once the window is up and idle.
    QTimer::singleShot(0, this, &TForm1::StartBackgroundCheck);
}

TForm1::~TForm1() {
    if (FBackgroundCheck)
        FBackgroundCheck->StopAndWait();
}

void TForm1::StartBackgroundCheck() {
    FBackgroundCheck = std::make_unique<TThreadUpdateExifAndAlbChk>(FAlbums->AlbumFolder());
    FBackgroundCheck->SetAlbumCheck([albums = FAlbums.get()](TThreadUpdateExifAndAlbChk& thread) {
        albums->RunCheck(&thread.StopFlag(), [&thread](const QString& text) { thread.StateMsg(text); });
    });
    connect(FBackgroundCheck.get(), &TThreadUpdateExifAndAlbChk::StateChanged, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
    FBackgroundCheck->start(QThread::IdlePriority);
}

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
    if (FBackgroundCheck)
        FBackgroundCheck->RequestStop();
    if (!FAlbums->PrepareClose()) {
        event->ignore();
        return;
    }
    SaveFormPlacement(*this, 96, pp_StateAndSize | pp_Position);
    if (FBackgroundCheck)
        FBackgroundCheck->StopAndWait();
    event->accept();
}

void TForm1::OpenRequestedPicture(const QString& path) {
    qInfo().noquote() << "open request:" << path;
}

} // namespace lumo
