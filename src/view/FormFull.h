#pragma once

#include "view/FullScreenController.h"

#include <QPoint>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;

namespace lumo {

class TFormFullScrH;
class TFullScreenLink;

// The full-screen window: borderless over one whole monitor, its paint surface drawn by the
// controller, the keys and the two pop-up menus, the help text and the control palette.
// The decisions are the controller's and the link's; this window forwards input.
class TFormFull : public QWidget {
    Q_OBJECT
public:
    TFormFull(TFullScreenLink& link, int monitor);
    ~TFormFull() override;

    TFullScreenController& Controller() { return FController; }
    TFullScreenLink& Link() { return FLink; }
    TFormFullScrH* Palette() const { return FFormFullScrH; }
    QWidget* PaintBox() const { return PaintBox1; }
    QMenu* MainMenu() const { return PopupMenu1; }
    QMenu* CaptionMenu() const { return PopupMenu2; }
    QLabel* HelpText() const { return MemoFullscrHelp; }

    // Shows a new picture.
    void UpdatePict(const TFullScreenPicture& picture);
    // Takes the full bounds of the monitor with that index (clamped to those there are).
    void PlaceOnMonitor(int index);
    // The monitor whose bounds the window has.
    int Monitor() const { return FMonitor; }
    // Closing only hides the window while set (moving it between monitors).
    bool FDontDestroy = false;

    // -- keys (the palette forwards its keys here)
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // -- menu commands
    void Vollbildbeenden1Click();
    void MeSwitchMonitorClick();
    void MeSwapMonitorsClick();
    void MeDiaPauseClick();
    void MeAnimCtrlClick();
    void MeDelPictClick();
    void MeExifFontSizePlusClick();
    void MeExifFontSizeMinusClick();
    void PopupMenu1Popup();
    void PopupMenu2Popup();
    // The help text: the palette's help image toggles it, a click on it hides it.
    void ToggleHelp();
    void MemoFullscrHelpClick();
    // Where the last pop-up menu opened (global); the monitor commands start from there.
    void SetMenuPoint(const QPoint& global) { FMenuPoint = global; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeMenus();
    void CaptionCheckClicked(QAction* item, bool checked);

    TFullScreenLink& FLink;
    TFullScreenController FController;
    QWidget* PaintBox1 = nullptr;
    QLabel* MemoFullscrHelp = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* MeSwitchMonitor = nullptr;
    QAction* MeSwapMonitors = nullptr;
    QAction* MeDiaPause = nullptr;
    QAction* MeShowExifTexts = nullptr;
    QAction* MeExifShowKeywords = nullptr;
    QAction* MeShowDate = nullptr;
    QAction* MeShowAuthor = nullptr;
    TFormFullScrH* FFormFullScrH = nullptr;
    QPoint FMenuPoint;
    int FMonitor = 0;
};

} // namespace lumo
