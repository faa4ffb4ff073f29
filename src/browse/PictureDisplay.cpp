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
    ClearPicture();
}

void TPictureDisplay::SetOptions(const TDisplayOptions& options) {
    FOptions = options;
    emit Changed();
}

void TPictureDisplay::ClearPicture() {
    FBmp32 = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    FBmp32.fill(ToQColor(clBtnFace));
}

void TPictureDisplay::ShowPicture(TPicList& list, int index) {
    TBusyCursor busy;
    if (index >= list.Count())
        index = list.Count() - 1;
    if (index < 0) {
        const bool hadPicture = !FFileName.isEmpty();
        FCurrentPictNr = -1;
        FFileName.clear();
        FPictFormat = pf_other;
        FIsMetaFile = false;
        FExif.Clear();
        FTexts.clear();
        FKeywords.clear();
        FAuthor.clear();
        FDateText.clear();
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
    if (!path.isEmpty())
        Decode();
    Paintbox1Zoom = 1;
}

void TPictureDisplay::ReloadCurrent() {
    const QString path = FFileName;
    FFileName.clear();
    SetFileName(path);
    emit PictureChanged(FFileName);
    emit Changed();
}

void TPictureDisplay::Decode() {
    const QFileInfo info(FFileName);
    QImage decoded;
    if (info.exists() && info.size() > 0) {
        TDisplayDecodeOptions options;
        options.background = FOptions.transparentBackground;
        options.screen = FScreenSize;
        decoded = DecodePictureForDisplay(FFileName, options);
    }
    if (decoded.isNull() || decoded.width() == 0 || decoded.height() == 0)
        ClearPicture();
    else
        FBmp32 = std::move(decoded);
    SetPictureModified(false);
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

void TPictureDisplay::SetPictureModified(bool modified) {
    if (FPictureModified == modified)
        return;
    FPictureModified = modified;
    emit PictureModifiedChanged(modified);
}

bool TPictureDisplay::SaveIfModified() {
    SetPictureModified(false);
    return true;
}

void TPictureDisplay::SetFitView() {
    FOneToOne = false;
    Paintbox1Zoom = 1;
    emit ViewChanged();
    emit Changed();
}

void TPictureDisplay::SetOneToOne() {
    FOneToOne = true;
    Paintbox1Zoom = 1;
    emit ViewChanged();
    emit Changed();
}

bool TPictureDisplay::ZoomIn() {
    if (Paintbox1Zoom > 15)
        return false;
    FOneToOne = false;
    Paintbox1Zoom *= 2;
    emit ViewChanged();
    emit Changed();
    return true;
}

void TPictureDisplay::Paint(QPainter& p, const QSize& surface) const {
    PaintPictureSurface(p, surface, FBmp32, HasPicture(), FOneToOne, Paintbox1Zoom, FOptions.background);
    if (!FOptions.showCaption)
        return;
    DrawCaptionBlock(p, QRect(QPoint(0, 0), surface), FTexts, FOptions.captionSize, FAuthor,
                     FOptions.captionDate ? FDateText : QString(),
                     FOptions.captionKeywords ? FKeywords : QString());
}

} // namespace lumo
