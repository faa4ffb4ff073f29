#include "app/ScanCommands.h"

#include "browse/BrowseController.h"
#include "browse/JpgQuality.h"
#include "browse/PictureDisplay.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "scan/DibBitmap.h"
#include "scan/SaneDsm.h"
#include "scan/ScanSaver.h"
#include "scan/Twain.h"
#include "settings/Setting.h"
#include "view/FullScreenLink.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lumo {

TScanCommands::TScanCommands(QWidget& window, TBrowseController& browse, TPictureDisplay& display,
                             TFullScreenLink& fullScreen, QTabWidget& pages, int formatPage,
                             TJpgQuality& quality, QObject* parent)
    : QObject(parent), FWindow(window), FBrowse(browse), FDisplay(display), FFullScreen(fullScreen),
      FPages(pages), FFormatPage(formatPage), FQuality(quality) {
    FLoader = [](std::function<void(const TScanMessage&)> poster) -> std::unique_ptr<TDsmEntry> {
        return std::make_unique<TSaneDsm>(std::move(poster));
    };
}

TScanCommands::~TScanCommands() {
    // Ends a scan under way: the scanning thread is stopped and joined; it never waits for
    // this thread, and its messages still queued are dropped with this object.
    FTwain.reset();
}

QWidget* TScanCommands::MakePageBox(QAction* selectCommand, QAction* acquireCommand) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("ScanBox"));
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    for (QAction* command : {selectCommand, acquireCommand}) {
        auto* button = new QPushButton(command->text(), box);
        button->setObjectName(command->objectName() + QStringLiteral("Button"));
        button->setEnabled(command->isEnabled());
        connect(button, &QPushButton::clicked, command, &QAction::trigger);
        connect(command, &QAction::changed, button,
                [button, command] { button->setEnabled(command->isEnabled()); });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    return box;
}

void TScanCommands::EnsureTwain() {
    if (FTwain)
        return;
    // The source's messages come from its scanning thread: they are queued to this thread,
    // and dropped when this object is gone.
    auto poster = [this](const TScanMessage& message) {
        QMetaObject::invokeMethod(
            this, [this, message] { Route(message); }, Qt::QueuedConnection);
    };
    FTwain = std::make_unique<TTwain>(&FWindow, [this, poster] { return FLoader(poster); });
    FTwain->SetOnNotify([this](TTwain& twain) { OnNotify(twain); });
}

bool TScanCommands::Scanning() const {
    return FTwain && FTwain->Status() > 2;
}

void TScanCommands::CancelScan() {
    if (Scanning())
        if (auto* sane = dynamic_cast<TSaneDsm*>(FTwain->Manager()))
            sane->CancelScan();
}

void TScanCommands::Route(const TScanMessage& message) {
    if (!FTwain)
        return;
    TScanMessage copy = message;
    FTwain->MessageHandler(&copy);
    emit ScanningChanged();
}

void TScanCommands::ActionFileScannerSelectExecute() {
    EnsureTwain();
    if (!FTwain->selectSource())
        MsgBox().Info(FTwain->Error());
}

void TScanCommands::ActionFileTwainAquireExecute() {
    FDisplay.SaveIfModified();
    FullFormShowingBeforeTwain = FFullScreen.Exists() && FFullScreen.Visible();
    if (FullFormShowingBeforeTwain) {
        FFullScreen.SetChecked(false);
        FFullScreen.ActionViewFullScreenExecute();
    }
    EnsureTwain();
    if (FPages.isTabVisible(FFormatPage))
        FPages.setCurrentIndex(FFormatPage);
    ShowCropFrame(false);
    FTwain->ClearError();
    if (!FTwain->AcquireImage()) {
        MsgBox().Info(FTwain->Error());
        ShowCurrentPictureAgain();
        ShowCropFrame(true);
    }
    emit ScanningChanged();
}

void TScanCommands::ShowCropFrame(bool shown) {
    if (FCropFrame)
        FCropFrame(shown);
}

void TScanCommands::ShowCurrentPictureAgain() {
    if (FBrowse.GridCurrent() >= 0)
        FDisplay.ShowPicture(FBrowse.PicList(), FBrowse.GridCurrent());
}

void TScanCommands::OnNotify(TTwain& twain) {
    ShowCropFrame(true);
    if (!twain.Success() || !twain.Bitmap()) {
        // Cancelled, or the scan failed: a failure has left its text.
        if (!twain.Success() && !twain.Error().isEmpty())
            MsgBox().Info(twain.Error());
        twain.FreeBitmap();
        ShowCurrentPictureAgain();
        return;
    }
    try {
        const QImage picture = DibToBitmap32(*twain.Bitmap());
        TScanSaveRequest request;
        request.dotsPerInch = DibDotsPerInch(*twain.Bitmap());
        twain.FreeBitmap();
        request.folder = FBrowse.Directory();
        request.date = TScanSaver::ScanDate(QDate::currentDate());
        request.now = QDateTime::currentDateTime();
        request.model = QString::fromUtf8(twain.SourceID().ProductName);
        request.withPresets = ReadSetting(keys::StoreExifTextPresets);
        TScanSaver saver([this] { return FQuality.AskJpgQuality(); });
        QStringList notes;
        const std::optional<QString> path = saver.Save(picture, request, &notes);
        if (!path) {
            ShowCurrentPictureAgain();
            return;
        }
        if (!notes.isEmpty())
            MsgBox().Notice(notes.join(u'\r'));
        FBrowse.UpdateView();
        const int index = FBrowse.PicList().FindPictureByFileName(*path);
        if (index >= 0)
            FBrowse.setCurrentPictNrAndSel(index);
        if (FPages.isTabVisible(FFormatPage))
            FPages.setCurrentIndex(FFormatPage);
        if (FullFormShowingBeforeTwain && !(FFullScreen.Exists() && FFullScreen.Visible())) {
            FFullScreen.SetChecked(true);
            FFullScreen.ActionViewFullScreenExecute();
        }
    } catch (const ELumoError& e) {
        // The connection is in the middle of its transfer: the error is shown here.
        twain.FreeBitmap();
        MsgBox().ErrInfo(e.Message());
        ShowCurrentPictureAgain();
    }
}

} // namespace lumo
