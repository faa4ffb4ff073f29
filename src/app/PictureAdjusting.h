#pragma once

#include "edit/GradationCurve.h"
#include "edit/Histogram.h"
#include "edit/UneditedCopy.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

namespace lumo {

class TPictureDisplay;

// The tonal adjustments of the shown picture ("Anzeigen/Bearbeiten"): its histogram with
// the limits the stretch uses, "Kontrast optimieren" and its slider, "s/w" with the tone
// slider, the gradation curve and the return to the stored state. No window: the toolbar,
// the histogram view and the gradation window forward their input here.
//
// Every adjustment takes the unedited copy of the picture first (`FBmp32LikeFile`, shared
// with the turns), puts
// its result into the display as the edited work bitmap, which marks the picture modified
// (the display's `SetPictureModified`, which enables "Bild speichern"), recomputes the
// histogram and hands the picture to an open full screen.
class TPictureAdjusting : public QObject {
    Q_OBJECT
public:
    static constexpr int kContrastMax = 50;
    static constexpr int kContrastDefault = 1;

    TPictureAdjusting(TPictureDisplay& display, TUneditedCopy& unedited, QObject* parent = nullptr);

    // The full screen's picture update (`updateFullForm (true)`), and whether a slide show
    // plays (the histogram is not updated then).
    void SetFullScreenHooks(std::function<void()> update, std::function<bool()> slideShowPlaying);

    const THistogram& Histogram() const { return FHistogram; }
    TColorChannel ColorChannelInForeGround() const { return FFront; }
    // A channel button: that channel in front (and used by the stretch).
    void SetColorChannelInForeGround(TColorChannel channel);
    // A click at column x of the histogram: the left button sets the front channel's dark
    // limit, the right button its bright limit; the picture stays as it is.
    void HistogramClicked(int x, bool leftButton);

    // "Kontrast optimieren" on the picture as it is now. ELumoError for a picture without
    // pixels.
    void StretchContrast();
    int ContrastPosition() const { return FContrastPosition; }
    // The contrast slider moved: back to the stored state and stretched with the new
    // clip count. False when the position did not change.
    bool ContrastSliderChanged(int position);
    // The slider's hint after a move: "1,5‰ der Pixel dürfen begrenzt werden." at 15.
    static QString ContrastHint(int position);

    // "s/w" on the picture as it is now, toned by the tone slider.
    void ConvertToMonochrome();
    int TonePosition() const { return FTonePosition; }
    // The tone slider moved: back to the stored state, then "s/w" with the new tone.
    bool ToneSliderChanged(int position);

    // The curve of the gradation window; kept between uses of the window.
    TGradationCurve& Gradation() { return FGradation; }
    // The curve changed: the unedited picture through its table.
    void ApplyGradation();

    // "zurück zum (letzten) gespeicherten Stand": the unedited copy when there is one (the
    // picture no longer counts as modified), else the picture is decoded again from its file.
    void RevertToStored();

    // The unedited copy; null before the first edit of the shown picture.
    const QImage& Bmp32LikeFile() const { return FBmp32LikeFile.Image(); }
    // Counts the levels of the shown picture again and works out the limits.
    void ComputeHistogram();

signals:
    // The histogram or the channel in front changed: its view repaints.
    void HistogramChanged();

private:
    // The shown picture with every pixel; null when there is none.
    QImage FullPicture();
    // Keeps the unedited copy of the shown picture unless there is one already.
    void KeepUnedited(const QImage& full);
    // Puts a bitmap into the display as its edited work bitmap.
    void ShowBitmap(const QImage& bitmap);
    // Every adjustment ends here: the result shown as the modified picture.
    void ShowAdjusted(const QImage& result);
    void DisplayChanged();

    TPictureDisplay& FDisplay;
    std::function<void()> FUpdateFullScreen;
    std::function<bool()> FSlideShowPlaying;
    THistogram FHistogram;
    qint64 FHistogramOf = 0;        // cache key of the bitmap counted
    bool FHistogramReduced = false; // counted on a reduced decode
    bool FLimitsClicked = false;    // the user set a limit since
    bool FShowing = false;          // an adjustment puts its result into the display
    TColorChannel FFront = ch_total;
    int FContrastPosition = kContrastDefault;
    int FTonePosition = 0;
    TGradationCurve FGradation;
    TUneditedCopy& FBmp32LikeFile;
};

} // namespace lumo
