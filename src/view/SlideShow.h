#pragma once

#include "view/SlideShowParts.h"

#include <QObject>

class QTimer;

namespace lumo {

class TBackgroundSound;
class TKeepAwake;

enum TSlideShowState { sl_stopped, sl_playing, sl_Paused };

// The slide show: starting it, its steps at the slide interval through the list and on into
// the following folders (optionally only the 1A pictures), pausing and resuming, and its end.
// The music, the keep-awake request and the slide timer follow its state.
class TSlideShow : public QObject {
    Q_OBJECT
public:
    TSlideShow(TSlideShowPictures& pictures, TSlideShowWindow& window, TBackgroundSound& sound,
               TKeepAwake& keepAwake, QTimer& slideTimer, QObject* parent = nullptr);

    TSlideShowState State() const { return FSlideShowState; }
    bool Playing() const { return FSlideShowState == sl_playing; }
    bool DiaShowOnly1A() const { return FDiaShowOnly1A; }

    // "Dia-Show" (F5) and, with `only1A`, "Dia-Show, nur 1A-Auswahl" (Shift+F5): from the
    // current picture on, which stays for the first interval.
    void ActionViewDiashowExecute(bool only1A);
    // One step at the slide interval.
    void TimerSlideShowTimer();
    // The state machine; nothing when the state is the current one.
    void SetSlideShowState(TSlideShowState value);

    // Space: playing pauses, paused plays; stopped stays.
    void TogglePause();
    // The full screen's "Dia-Show anhalten" / "Dia-Show fortsetzen": playing pauses,
    // anything else plays.
    void MeDiaPauseClick();
    // The main window has finished showing a picture: while playing, the interval runs from
    // now.
    void PictureShown();

signals:
    void StateChanged(lumo::TSlideShowState state);

private:
    TSlideShowPictures& FPictures;
    TSlideShowWindow& FWindow;
    TBackgroundSound& FSound;
    TKeepAwake& FKeepAwake;
    QTimer& FSlideTimer;
    TSlideShowState FSlideShowState = sl_stopped;
    bool FDiaShowOnly1A = false;
};

} // namespace lumo
