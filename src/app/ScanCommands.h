#pragma once

#include "scan/DsmEntry.h"

#include <QObject>
#include <functional>
#include <memory>

class QAction;
class QTabWidget;
class QWidget;

namespace lumo {

class TBrowseController;
class TFullScreenLink;
class TJpgQuality;
class TPictureDisplay;
class TSaneDsm;
class TTwain;
struct TScanMessage;

// The main window's scanning: "Scannerauswahl" and "Bild scannen", the routing of the
// scanner's messages to the connection, and the saving of each scanned picture into the
// folder on display. The connection is made on first use and lives as long as this object.
class TScanCommands : public QObject {
    Q_OBJECT
public:
    TScanCommands(QWidget& window, TBrowseController& browse, TPictureDisplay& display,
                  TFullScreenLink& fullScreen, QTabWidget& pages, int formatPage, TJpgQuality& quality,
                  QObject* parent = nullptr);
    ~TScanCommands() override;

    // The scanning part of the page "Formatieren, Scannen": the two command buttons. The
    // date of the scans comes from the page's "Orig.-Datum setzen" and date field.
    QWidget* MakePageBox(QAction* selectCommand, QAction* acquireCommand);

    void ActionFileScannerSelectExecute();
    void ActionFileTwainAquireExecute();
    // An acquisition is under way (the source is open).
    bool Scanning() const;
    // Escape: a scan under way is cancelled; its transfer then ends without a picture.
    void CancelScan();

    // The crop frame of the format page is hidden while scanning and shown afterwards.
    void SetCropFrameHook(std::function<void(bool shown)> hook) { FCropFrame = std::move(hook); }
    // How the data source manager is connected (SANE unless a test says otherwise); the
    // loader is given the poster for the source's messages.
    using TManagerLoader =
        std::function<std::unique_ptr<TDsmEntry>(std::function<void(const TScanMessage&)>)>;
    void SetManagerLoader(TManagerLoader loader) { FLoader = std::move(loader); }
    TTwain* Twain() const { return FTwain.get(); }

signals:
    void ScanningChanged();

private:
    void EnsureTwain();
    void Route(const TScanMessage& message);
    void OnNotify(TTwain& twain);
    void ShowCropFrame(bool shown);
    void ShowCurrentPictureAgain();

    QWidget& FWindow;
    TBrowseController& FBrowse;
    TPictureDisplay& FDisplay;
    TFullScreenLink& FFullScreen;
    QTabWidget& FPages;
    int FFormatPage;
    TJpgQuality& FQuality;
    TManagerLoader FLoader;
    std::function<void(bool)> FCropFrame;
    std::unique_ptr<TTwain> FTwain;
    bool FullFormShowingBeforeTwain = false;
};

} // namespace lumo
