/*
 * Drives what the full-screen paint surface shows. It holds the current picture, four screen-sized
 * buffers (old frame, new frame, mix and plain screen) and the geometry FGeo that maps the picture
 * onto the screen. UpdatePict moves the screen's current image into the old buffer, chooses a
 * transition and starts the timer. Each Tick advances FTransitionTime by kTickMs and asks for a
 * repaint. Paint composes the new frame at time 0, mixes old and new until the transition's
 * duration ends, then draws plain frames, and the timer keeps running only for an automatic shift
 * or slow zoom. Mouse, wheel and palette calls change FGeo, set FNeedNewScaling and emit
 * Invalidate, and the scaled source is rebuilt lazily in Paint. Paint does nothing until
 * SetScreenSize has given a non-empty size.
 */
#include "view/FullScreenController.h"

#include "common/Arith.h"
#include "common/Colors.h"
#include "imaging/Upright.h"
#include "settings/Setting.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>
#include <algorithm>

namespace lumo {

namespace {

// The transition time stops growing here while an automatic move keeps the timer running.
constexpr int kTimeLimit = 1 << 30;

// A stored value outside at_none..at_Unzoom falls back to no animation.
TScreenAnimation AnimationFromSetting(int value) {
    return value >= at_none && value <= at_Unzoom ? TScreenAnimation(value) : at_none;
}

} // namespace

TFullScreenController::TFullScreenController(QObject* parent) : QObject(parent) {
    TimerFullScr.setInterval(kTickMs);
    TimerFullScr.setTimerType(Qt::PreciseTimer);
    connect(&TimerFullScr, &QTimer::timeout, this, &TFullScreenController::Tick);
    // A 1 by 1 black placeholder keeps the image non-null before the first picture arrives.
    FFullBmp32.image = QImage(1, 1, QImage::Format_RGB32);
    FFullBmp32.image.fill(Qt::black);
    FFullBmp32.quality = sq_Draft;
    // Only the slots tr_none..tr_out are built. The random and standard-sequence choices have no
    // object of their own; ChooseTransition maps them to built ones.
    for (int t = tr_none; t <= tr_out; ++t)
        Transitions[t] = MakeTransition(TTransi(t));
    // Before the first picture change the hard cut is in force.
    FCurrentTransition = Transitions[tr_none].get();
    FCurrentTransi = TransiFromSetting(ReadSetting(keys::Transi));
    FScreenAnimation = AnimationFromSetting(ReadSetting(keys::SlowZoom));
}

TFullScreenController::~TFullScreenController() = default;

void TFullScreenController::SetScreenSize(const QSize& size) {
    // When the size is unchanged, nothing is reallocated and no repaint is asked for.
    if (size == FScreenSize)
        return;
    FScreenSize = size;
    // The buffers are made anew only here, not per frame.
    FOldBmp32 = NewScreenBuffer(size);
    FNewBmp = NewScreenBuffer(size);
    FMixedBmp32 = NewScreenBuffer(size);
    FScreenBmp = NewScreenBuffer(size);
    FScreenIsMixed = false;
    FGeo.NewPicture(CurBmpSize(), size);
    FNeedNewScaling = true;
    FFullPixelsAsked = false;
    // The new screen is composed at the next paint.
    FTransitionTime = 0;
    // Setting this makes Paint produce one closing frame once the time passes the duration.
    FInTransition = true;
    emit Invalidate();
}

void TFullScreenController::TakeBitmap(const TFullScreenPicture& picture) {
    FTexts = picture.texts;
    FKeywords = picture.keywords;
    FAuthor = picture.author;
    // With no bitmap or an empty size, the image is cleared and the size set to 0, but the caption
    // texts are still taken.
    if (picture.bitmap.isNull() || picture.pictureSize.isEmpty()) {
        FFullBmp32.image = QImage();
        FCurBmpWidth = FCurBmpHeight = 0;
        return;
    }
    FFullBmp32.image = Upright(ToBitmap32(picture.bitmap), picture.orientation);
    const QSize upright = UprightSize(picture.pictureSize, picture.orientation);
    FCurBmpWidth = upright.width();
    FCurBmpHeight = upright.height();
}

void TFullScreenController::UpdatePict(const TFullScreenPicture& picture) {
    // The callback runs before any state changes.
    if (FOnPictureChange)
        FOnPictureChange();
    // The timer is stopped while the buffers are swapped and is restarted only at the end, so no
    // tick sees a half-done change.
    TimerFullScr.stop();
    FNeedNewScaling = true;
    FFullPixelsAsked = false;
    // What the screen shows now is where the change starts from: that buffer becomes the old
    // frame, the old frame's buffer is written anew.
    if (FScreenIsMixed)
        std::swap(FOldBmp32, FMixedBmp32);
    else
        std::swap(FOldBmp32, FScreenBmp);
    FScreenIsMixed = false;
    // The buffer swapped in may not match the screen, e.g. one never drawn into; in that case it
    // is made anew.
    if (FOldBmp32.size() != FScreenSize)
        FOldBmp32 = NewScreenBuffer(FScreenSize);
    FInTransition = true;
    FTransitionTime = 0;
    FCurrentTransition = &ChooseTransition();
    TakeBitmap(picture);
    FGeo.NewPicture(CurBmpSize(), FScreenSize);
    emit Invalidate();
    TimerFullScr.start();
}

void TFullScreenController::UpdateResolution(const TFullScreenPicture& picture) {
    // Only a higher-resolution decode of the same picture is taken: a different upright size or a
    // null bitmap is ignored. No transition restarts.
    if (UprightSize(picture.pictureSize, picture.orientation) != CurBmpSize() || picture.bitmap.isNull())
        return;
    TakeBitmap(picture);
    FNeedNewScaling = true;
    // Still too few pixels for the zoom: asked again.
    FFullPixelsAsked = false;
    emit Invalidate();
}

const TTransition& TFullScreenController::ChooseTransition() {
    // Outside a slide show every change is the hard cut.
    if (!FSlideShowPlaying || !FSlideShowPlaying())
        return *Transitions[tr_none];
    TTransi transi = FCurrentTransi;
    if (transi == tr_prog) {
        // A new window starts at position 0, so its first animated change is the second entry.
        FCurTransitionProg = FCurTransitionProg < 15 ? FCurTransitionProg + 1 : 0;
        transi = kStandardSequence[FCurTransitionProg];
    } else if (transi == tr_random) {
        const int pick = FRandom ? FRandom(6) : QRandomGenerator::global()->bounded(6);
        // Clamping keeps a callback-supplied pick inside the six values starting at tr_soft.
        transi = TTransi(tr_soft + std::clamp(pick, 0, 5));
    }
    const auto& chosen = Transitions[transi];
    // An empty slot falls back to the hard cut.
    return chosen ? *chosen : *Transitions[tr_none];
}

void TFullScreenController::SetTransition(TTransi transi, std::unique_ptr<TTransition> transition) {
    // The hard-cut slot is never left empty, since every fallback points there.
    if (transi == tr_none && !transition)
        transition = std::make_unique<TTransition>();
    // When the replaced transition is the one in use, FCurrentTransition is repointed so that it
    // does not refer to the freed object.
    const bool current = FCurrentTransition == Transitions[transi].get();
    Transitions[transi] = std::move(transition);
    if (current)
        FCurrentTransition = Transitions[transi] ? Transitions[transi].get() : Transitions[tr_none].get();
}

void TFullScreenController::SetCurrentTransi(TTransi transi) {
    FCurrentTransi = transi;
    WriteSetting(keys::Transi, int(transi));
}

void TFullScreenController::SetQuality(TScalingQuality quality) {
    FFullBmp32.quality = quality;
    FNeedNewScaling = true;
    emit Invalidate();
}

// Only the timer is switched; the chosen animation stays as it is.
void TFullScreenController::SetScreenAnimationEnabled(bool on) {
    if (on)
        TimerFullScr.start();
    else
        TimerFullScr.stop();
}

TFullScreenCaption TFullScreenController::Caption() const {
    return TFullScreenCaption::FromSettings(FTexts, FKeywords, DateStr, FAuthor, FCaptionSize);
}

void TFullScreenController::RebuildScaleSource() {
    const TRectEdges& target = FGeo.TargetRect();
    // Scales the picture's current source rectangle to the target rectangle's size at the chosen
    // quality.
    FBmpScaleSrc32 = BuildScaleSource(FFullBmp32.image, CurBmpSize(), FGeo.SrcRect(),
                                      QSize(target.Width(), target.Height()), FFullBmp32.quality);
    FNeedNewScaling = false;
    // Zoomed in beyond the decoded pixels: the picture's full pixels are asked for. (At the
    // fit the main window decodes as much as the screen needs by itself.)
    const QImage& bmp = FFullBmp32.image;
    // Asks once per reset. E.g. a picture 4000 wide decoded at 1000, source width 2000 and target
    // width 1920: 2000*1000 = 2,000,000 < 1920*4000 = 7,680,000, so only 500 decoded pixels would
    // fill 1920 and the request is made. The 64-bit products avoid overflow.
    if (!FFullPixelsAsked && !bmp.isNull() && bmp.width() < FCurBmpWidth && FGeo.Zoom() > FGeo.MinZoom() &&
        qint64(FGeo.SrcRect().Width()) * bmp.width() < qint64(target.Width()) * FCurBmpWidth) {
        FFullPixelsAsked = true;
        emit FullPixelsWanted();
    }
}

void TFullScreenController::ComposeNewFrame() {
    if (FNewBmp.size() != FScreenSize)
        FNewBmp = NewScreenBuffer(FScreenSize);
    TFullScreenFrame frame;
    frame.screen = FScreenSize;
    frame.background = ToQColor(ReadSetting(keys::FullBG));
    frame.scaleSource = FBmpScaleSrc32;
    frame.target = FGeo.TargetRect().ToQRect();
    frame.caption = Caption();
    QPainter p(&FNewBmp);
    PaintFullScreenFrame(p, frame);
}

void TFullScreenController::ShowMixed(int time) {
    // The screen no longer shows the mix buffer while it is written.
    FScreenIsMixed = false;
    if (FOldBmp32.size() != FScreenSize)
        FOldBmp32 = NewScreenBuffer(FScreenSize);
    if (FMixedBmp32.size() != FScreenSize)
        FMixedBmp32 = NewScreenBuffer(FScreenSize);
    // The raw 32-bit pixel pointers require all three buffers to be FScreenSize; old and mixed are
    // ensured above, and the new frame is ensured by Paint's ComposeNewFrame.
    FCurrentTransition->GetMixedImage32(reinterpret_cast<const quint32*>(FOldBmp32.constBits()),
                                        reinterpret_cast<const quint32*>(FNewBmp.constBits()),
                                        reinterpret_cast<quint32*>(FMixedBmp32.bits()), FScreenSize.width(),
                                        FScreenSize.height(), time);
    FScreenIsMixed = true;
}

void TFullScreenController::Paint(QPainter& screen) {
    if (FScreenSize.isEmpty())
        return;
    // A shift needs a picture larger than the screen.
    if (FTransitionTime == 0 && FScreenAnimation == at_Shift && FGeo.ZoomForShift())
        FNeedNewScaling = true;
    if (FNeedNewScaling)
        RebuildScaleSource();
    // The new frame is recomposed only at a transition start or after a size change; the frames in
    // between reuse it.
    if (FTransitionTime == 0 || FNewBmp.size() != FScreenSize)
        ComposeNewFrame();
    if (FOldBmp32.isNull())
        return;
    const int duration = FCurrentTransition->Duration();
    // Until the duration has passed, each paint mixes old and new at the current time.
    if (FTransitionTime <= duration) {
        ShowMixed(FTransitionTime);
    } else {
        if (FInTransition) {
            // The closing frame.
            FInTransition = false;
            // The closing frame is mixed at exactly the duration, i.e. fully at the new frame.
            ShowMixed(std::min(FTransitionTime, duration));
        } else {
            // A later repaint (panned, zoomed, moved): background, caption, and the picture
            // over them, so that the caption shows only beside the picture.
            FScreenIsMixed = false;
            if (FScreenBmp.size() != FScreenSize)
                FScreenBmp = NewScreenBuffer(FScreenSize);
            QPainter p(&FScreenBmp);
            p.fillRect(FScreenBmp.rect(), ToQColor(ReadSetting(keys::FullBG)));
            PaintFullScreenCaption(p, FScreenSize, Caption());
            const QRect target = FGeo.TargetRect().ToQRect();
            if (!FBmpScaleSrc32.isNull())
                p.drawImage(target, FBmpScaleSrc32);
        }
        // After the transition, the timer runs on only while an automatic shift or zoom is set.
        if (FScreenAnimation != at_none)
            TimerFullScr.start();
        else
            TimerFullScr.stop();
    }
    screen.drawImage(0, 0, ScreenImage());
}

void TFullScreenController::Tick() {
    // While hidden, ticks neither advance the time nor repaint.
    if (!FVisible)
        return;
    FTransitionTime = std::min(FTransitionTime + kTickMs, kTimeLimit);
    emit Invalidate();
    // During the transition a tick only repaints.
    if (FTransitionTime < FCurrentTransition->Duration())
        return;
    if (FScreenAnimation == at_none) {
        TimerFullScr.stop();
        return;
    }
    FNeedNewScaling = true;
    if (FScreenAnimation == at_Shift) {
        // When ShiftSrcRect reports false, no second repaint is asked for, and the timer is not
        // stopped here.
        if (!FGeo.ShiftSrcRect(FShiftVector.x(), FShiftVector.y()))
            return;
    } else if (FScreenAnimation == at_Zoom || FScreenAnimation == at_Unzoom) {
        FGeo.SlowZoomStep();
    }
    emit Invalidate();
}

void TFullScreenController::EndTransition() {
    // Pushes the time past the duration, keeping a larger time as it is, so the next Paint treats
    // the transition as over.
    FTransitionTime = std::max(FTransitionTime, FCurrentTransition->Duration() + 1);
    TimerFullScr.stop();
}

TFullScreenController::TMouseAction TFullScreenController::MouseDown(Qt::MouseButton button,
                                                                     const QPoint& pos) {
    if (button == Qt::LeftButton) {
        FGeo.LeftButtonDown(pos);
        return TMouseAction::None;
    }
    if (button != Qt::RightButton)
        return TMouseAction::None;
    // E.g. on 1920 by 1080, a right click with x < 240 and y below the vertical middle opens the
    // caption menu; everywhere else opens the main menu.
    if (pos.x() < FScreenSize.width() / 8 && pos.y() > MulDiv(FScreenSize.height(), 1, 2))
        return TMouseAction::CaptionMenu;
    return TMouseAction::MainMenu;
}

bool TFullScreenController::MouseMove(const QPoint& pos, Qt::MouseButtons buttons,
                                      Qt::KeyboardModifiers modifiers) {
    // Only a drag with the left button alone over a picture is handled; true tells the caller it
    // was.
    if (buttons != Qt::LeftButton || !FGeo.HasPicture())
        return false;
    // A drag first ends any running transition, so the picture moves at once.
    EndTransition();
    if (modifiers & Qt::ShiftModifier)
        FGeo.DragZoom(pos);
    else
        FGeo.DragShift(pos);
    FNeedNewScaling = true;
    emit Invalidate();
    return true;
}

void TFullScreenController::DoubleClick(Qt::KeyboardModifiers modifiers) {
    if (!FGeo.HasPicture())
        return;
    FGeo.DoubleClick(modifiers & Qt::ShiftModifier);
    FNeedNewScaling = true;
    emit Invalidate();
}

void TFullScreenController::Wheel(const QPoint& pos, int steps) {
    if (!FGeo.HasPicture() || steps == 0)
        return;
    EndTransition();
    FGeo.WheelZoom(pos, steps);
    FNeedNewScaling = true;
    emit Invalidate();
}

void TFullScreenController::ZoomTo(int zoom, const QPoint& spot) {
    if (!FGeo.HasPicture())
        return;
    // The zoom never goes below the fitting zoom.
    FGeo.SetZoom(std::max(zoom, FGeo.MinZoom()));
    FGeo.SetSpotPoint(spot);
    FGeo.CalcSrcAndTargetRect();
    FNeedNewScaling = true;
    emit Invalidate();
}

void TFullScreenController::StartShift(const QPoint& vector) {
    FShiftVector = vector;
    FScreenAnimation = at_Shift;
    TimerFullScr.start();
}

void TFullScreenController::StartSlowZoom() {
    FGeo.SetSlowDelta(1);
    FGeo.CenterSpot();
    FScreenAnimation = at_Zoom;
    TimerFullScr.start();
}

void TFullScreenController::StartSlowUnzoom() {
    // Slow unzoom steps by -1 around the centred spot.
    FGeo.SetSlowDelta(-1);
    FGeo.CenterSpot();
    FScreenAnimation = at_Unzoom;
}

} // namespace lumo
