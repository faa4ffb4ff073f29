#include "browse/PictureDisplay.h"

#include "browse/DisplayPainting.h"
#include "catalogue/PicList.h"
#include "common/BusyCursor.h"
#include "common/Colors.h"
#include "common/Errors.h"
#include "imaging/PictureDecoder.h"
#include "metadata/ExifFile.h"
#include "settings/Setting.h"

#include <QFileInfo>
#include <QPainter>

namespace lumo {

TDisplayOptions TDisplayOptions::FromSettings() {
    TDisplayOptions o;
    o.background = ToQColor(ReadSetting(keys::FullBG, clBtnFace));
    o.transparentBackground = ToQColor(ReadSetting(keys::WmfBG));
    o.showCaption = ReadSetting(keys::ShowExifOnDispTab);
    o.captionSize = ReadSetting(keys::ExifFontSizeFS);
    o.captionKeywords = ReadSetting(keys::ExifShowKeywords);
    o.captionDate = ReadSetting(keys::ShowDateFS);
    return o;
}

TPictureDisplay::TPictureDisplay(QObject* parent) : QObject(parent) {
    FOptions.background = ToQColor(clBtnFace);
    connect(&FDecoder, &TDisplayDecoder::Ready, this, &TPictureDisplay::PictureReady);
    ClearPicture();
}

TPictureDisplay::~TPictureDisplay() = default;

void TPictureDisplay::SetOptions(const TDisplayOptions& options) {
    FOptions = options;
    TDisplayDecodeOptions decode;
    decode.background = FOptions.transparentBackground;
    decode.screen = FScreenSize;
    FDecoder.SetOptions(decode);
    emit Changed();
}

void TPictureDisplay::SetScreenSize(const QSize& size) {
    FScreenSize = size;
    TDisplayDecodeOptions decode;
    decode.background = FOptions.transparentBackground;
    decode.screen = FScreenSize;
    FDecoder.SetOptions(decode);
}

void TPictureDisplay::ClearPicture() {
    FBmp32 = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    FBmp32.fill(ToQColor(clBtnFace));
    FBmp32Scale = 1;
    FPictureSize = FBmp32.size();
}

void TPictureDisplay::ShowPicture(TPicList& list, int index) {
    TBusyCursor busy;
    if (index >= list.Count())
        index = list.Count() - 1;
    if (index < 0) {
        const bool hadPicture = !FFileName.isEmpty();
        FCurrentPictNr = -1;
        FFileName.clear();
        FShownFile.clear();
        FShownVersion = {};
        FPictFormat = pf_other;
        FIsMetaFile = false;
        FExif.Clear();
        FTexts.clear();
        FKeywords.clear();
        FAuthor.clear();
        FDateText.clear();
        FDecoder.CancelRequest(); // a decode still running is for nothing now
        FDecodePending = false;
        FNeighbours.clear();
        ClearPicture();
        if (!hadPicture)
            SetPictureModified(false);
        emit PictureChanged(QString());
        emit Changed();
        return;
    }
    TPict& pict = list.Pictures(index);
    if (pict.FFileName == FFileName) {
        if (!pict.FileDateChanged()) {
            FCurrentPictNr = index;
            return;
        }
        // Another program changed the file: everything is read again.
        pict.ClearExifFlags();
        FFileName.clear();
    }
    // The neighbours in the direction of travel first, then the one behind.
    if (FCurrentPictNr >= 0 && index != FCurrentPictNr)
        FDirection = index > FCurrentPictNr ? 1 : -1;
    FNeighbours.clear();
    for (int i : {index + FDirection, index - FDirection, index + 2 * FDirection})
        if (i >= 0 && i < list.Count())
            FNeighbours << list.Pictures(i).FFileName;
    FCurrentPictNr = index;
    SetFileName(pict.FFileName);
    FPictFormat = GetPictType(FFileName);
    FIsMetaFile = FPictFormat == pf_emf;
    ReadMetadata();
    Paintbox1Zoom = 1;
    emit PictureChanged(FFileName);
    emit ViewChanged();
    emit Changed();
}

void TPictureDisplay::SetFileName(const QString& path) {
    if (path == FFileName)
        return;
    FFileName = path;
    Paintbox1Zoom = 1;
    if (!path.isEmpty())
        Decode();
}

void TPictureDisplay::ReloadCurrent() {
    const QString path = FFileName;
    FFileName.clear();
    // The pixels shown are of the file as it was: whoever waits for the picture waits for
    // the new decode, not for these.
    FShownFile.clear();
    SetFileName(path);
    emit PictureChanged(FFileName);
    emit Changed();
}

QSize TPictureDisplay::DecodeBox() const {
    if (FViewCommand == TViewCommand::OneToOne || Paintbox1Zoom > 1 || FPanelSize.isEmpty())
        return {};
    return FPanelSize.expandedTo(FFullScreenBox);
}

void TPictureDisplay::Decode() {
    const QSize box = DecodeBox();
    if (const auto cached = FDecoder.Cached(FFileName)) {
        // Shown at once; with too few pixels only until the better decode is there.
        FDecoder.CancelRequest();
        FDecodePending = false;
        TakeDecoded(*cached);
        if (TDisplayDecoder::Suffices(*cached, box)) {
            StartDecodeAhead();
            return;
        }
    }
    if (!FBackground) {
        TakeDecoded(FDecoder.DecodeNow(FFileName, box));
        return;
    }
    FDecodePending = true;
    FDecoder.Request(FFileName, box);
    // The neighbours start at once on the other worker: a user holding the key down is
    // about to ask for them.
    StartDecodeAhead();
}

void TPictureDisplay::TakeDecoded(const TDisplayPicture& picture) {
    FShownFile = picture.path;
    FShownVersion = picture.version;
    if (picture.image.isNull()) {
        ClearPicture();
    } else {
        FBmp32 = picture.image;
        FBmp32Scale = picture.scaleDenom;
        FPictureSize = picture.pictureSize;
    }
    SetPictureModified(false);
}

void TPictureDisplay::PictureReady(const TDisplayPicture& picture) {
    if (!FDecodePending || picture.path != FFileName)
        return;
    FDecodePending = false;
    const bool newPicture = picture.path != FShownFile;
    TakeDecoded(picture);
    if (newPicture)
        emit ViewChanged();
    emit Changed();
    StartDecodeAhead();
}

void TPictureDisplay::StartDecodeAhead() {
    if (FBackground && !FNeighbours.isEmpty())
        FDecoder.DecodeAhead(FNeighbours, DecodeBox());
}

void TPictureDisplay::CancelDecodeAhead() {
    FNeighbours.clear();
    FDecoder.CancelAhead();
}

void TPictureDisplay::SetPanelSize(const QSize& size) {
    if (size == FPanelSize)
        return;
    FPanelSize = size;
    EnsureResolution(DecodeBox());
}

void TPictureDisplay::SetFullScreenBox(const QSize& box) {
    if (box == FFullScreenBox)
        return;
    FFullScreenBox = box;
    EnsureResolution(DecodeBox());
    StartDecodeAhead();
}

void TPictureDisplay::RequestFullPixels() {
    EnsureResolution(QSize());
}

void TPictureDisplay::EnsureResolution(const QSize& box) {
    if (FFileName.isEmpty())
        return;
    if (FDecodePending) {
        if (!TDisplayDecoder::BoxCovers(FDecoder.RequestBox(), box))
            FDecoder.Request(FFileName, box);
        return;
    }
    if (FShownFile != FFileName || FBmp32Scale <= TDisplayDecoder::ScaleFor(FPictureSize, box))
        return;
    if (const auto cached = FDecoder.Cached(FFileName); cached && TDisplayDecoder::Suffices(*cached, box)) {
        TakeDecoded(*cached);
        emit Changed();
        return;
    }
    if (!FBackground) {
        TakeDecoded(FDecoder.DecodeNow(FFileName, box));
        emit Changed();
        return;
    }
    // The reduced picture stays on screen until the one with more pixels is there.
    FDecodePending = true;
    FDecoder.Request(FFileName, box);
}

void TPictureDisplay::WaitForPicture() {
    if (FFileName.isEmpty())
        return;
    if (FDecodePending) {
        if (FDecoder.RequestBox().isEmpty())
            FDecoder.WaitForRequest(); // full pixels are on their way
        if (FDecodePending) {
            FDecoder.CancelRequest();
            FDecodePending = false;
        }
    }
    if (FShownFile == FFileName && FBmp32Scale == 1)
        return;
    const bool newPicture = FShownFile != FFileName;
    const auto cached = FDecoder.Cached(FFileName);
    TakeDecoded(cached && cached->scaleDenom == 1 ? *cached : FDecoder.DecodeNow(FFileName, QSize()));
    if (newPicture)
        emit ViewChanged();
    emit Changed();
    StartDecodeAhead();
}

const QImage& TPictureDisplay::Bitmap() {
    WaitForPicture();
    return FBmp32;
}

void TPictureDisplay::ReadMetadata() {
    FExif.Clear();
    FTexts.clear();
    FKeywords.clear();
    FAuthor.clear();
    if (FPictFormat == pf_jpg) {
        try {
            FExif.LoadForReading(FFileName);
            // Editors often drop the metadata; the copy kept beside the picture brings it back.
            if (FExif.isEmpty() && QFileInfo::exists(ExifSidecarPath(FFileName)) &&
                RestoreExifFromSidecar(FFileName)) {
                FExif.LoadForReading(FFileName);
                emit MetadataRestored(FFileName);
            }
        } catch (const ELumoError&) {
            FExif.Clear();
        }
        FTexts = getExifTexts(FExif);
        FKeywords = FExif.getKeywordsEx();
        FAuthor = FExif.Author();
    }
    FDateText = PictureDateText(FFileName, false, true, true);
}

void TPictureDisplay::MetadataStored(const QString& path) {
    if (path.isEmpty() || path != FFileName)
        return;
    ReadMetadata();
    emit MetadataChanged(path);
    emit Changed();
}

void TPictureDisplay::SetPictureModified(bool modified) {
    if (FPictureModified == modified)
        return;
    FPictureModified = modified;
    emit PictureModifiedChanged(modified);
}

void TPictureDisplay::SetEditedBitmap(const QImage& picture) {
    if (FFileName.isEmpty() || picture.isNull())
        return;
    FDecoder.CancelRequest();
    FDecodePending = false;
    FShownFile = FFileName;
    FBmp32 = picture;
    FBmp32Scale = 1;
    const bool sizeChanged = FPictureSize != picture.size();
    FPictureSize = picture.size();
    SetPictureModified(true);
    if (sizeChanged)
        emit ViewChanged();
    emit Changed();
}

bool TPictureDisplay::SaveIfModified() {
    SetPictureModified(false);
    return true;
}

void TPictureDisplay::SetFitView() {
    FViewCommand = TViewCommand::Fit;
    Paintbox1Zoom = 1;
    emit ViewChanged();
    emit Changed();
}

void TPictureDisplay::SetOneToOne() {
    FViewCommand = TViewCommand::OneToOne;
    Paintbox1Zoom = 1;
    EnsureResolution(DecodeBox());
    emit ViewChanged();
    emit Changed();
}

bool TPictureDisplay::ZoomIn() {
    if (Paintbox1Zoom > 15)
        return false;
    if (FViewCommand == TViewCommand::OneToOne)
        FViewCommand = TViewCommand::None;
    Paintbox1Zoom *= 2;
    EnsureResolution(DecodeBox());
    emit ViewChanged();
    emit Changed();
    return true;
}

void TPictureDisplay::Paint(QPainter& p, const QSize& surface) const {
    PaintPictureSurface(p, surface, FBmp32, FPictureSize, HasPicture(), OneToOne(), Paintbox1Zoom,
                        FOptions.background);
    if (!FOptions.showCaption)
        return;
    DrawCaptionBlock(p, QRect(QPoint(0, 0), surface), FTexts, FOptions.captionSize, FAuthor,
                     FOptions.captionDate ? FDateText : QString(),
                     FOptions.captionKeywords ? FKeywords : QString());
}

} // namespace lumo
