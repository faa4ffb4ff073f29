#include "app/MainSlideShow.h"

#include "app/MainLayout.h"
#include "browse/BrowseController.h"
#include "browse/PictureDisplay.h"
#include "common/MsgBox.h"
#include "platform/ScreenSaverInhibit.h"
#include "settings/Setting.h"
#include "view/BackgroundSound.h"
#include "view/BrowseSlideShowPictures.h"
#include "view/FormFull.h"
#include "view/FormFullScrH.h"
#include "view/FullScreenLink.h"
#include "view/MediaSoundPlayer.h"
#include "view/SlideShow.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace lumo {

TMainSlideShow::TMainSlideShow(TBrowseController& browse, TPictureDisplay& display,
                               TFullScreenLink& fullScreen, TMainLayout& layout, QTimer& slideTimer,
                               QObject* parent)
    : QObject(parent), FBrowse(browse), FDisplay(display), FFullScreen(fullScreen), FLayout(layout),
      FKeepAwake(std::make_unique<TScreenSaverInhibit>()),
      FSound(std::make_unique<TBackgroundSound>(std::make_unique<TMediaSoundPlayer>())),
      FPictures(std::make_unique<TBrowseSlideShowPictures>(browse)) {
    FShow = std::make_unique<TSlideShow>(*FPictures, *this, *FSound, *FKeepAwake, slideTimer);
    connect(&slideTimer, &QTimer::timeout, FShow.get(), &TSlideShow::TimerSlideShowTimer);
    FSound->SetNotice([](const QString& text) { MsgBox().Notice(text); });
    FSound->SoundList().SetSoundBaseDir(ReadSetting(keys::SndBaseDir));
    FFullScreen.SetSlideShow(FShow.get());
    FBrowse.SetSlideShow([this] { return FShow->Playing(); }, [this] { return FShow->DiaShowOnly1A(); });
    // Walking on into the next folder, the music starts its list again; the title playing goes on.
    FBrowse.SetOnNextFolder([this] { FSound->SoundList().FirstSong(); });
    connect(&FBrowse, &TBrowseController::FolderLoaded, FSound.get(), &TBackgroundSound::FolderLoaded);
    // Each interval runs from the moment the picture is there.
    connect(&FDisplay, &TPictureDisplay::PictureChanged, FShow.get(), &TSlideShow::PictureShown);
}

TMainSlideShow::~TMainSlideShow() {
    // The music stops with the window.
    FSound->StopShow();
}

void TMainSlideShow::SetAlbumFolder(const QString& folder) {
    FSound->SetAlbumFolder(folder);
}

void TMainSlideShow::SpacePressed() {
    FShow->TogglePause();
}

void TMainSlideShow::Idle() {
    if (!FDisplay.DecodePending())
        FFullScreen.SetEnterPause(false);
}

void TMainSlideShow::ShowFullScreen() {
    if (FFullScreen.Visible())
        return;
    FFullScreen.SetChecked(true);
    FFullScreen.ActionViewFullScreenExecute();
}

void TMainSlideShow::EnterFullScreen() {
    FFullScreen.SetChecked(true);
    FFullScreen.ActionViewFullScreenExecute();
}

void TMainSlideShow::ProcessMessages() {
    QApplication::processEvents();
}

bool TMainSlideShow::ShiftHeld() const {
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

void TMainSlideShow::EndOfPictures() {
    if (FFullScreen.OnMainWindowMonitor())
        FFullScreen.FormFull()->hide();
    QApplication::beep();
}

void TMainSlideShow::SetStateLabel(const QString& text) {
    if (TFormFull* form = FFullScreen.FormFull()) {
        form->Palette()->LabelPlaying()->setText(text);
        // Shown at once, before the rest of the change.
        form->Palette()->LabelPlaying()->repaint();
    }
}

void TMainSlideShow::SetFormatPageHidden(bool hidden) {
    FLayout.SetFormatPageAvailable(!hidden && !FDisplay.IsMetaFile());
}

void TMainSlideShow::ReloadCurrent() {
    FDisplay.ReloadCurrent();
}

void TMainSlideShow::SetEnterPause() {
    FFullScreen.SetEnterPause(true);
}

void TMainSlideShow::Notice(const QString& text) {
    MsgBox().Notice(text);
}

bool TMainSlideShow::AskYes(const QString& text) {
    return MsgBox().YesNo(text) == mr_Yes;
}

} // namespace lumo
