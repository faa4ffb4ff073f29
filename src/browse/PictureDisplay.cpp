#include "browse/PictureDisplay.h"

#include "browse/DisplayPainting.h"
#include "catalogue/PicList.h"
#include "common/BusyCursor.h"
#include "common/Colors.h"
#include "common/Errors.h"
#include "imaging/PictureDecoder.h"
#include "metadata/ExifFile.h"
#include "settings/Setting.h"

#include <QCoreApplication>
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
    FDecodePool.setMaxThreadCount(1);
    ClearPicture();
}

TPictureDisplay::~TPictureDisplay() {
    FDecodePool.clear();
    FDecodePool.waitForDone();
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
        ++FGeneration; // a decode still running is for nothing now
        FDecodePending = false;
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

namespace {

QImage DecodeFile(const QString& path, const TDisplayDecodeOptions& options) {
    const QFileInfo info(path);
    if (!info.exists() || info.size() == 0)
        return {};
    QImage decoded = DecodePictureForDisplay(path, options);
    if (decoded.width() == 0 || decoded.height() == 0)
        return {};
    return decoded;
}

} // namespace

void TPictureDisplay::Decode() {
    TDisplayDecodeOptions options;
    options.background = FOptions.transparentBackground;
    options.screen = FScreenSize;
    const quint64 generation = ++FGeneration;
    if (!FBackground) {
        TakeDecoded(generation, DecodeFile(FFileName, options));
        return;
    }
    FDecodePending = true;
    FDecodePool.clear(); // a decode not started yet is for a picture no longer wanted
    FDecodePool.start([this, generation, path = FFileName, options] {
        QImage image = DecodeFile(path, options);
        QMetaObject::invokeMethod(
            this,
            [this, generation, image = std::move(image)]() mutable {
                TakeDecoded(generation, std::move(image));
            },
            Qt::QueuedConnection);
    });
}

void TPictureDisplay::TakeDecoded(quint64 generation, QImage image) {
    if (generation != FGeneration)
        return;
    const bool wasPending = FDecodePending;
    FDecodePending = false;
    if (image.isNull())
        ClearPicture();
    else
        FBmp32 = std::move(image);
    SetPictureModified(false);
    if (wasPending) {
        emit ViewChanged();
        emit Changed();
    }
}

void TPictureDisplay::WaitForPicture() {
    if (!FDecodePending)
        return;
    FDecodePool.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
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
    FViewCommand = TViewCommand::Fit;
    Paintbox1Zoom = 1;
    emit ViewChanged();
    emit Changed();
}

void TPictureDisplay::SetOneToOne() {
    FViewCommand = TViewCommand::OneToOne;
    Paintbox1Zoom = 1;
    emit ViewChanged();
    emit Changed();
}

bool TPictureDisplay::ZoomIn() {
    if (Paintbox1Zoom > 15)
        return false;
    if (FViewCommand == TViewCommand::OneToOne)
        FViewCommand = TViewCommand::None;
    Paintbox1Zoom *= 2;
    emit ViewChanged();
    emit Changed();
    return true;
}

void TPictureDisplay::Paint(QPainter& p, const QSize& surface) const {
    PaintPictureSurface(p, surface, FBmp32, HasPicture(), OneToOne(), Paintbox1Zoom, FOptions.background);
    if (!FOptions.showCaption)
        return;
    DrawCaptionBlock(p, QRect(QPoint(0, 0), surface), FTexts, FOptions.captionSize, FAuthor,
                     FOptions.captionDate ? FDateText : QString(),
                     FOptions.captionKeywords ? FKeywords : QString());
}

} // namespace lumo
