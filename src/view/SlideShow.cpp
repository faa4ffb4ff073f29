/*
 * Drives a slide show through three states. ActionViewDiashowExecute checks the list and starts
 * the show, the slide timer calls TimerSlideShowTimer for each step, and SetSlideShowState starts
 * or stops the timer, the keep-awake request and the music together. Pictures and windows are
 * reached only through the TSlideShowPictures and TSlideShowWindow interfaces, and PictureShown
 * restarts the interval once each picture is on screen.
 */
#include "view/SlideShow.h"

#include "platform/KeepAwake.h"
#include "settings/Setting.h"
#include "view/BackgroundSound.h"

#include <QTimer>

namespace lumo {

TSlideShowPictures::~TSlideShowPictures() = default;
TSlideShowWindow::~TSlideShowWindow() = default;

TSlideShow::TSlideShow(TSlideShowPictures& pictures, TSlideShowWindow& window, TBackgroundSound& sound,
                       TKeepAwake& keepAwake, QTimer& slideTimer, QObject* parent)
    : QObject(parent), FPictures(pictures), FWindow(window), FSound(sound), FKeepAwake(keepAwake),
      FSlideTimer(slideTimer) {}

void TSlideShow::ActionViewDiashowExecute(bool only1A) {
    FWindow.ShowFullScreen();
    FDiaShowOnly1A = only1A;
    // The full screen is shown and the 1A choice taken even when a show already plays; only the
    // start checks and steps are skipped.
    if (FSlideShowState == sl_playing)
        return;
    if (FPictures.Count() == 0) {
        FWindow.Notice(QStringLiteral("Bilderliste ist leer."));
        return;
    }
    if (!FPictures.SortedByNameAscending() &&
        !FWindow.AskYes(QStringLiteral("Die Bilderliste ist momentan nicht aufsteigend nach\rNamen "
                                       "sortiert.\rTrotzdem als Diashow zeigen?")))
        return;
    FSound.StartShow();
    // The setting counts tenths of a second: a value of 50 gives an interval of 5000 ms.
    FSlideTimer.setInterval(ReadSetting(keys::SlInt) * 100);
    FWindow.EnterFullScreen();
    SetSlideShowState(sl_playing);
}

void TSlideShow::TimerSlideShowTimer() {
    if (FWindow.ShiftHeld())
        return;
    int v = FPictures.CurrentPictNr() + 1;
    if (!FPictures.ShowsAlbum()) {
        if (FDiaShowOnly1A)
            v = FPictures.NextClassAIndex(v);
        // Past the end of the list the walk opens following folders until one has a picture to
        // show, Escape cancels, or the tree ends.
        while (v >= FPictures.Count() && !FPictures.Canceling()) {
            FWindow.ProcessMessages();
            if (FPictures.Canceling() || !FPictures.NextFolder())
                break;
            v = 0;
            if (FDiaShowOnly1A) {
                // With the newly opened folder's 1A list empty, the show stops.
                if (FPictures.ClassAListEmpty()) {
                    SetSlideShowState(sl_stopped);
                    break;
                }
                // No marked picture here: on to the next folder.
                v = FPictures.NextClassAIndex(0);
            } else {
                if (FPictures.Count() == 0)
                    SetSlideShowState(sl_stopped);
                break;
            }
        }
    }
    // Reached when the walk found no picture: after the last one, at the end of the tree, or on
    // cancel.
    if (v >= FPictures.Count()) {
        SetSlideShowState(sl_stopped);
        FWindow.EndOfPictures();
    }
    // Also at the end: the main window clamps the number to its list.
    FPictures.setCurrentPictNr(v);
}

void TSlideShow::SetSlideShowState(TSlideShowState value) {
    if (value == FSlideShowState)
        return;
    // The old state is kept so that resuming from a pause steps at once instead of waiting a whole
    // interval.
    const TSlideShowState old = FSlideShowState;
    switch (value) {
    case sl_stopped:
        FSlideShowState = sl_stopped;
        FSlideTimer.stop();
        FKeepAwake.Release();
        FWindow.SetStateLabel(QStringLiteral("•"));
        FSound.StopShow();
        FWindow.ReloadCurrent();
        FWindow.SetFormatPageHidden(false);
        break;
    case sl_playing:
        FPictures.SetCanceling(false);
        FWindow.SetStateLabel(QStringLiteral(">"));
        FWindow.SetFormatPageHidden(true);
        FSound.TimerMusicContinue().start();
        FSound.ResumeShow();
        if (old == sl_Paused) {
            // This step may call SetSlideShowState(sl_stopped) inside this call; FSlideShowState
            // still holds sl_Paused then, so the stop branch runs fully.
            TimerSlideShowTimer();
            // That step found the end of the pictures.
            if (FSlideShowState == sl_stopped)
                return;
        }
        FSlideShowState = sl_playing;
        FSlideTimer.start();
        FKeepAwake.Request();
        break;
    case sl_Paused:
        // Set first, so that a picture change already under way goes back instead of showing the
        // next picture.
        FWindow.SetEnterPause();
        FWindow.SetStateLabel(QStringLiteral("||"));
        // With Shift held, the music keeps playing while the pictures stop.
        if (!FWindow.ShiftHeld())
            FSound.PauseShow();
        FSlideShowState = sl_Paused;
        FSlideTimer.stop();
        FKeepAwake.Release();
        FWindow.ReloadCurrent();
        break;
    }
    emit StateChanged(FSlideShowState);
}

void TSlideShow::TogglePause() {
    if (FSlideShowState == sl_playing)
        SetSlideShowState(sl_Paused);
    else if (FSlideShowState == sl_Paused)
        SetSlideShowState(sl_playing);
}

void TSlideShow::MeDiaPauseClick() {
    SetSlideShowState(FSlideShowState == sl_playing ? sl_Paused : sl_playing);
}

void TSlideShow::PictureShown() {
    if (FSlideShowState == sl_playing)
        FSlideTimer.start();
}

} // namespace lumo
