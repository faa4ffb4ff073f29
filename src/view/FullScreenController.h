#pragma once

#include "imaging/Bitmap32.h"
#include "view/FullScreenFrame.h"
#include "view/FullScreenGeometry.h"
#include "view/Transition.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class QPainter;

namespace lumo {

// The automatic move in force (ordinals as the setting "SlowZoom" stores them). Only none,
// shift, zoom and unzoom are ever set.
enum TScreenAnimation {
    at_none,
    at_Shift,
    at_ShiftR,
    at_ShiftL,
    at_ShiftU,
    at_ShiftD,
    at_Zoom,
    at_Unzoom,
};

// A picture handed to the full screen by the main window.
struct TFullScreenPicture {
    QImage bitmap;       // as decoded, perhaps with fewer pixels than the picture has; null: none
    QSize pictureSize;   // the picture's own size, as stored (before turning)
    int orientation = 0; // the orientation tag of its file: 3, 6 and 8 turn it upright
    QString texts;       // the metadata texts, keywords and author for the caption
    QString keywords;
    QString author;
};

// The full-screen view without its window: the picture turned upright, where it lands and
// what of it is visible (TFullScreenGeometry), the frames painted from it, the 40 ms tick
// with the picture-change transition and the slow automatic moves, and what the mouse does.
//
// Three screen-sized frame buffers carry a picture change: the old screen, the newly
// composed one and their mix, which the transition in force produces from the two at each
// tick (the hard cut: the new one at once). The visible part of the picture is resampled
// for the screen only when zoom or position change, not at every frame.
class TFullScreenController : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 40;

    explicit TFullScreenController(QObject* parent = nullptr);
    ~TFullScreenController() override;

    // The paint surface's size: the frame buffers follow it, and a picture shown is fitted
    // anew.
    void SetScreenSize(const QSize& size);
    QSize ScreenSize() const { return FScreenSize; }
    // Ticks while invisible do nothing.
    void SetVisible(bool visible) { FVisible = visible; }

    // A new picture: the screen as it is becomes the old frame, the picture is turned by
    // its orientation tag and fitted, and the change to it starts.
    void UpdatePict(const TFullScreenPicture& picture);
    // More pixels of the picture shown (a fuller decode of it): zoom and position stay.
    void UpdateResolution(const TFullScreenPicture& picture);
    // Called at every picture change (the date text is refreshed there).
    void SetOnPictureChange(std::function<void()> handler) { FOnPictureChange = std::move(handler); }
    void SetDateStr(const QString& date) { DateStr = date; }
    const QString& DateString() const { return DateStr; }
    void SetCaptionSize(int points) { FCaptionSize = points; }

    // Paints the next frame onto the paint surface.
    void Paint(QPainter& screen);
    // What the screen shows since the last paint.
    const QImage& ScreenImage() const { return FScreenIsMixed ? FMixedBmp32 : FScreenBmp; }
    // The 40 ms tick: the transition advances and the automatic move takes its step.
    void Tick();

