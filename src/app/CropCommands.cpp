/*
 * Carries out the crop page's two storing commands: saving the framed part of the picture and
 * reducing the shown picture's resolution. Both take the file name and pixels from
 * TPictureDisplay, choose a target file (asking the user where needed), and hand the pixels to
 * StoreCrop or StoreReduced together with a callback that asks for the JPEG quality. They then
 * show the store's notes, invalidate the target's thumbnail, and reload the list or the display as
 * the case needs. Album membership is reached only through the two callbacks given to SetAlbum.
 */
#include "app/CropCommands.h"

#include "app/CropPage.h"
#include "browse/BrowseController.h"
#include "browse/DisplayPainting.h"
#include "browse/JpgQuality.h"
#include "browse/PictureDisplay.h"
#include "catalogue/Thumbnails.h"
#include "common/DialogService.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/PictureFormat.h"
#include "edit/CropPicture.h"
#include "edit/CropStore.h"
#include "settings/Setting.h"
#include "settings/SettingsKeys.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace lumo {

TCropCommands::TCropCommands(TBrowseController& browse, TPictureDisplay& display, TCropPage& page,
                             TJpgQuality& quality, QObject* parent)
    : QObject(parent), FBrowse(browse), FDisplay(display), FPage(page), FQuality(quality) {}

// If either callback is empty, SaveCropped never offers to add a picture to the album.
void TCropCommands::SetAlbum(std::function<QString()> albumPath,
                             std::function<bool(const QString&)> addToAlbum) {
    FAlbumPath = std::move(albumPath);
    FAddToAlbum = std::move(addToAlbum);
}

// Chooses the target in one of three ways: the original file (after a yes/no question), a
// date-based name made unique by UniqueCropName, or a save dialog. Sets `replacing` only when the
// target is the current file.
std::optional<QString> TCropCommands::CropTargetName(bool& replacing) {
    const QString current = FDisplay.FileName();
    const QString folder = QFileInfo(current).absolutePath() + u'/';
    replacing = false;
    if (FPage.ReplaceOriginal()) {
        // The frame is hidden while the question is shown and restored whatever the answer.
        FPage.SetFrameVisible(false);
        const bool yes = MsgBox().YesNo(QStringLiteral("Existierendes Bild überschreiben?")) == mr_Yes;
        FPage.SetFrameVisible(true);
        if (!yes)
            return std::nullopt;
        replacing = true;
        return current;
    }
    if (FPage.AutoNaming()) {
        const QString date = PictureDateText(current, false, false, true);
        // An empty date text falls through to the save dialog.
        if (!date.isEmpty())
            return UniqueCropName(folder + date + QStringLiteral(".jpg"));
    } else if (FPage.SetOrigDate()) {
        return UniqueCropName(folder + FPage.ChosenDate().toString(QStringLiteral("yyyyMMdd")) +
                              QStringLiteral(".jpg"));
    }
    // The dialog's filter and the extension appended below both use the current picture's
    // extension, so a name typed without one keeps the source type.
    const QString ext = ExtractFileExt(current);
    const QString start = ReadSetting(keys::CropDir, QFileInfo(current).absolutePath());
    std::optional<QString> chosen =
        Dialogs().SaveFile(QStringLiteral("Ausschnitt speichern"), start, QFileInfo(current).fileName(),
                           QStringLiteral("*%1 (*%1);;Alle Dateien (*)").arg(ext));
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    QString name = *chosen;
    if (ExtractFileExt(QFileInfo(name).fileName()).isEmpty())
        name += ext;
    // The folder is remembered under CropDir, and the next save dialog starts there.
    WriteSetting(keys::CropDir, QFileInfo(name).absolutePath());
    // Choosing the shown file itself in the dialog counts as replacing, with no extra question
    // from this code.
    replacing = SameFileName(name, current);
    return name;
}

TCropPixels TCropCommands::CropPixels() const {
    // A picture turned in memory and not stored yet is upright; otherwise the display holds
    // the file's pixels as stored, to which its orientation tag still applies.
    return FDisplay.PictureModified() ? cp_Upright : cp_AsStored;
}

// The page's "turn upright" choice takes precedence over the display's state.
TCropPixels TCropCommands::CroppedPixels() const {
    return FPage.TurnsUpright() ? cp_Upright : CropPixels();
}

