#include "app/PictureAdjusting.h"

#include "browse/PictureDisplay.h"
#include "common/Errors.h"
#include "edit/ToneAdjustments.h"

#include <algorithm>

namespace lumo {

TPictureAdjusting::TPictureAdjusting(TPictureDisplay& display, TUneditedCopy& unedited, QObject* parent)
    : QObject(parent), FDisplay(display), FBmp32LikeFile(unedited) {
    // The copy belongs to the picture it was taken of.
    connect(&display, &TPictureDisplay::PictureChanged, this,
            [this](const QString& path) { FBmp32LikeFile.PictureLoaded(path); });
    connect(&display, &TPictureDisplay::Changed, this, &TPictureAdjusting::DisplayChanged);
}

void TPictureAdjusting::SetFullScreenHooks(std::function<void()> update,
                                           std::function<bool()> slideShowPlaying) {
    FUpdateFullScreen = std::move(update);
    FSlideShowPlaying = std::move(slideShowPlaying);
}

QString TPictureAdjusting::ContrastHint(int position) {
    return QStringLiteral("%1,%2‰ der Pixel dürfen begrenzt werden.").arg(position / 10).arg(position % 10);
}

void TPictureAdjusting::DisplayChanged() {
    // A decode arrived (the new picture, or more pixels of it); an adjustment counts its
    // result itself.
    if (!FShowing && FDisplay.ShownBitmap().cacheKey() != FHistogramOf)
        ComputeHistogram();
}

void TPictureAdjusting::ComputeHistogram() {
    if (FSlideShowPlaying && FSlideShowPlaying())
        return;
    const QImage& shown = FDisplay.HasPicture() ? FDisplay.ShownBitmap() : QImage();
    FHistogram = lumo::ComputeHistogram(shown, FContrastPosition);
    FHistogramOf = FDisplay.ShownBitmap().cacheKey();
    FHistogramReduced = FDisplay.ShownScale() > 1;
    FLimitsClicked = false;
    emit HistogramChanged();
}

void TPictureAdjusting::SetColorChannelInForeGround(TColorChannel channel) {
    FFront = channel;
    emit HistogramChanged();
}

void TPictureAdjusting::HistogramClicked(int x, bool leftButton) {
    auto& limits =
        leftButton ? FHistogram.FMinSignificantColorComponent : FHistogram.FMaxSignificantColorComponent;
    limits[FFront] = x - 1;
    FLimitsClicked = true;
    emit HistogramChanged();
}

QImage TPictureAdjusting::FullPicture() {
    if (!FDisplay.HasPicture())
        return {};
    const QImage full = AdjustableBitmap(FDisplay.Bitmap());
    // Limits counted on a reduced decode are close; the full pixels give them exactly,
    // unless the user has set them by hand.
    if (FHistogramReduced && !FLimitsClicked) {
        FHistogram = lumo::ComputeHistogram(full, FContrastPosition);
        FHistogramOf = FDisplay.ShownBitmap().cacheKey();
        FHistogramReduced = false;
    }
    return full;
}

void TPictureAdjusting::KeepUnedited(const QImage& full) {
    FBmp32LikeFile.Keep(FDisplay.FileName(), full);
}

void TPictureAdjusting::ShowAdjusted(const QImage& result) {
    ShowBitmap(result); // marks the picture modified
    ComputeHistogram();
    if (FUpdateFullScreen)
        FUpdateFullScreen();
}

void TPictureAdjusting::ShowBitmap(const QImage& bitmap) {
    FShowing = true;
    FDisplay.SetEditedBitmap(bitmap);
    FShowing = false;
}

void TPictureAdjusting::StretchContrast() {
    QImage picture = FullPicture();
    if (picture.isNull())
        throw ELumoError(QStringLiteral("Das Bild enthält keine Bildpunkte; der Kontrast kann nicht "
                                        "optimiert werden."));
    KeepUnedited(picture);
    lumo::StretchContrast(picture, StretchLimits(FHistogram, FFront));
    ShowAdjusted(picture);
}

bool TPictureAdjusting::ContrastSliderChanged(int position) {
    position = std::clamp(position, 0, kContrastMax);
    if (position == FContrastPosition)
        return false;
    FContrastPosition = position;
    RevertToStored();
    StretchContrast();
    return true;
}

void TPictureAdjusting::ConvertToMonochrome() {
    QImage picture = FullPicture();
    if (picture.isNull())
        return;
    KeepUnedited(picture);
    lumo::ConvertToMonochrome(picture, FTonePosition, FHistogram.FMaxSignificantColorComponent[ch_red]);
    ShowAdjusted(picture);
}

bool TPictureAdjusting::ToneSliderChanged(int position) {
    position = std::clamp(position, 0, kMaxTone);
    if (position == FTonePosition)
        return false;
    FTonePosition = position;
    RevertToStored();
    ConvertToMonochrome();
    return true;
}

void TPictureAdjusting::ApplyGradation() {
    const QImage picture = FullPicture();
    if (picture.isNull())
        return;
    KeepUnedited(picture);
    ShowAdjusted(lumo::ApplyGradation(FBmp32LikeFile.Image(), FGradation.Table()));
}

void TPictureAdjusting::RevertToStored() {
    if (FBmp32LikeFile.IsOf(FDisplay.FileName())) {
        ShowBitmap(FBmp32LikeFile.Image());
        FDisplay.SetPictureModified(false);
        ComputeHistogram();
    } else if (FDisplay.HasPicture()) {
        // The histogram follows when the decode is there.
        FDisplay.ReloadCurrent();
    }
    if (FUpdateFullScreen)
        FUpdateFullScreen();
}

} // namespace lumo