    // -- mouse
    enum class TMouseAction { None, CaptionMenu, MainMenu };
    // Left: sets the spot; right: which pop-up menu opens (the caption menu at the lower
    // left, in the left eighth below the middle).
    TMouseAction MouseDown(Qt::MouseButton button, const QPoint& pos);
    // With the left button held the picture follows the mouse, with Shift as well it zooms;
    // either ends a transition at once. True when something is to be repainted.
    bool MouseMove(const QPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    void DoubleClick(Qt::KeyboardModifiers modifiers);
    void Wheel(const QPoint& pos, int steps);
    // Shows the picture at `zoom` per mille (not below the fit) centred on the picture point
    // `spot`, as far as the picture's edges allow.
    void ZoomTo(int zoom, const QPoint& spot);

    // -- automatic moves
    TScreenAnimation ScreenAnimation() const { return FScreenAnimation; }
    void SetScreenAnimation(TScreenAnimation animation) { FScreenAnimation = animation; }
    // Whether the 40 ms timer runs.
    bool ScreenAnimationEnabled() const { return TimerFullScr.isActive(); }
    void SetScreenAnimationEnabled(bool on);
    QPoint ShiftVector() const { return FShiftVector; }
    // The control palette: a shift button pressed (the picture travels along `vector`).
    void StartShift(const QPoint& vector);
    // "langsam Zoomen": zooms in slowly around the middle of the screen.
    void StartSlowZoom();
    // "langsam wegzoomen": zooms out slowly; the move begins with the next tick, repaint or
    // picture.
    void StartSlowUnzoom();
    // A move button released.
    void StopMove() { FScreenAnimation = at_none; }

    // -- transitions
    // The transition object of a choice (tr_none .. tr_out); an empty entry is the hard cut.
    // All of them are made with the controller.
    void SetTransition(TTransi transi, std::unique_ptr<TTransition> transition);
    // Only while a slide show plays are picture changes animated.
    void SetSlideShowPlaying(std::function<bool()> playing) { FSlideShowPlaying = std::move(playing); }
    // The source of "zufällig": a number 0 .. n-1 (tests give their own).
    void SetRandom(std::function<int(int)> random) { FRandom = std::move(random); }
    // The position in the standard sequence (0 .. 15) of the last change that used it.
    int CurTransitionProg() const { return FCurTransitionProg; }
    TTransi CurrentTransi() const { return FCurrentTransi; }
    // The user's choice; stored under "Transi".
    void SetCurrentTransi(TTransi transi);
    const TTransition& CurrentTransition() const { return *FCurrentTransition; }
    int TransitionTime() const { return FTransitionTime; }
    bool InTransition() const { return FInTransition; }

    // -- scaling quality: how the visible part is reduced for the screen
    TScalingQuality Quality() const { return FFullBmp32.quality; }
    void SetQuality(TScalingQuality quality);

    const TFullScreenGeometry& Geometry() const { return FGeo; }
    // The picture turned upright, with the pixels it has.
    const QImage& FullBmp32() const { return FFullBmp32.image; }
    QSize CurBmpSize() const { return QSize(FCurBmpWidth, FCurBmpHeight); }
    const QImage& OldFrame() const { return FOldBmp32; }
    const QImage& NewFrame() const { return FNewBmp; }
    // The caption as the settings show it now.
    TFullScreenCaption Caption() const;

signals:
    // The paint surface is to be repainted.
    void Invalidate();
    // The view is zoomed in beyond the picture's decoded pixels: full pixels wanted.
    void FullPixelsWanted();

private:
    void TakeBitmap(const TFullScreenPicture& picture);
    void RebuildScaleSource();
    void ComposeNewFrame();
    void ShowMixed(int time);
    void EndTransition();
    const TTransition& ChooseTransition();

    QSize FScreenSize;
    bool FVisible = false;
    TFullScreenGeometry FGeo;
    TBitmap32 FFullBmp32; // the picture as received, turned upright
    int FCurBmpWidth = 0; // its own size after turning
    int FCurBmpHeight = 0;
    QImage FBmpScaleSrc32; // the visible part, ready for the screen
    bool FNeedNewScaling = true;
    bool FFullPixelsAsked = false;
    QImage FOldBmp32;            // the screen before the picture change
    QImage FNewBmp;              // the composed new screen
    QImage FMixedBmp32;          // the transition's output, copied to the screen
    QImage FScreenBmp;           // a later repaint, composed for the screen
    bool FScreenIsMixed = false; // the screen shows FMixedBmp32 rather than FScreenBmp
    TScreenAnimation FScreenAnimation = at_none;
    QPoint FShiftVector;
    std::array<std::unique_ptr<TTransition>, kTransiCount> Transitions;
    const TTransition* FCurrentTransition = nullptr;
    TTransi FCurrentTransi = tr_prog;
    int FCurTransitionProg = 0;
    std::function<int(int)> FRandom;
    int FTransitionTime = 0;
    bool FInTransition = false;
    std::function<bool()> FSlideShowPlaying;
    QString DateStr;
    QString FTexts, FKeywords, FAuthor;
    int FCaptionSize = 14;
    std::function<void()> FOnPictureChange;
    QTimer TimerFullScr;
};

} // namespace lumo