// Returns the stored path, or an empty string when the command stops at any step.
QString TCropCommands::SaveCropped() {
    const QString current = FDisplay.FileName();
    if (current.isEmpty() || !FDisplay.HasPicture())
        return {};
    if (FDisplay.IsMetaFile()) {
        MsgBox().Info(
            QStringLiteral("Diese Funktion ist für Bilder\rdes Typs .wmf oder .emf nicht vorgesehen."));
        return {};
    }
    bool replacing = false;
    const std::optional<QString> target = CropTargetName(replacing);
    if (!target)
        return {};
    // A store error is reported and stops the command; an unsupported result gets a message, while
    // a cancelled one ends without a message.
    TEditStoreResult r;
    try {
        r = StoreCrop(FPage.Result(), *target, current, CroppedPixels(), FPage.ExactSize(),
                      [this] { return FQuality.AskJpgQuality(); });
    } catch (const ELumoError& e) {
        MsgBox().ErrInfo(e.Message());
        return {};
    }
    if (r.kind == TEditStoreResult::es_Unsupported) {
        MsgBox().Info(r.message);
        return {};
    }
    if (r.kind == TEditStoreResult::es_Cancelled)
        return {};
    // The modified flag is cleared after any successful store, even when the crop went to a
    // different file.
    FDisplay.SetPictureModified(false);
    for (const QString& note : r.notes)
        MsgBox().Info(note);
    FBrowse.Thumbnails().InvalidateThumb(r.path);
    // In an album, the offer is made only for a new, existing file other than the source, and only
    // when both album callbacks are set.
    if (FBrowse.ShowMode() == sm_Album) {
        if (!SameFileName(r.path, current) && QFileInfo::exists(r.path) && FAddToAlbum && FAlbumPath &&
            MsgBox().YesNo(QStringLiteral("Dieses Bild zum Album %1 hinzufügen?").arg(FAlbumPath())) ==
                mr_Yes)
            FAddToAlbum(r.path);
    } else if (!replacing &&
               SameFileName(QFileInfo(r.path).absolutePath(), QFileInfo(current).absolutePath())) {
        // Reloads the folder only for a new file stored in the folder on display; a file stored
        // elsewhere leaves the list unchanged.
        FBrowse.LoadFolder();
    }
    // The source picture is shown again, found by its name, and is the one selected.
    const int index = FBrowse.PicList().FindPictureByFileName(current);
    if (index >= 0)
        FBrowse.setCurrentPictNrAndSel(index);
    // Replacing rewrote the shown file, so the display reads it again from disk.
    if (replacing)
        FDisplay.ReloadCurrent();
    emit FBrowse.GridChanged();
    return r.path;
}

QString TCropCommands::ReduceResolution(const QString& percentText) {
    const int p = LeadingPercentage(percentText);
    // The limit reaches 300, so the same command can also enlarge; any parsed value outside 1..300
    // stops here with a message.
    if (p < 1 || p > 300) {
        MsgBox().Info(QStringLiteral("Der Wert für die neue Auflösung muss zwischen 1 und 300 % liegen."));
        return {};
    }
    const QString current = FDisplay.FileName();
    if (current.isEmpty() || !FDisplay.HasPicture())
        return {};
    // Swaps the extension for ".jpg": "a/b.png" becomes "a/b.jpg", and a .jpg picture targets
    // itself.
    QString target = current.left(current.size() - ExtractFileExt(current).size()) + QStringLiteral(".jpg");
    if (QFileInfo::exists(target)) {
        const int answer = MsgBox().YesNoCancel(
            QStringLiteral(
                "Soll\r%1\rüberschrieben werden?\r\rBei \"Nein\" wird ein neuer Dateiname gebildet.")
                .arg(NativePath(target)));
        // "Yes" overwrites, "No" builds a new name, and any other answer stops the command.
        if (answer == mr_No)
            target = UniqueReducedName(target);
        else if (answer != mr_Yes)
            return {};
    }
    // Taken before storing, because the store creates the file; it decides below whether to add
    // the file to the list or to refresh it.
    const bool isNew = !QFileInfo::exists(target);
    const QImage reduced = ScaledToPercent(FDisplay.Bitmap(), p);
    TEditStoreResult r;
    try {
        r = StoreReduced(reduced, target, current, CropPixels(), [this] { return FQuality.AskJpgQuality(); });
    } catch (const ELumoError& e) {
        MsgBox().ErrInfo(e.Message());
        return {};
    }
    // Any result other than a stored file ends the command without a message.
    if (r.kind != TEditStoreResult::es_Stored)
        return {};
    for (const QString& note : r.notes)
        MsgBox().Info(note);
    FBrowse.Thumbnails().InvalidateThumb(r.path);
    // A new file joins the list; an overwritten source is reloaded in both the display and the
    // page; an overwritten other file is only followed.
    if (isNew) {
        FBrowse.PicList().AddFile(r.path);
        FBrowse.RelayoutList();
    } else if (SameFileName(r.path, current)) {
        FDisplay.ReloadCurrent();
        FPage.PictureEdited();
        FBrowse.FollowPictureChange(r.path);
    } else {
        FBrowse.FollowPictureChange(r.path);
    }
    return r.path;
}

// The box belongs to `parent`; because the combo is editable, typed values also go through
// ReduceResolution's range check. Index 2 makes "60 %" the default.
QWidget* TCropCommands::MakeReduceBox(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("Auflösung verringern:"), parent);
    box->setObjectName(QStringLiteral("GroupReduce"));
    auto* l = new QHBoxLayout(box);
    auto* percent = new QComboBox(box);
    percent->setObjectName(QStringLiteral("ComboBoxReduce"));
    percent->setEditable(true);
    percent->addItems({QStringLiteral("80 %"), QStringLiteral("70 %"), QStringLiteral("60 %"),
                       QStringLiteral("50 %"), QStringLiteral("40 %"), QStringLiteral("30 %")});
    percent->setCurrentIndex(2);
    auto* now = new QPushButton(QStringLiteral("jetzt verringern"), box);
    now->setObjectName(QStringLiteral("ButtonReduce"));
    l->addWidget(percent);
    l->addWidget(now);
    l->addStretch();
    connect(now, &QPushButton::clicked, this, [this, percent] { ReduceResolution(percent->currentText()); });
    return box;
}

} // namespace lumo
