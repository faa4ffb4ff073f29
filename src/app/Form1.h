#pragma once

#include <QMainWindow>
#include <memory>

namespace lumo {

class TAlbumSession;
class TAlbumTreeView;
class TThreadUpdateExifAndAlbChk;

// The main window. It owns the controllers of the program and wires them together;
// the decisions live in the controllers.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // A request from a second start of the program.
    void HandleInstanceMessage(const QByteArray& message);
    // Restore, raise and activate, as when the user clicks the taskbar entry.
    void BringToFront();
    // Opens a picture handed over by the file manager or a second start.
    void OpenRequestedPicture(const QString& path);

    TAlbumSession& Albums() { return *FAlbums; }
    TThreadUpdateExifAndAlbChk* BackgroundCheck() { return FBackgroundCheck.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void StartBackgroundCheck();

    std::unique_ptr<TAlbumSession> FAlbums;
    TAlbumTreeView* FAlbumView = nullptr;
    std::unique_ptr<TThreadUpdateExifAndAlbChk> FBackgroundCheck;
};

} // namespace lumo
