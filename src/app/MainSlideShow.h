#pragma once

#include "view/SlideShowParts.h"

#include <QObject>
#include <memory>

class QTimer;

namespace lumo {

class TBackgroundSound;
class TBrowseController;
class TBrowseSlideShowPictures;
class TFullScreenLink;
class TKeepAwake;
class TMainLayout;
class TPictureDisplay;
class TSlideShow;

// The main window's slide show: the show itself, its music and the keep-awake request, wired
// to the browse controller, the display, the full screen and the window's page control.
class TMainSlideShow : public QObject, public TSlideShowWindow {
    Q_OBJECT
public:
    TMainSlideShow(TBrowseController& browse, TPictureDisplay& display, TFullScreenLink& fullScreen,
                   TMainLayout& layout, QTimer& slideTimer, QObject* parent = nullptr);
    ~TMainSlideShow() override;

    TSlideShow& Show() { return *FShow; }
    TBackgroundSound& Sound() { return *FSound; }
    TKeepAwake& KeepAwake() { return *FKeepAwake; }
    // The album folder at start or chosen anew: its "bgsound.txt" is the global sound list.
    void SetAlbumFolder(const QString& folder);
    // Space, wherever it is pressed: a playing show pauses, a paused one goes on.
    void SpacePressed();
    // The program is idle: a pending pause that found no picture change under way lapses.
    void Idle();

    // -- TSlideShowWindow
    void ShowFullScreen() override;
    void EnterFullScreen() override;
    void ProcessMessages() override;
    bool ShiftHeld() const override;
    void EndOfPictures() override;
    void SetStateLabel(const QString& text) override;
    void SetFormatPageHidden(bool hidden) override;
    void ReloadCurrent() override;
    void SetEnterPause() override;
    void Notice(const QString& text) override;
    bool AskYes(const QString& text) override;

private:
    TBrowseController& FBrowse;
    TPictureDisplay& FDisplay;
    TFullScreenLink& FFullScreen;
    TMainLayout& FLayout;
    std::unique_ptr<TKeepAwake> FKeepAwake;
    std::unique_ptr<TBackgroundSound> FSound;
    std::unique_ptr<TBrowseSlideShowPictures> FPictures;
    std::unique_ptr<TSlideShow> FShow;
};

} // namespace lumo
