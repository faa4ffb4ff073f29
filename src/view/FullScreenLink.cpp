#include "view/FullScreenLink.h"

#include "browse/BrowseController.h"
#include "browse/FileCommands.h"
#include "browse/PictureDisplay.h"
#include "metadata/ExifFile.h"
#include "settings/Setting.h"
#include "view/FormFull.h"
#include "view/FullScreenMonitors.h"
#include "view/SlideShow.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace lumo {

namespace {

QList<QRect> MonitorBounds() {
    QList<QRect> bounds;
    for (QScreen* s : QGuiApplication::screens())
        bounds << s->geometry();
    return bounds;
}

// The caption size keeps within 7 and 51 points.
constexpr int kCaptionGrowLimit = 49;
constexpr int kCaptionShrinkLimit = 9;

} // namespace

TFullScreenLink::TFullScreenLink(QWidget& mainWindow, TPictureDisplay& display, TBrowseController& browse,
                                 TFileCommands* files, QObject* parent)
    : QObject(parent), FMainWindow(mainWindow), FDisplay(display), FBrowse(browse), FFiles(files) {
    // Every change of the main window's picture reaches the full screen.
    connect(&FDisplay, &TPictureDisplay::Changed, this, [this] { updateFullForm(false); });
}

TFullScreenLink::~TFullScreenLink() {
    if (!FForm)
        return;
    // The main window's display may be gone already: the window goes without telling it.
    disconnect(FForm, nullptr, this, nullptr);
    delete FForm.data();
}

TFormFull* TFullScreenLink::FormFull() const {
    return FForm.data();
}

bool TFullScreenLink::Visible() const {
    return FForm && FForm->isVisible();
}

void TFullScreenLink::CreateForm() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int mainMonitor = int(screens.indexOf(FMainWindow.screen()));
    FForm =
        new TFormFull(*this, CreationMonitor(ReadSetting(keys::UseMon2), int(screens.size()), mainMonitor));
    TFullScreenController& c = FForm->Controller();
    c.SetOnPictureChange([this] {
        if (FForm)
            FForm->Controller().SetDateStr(FDisplay.DateText());
    });
    connect(&c, &TFullScreenController::FullPixelsWanted, this, &TFullScreenLink::FullPixelsWanted);
    c.SetSlideShowPlaying([this] { return SlideShowPlaying(); });
    connect(FForm, &QObject::destroyed, this, [this] {
        FDisplay.SetFullScreenBox(QSize());
        FLastName.clear();
        FLastVersion = {};
        emit ExistsChanged(false);
    });
    // Metafiles are rendered to fit the full-screen window.
    FDisplay.SetScreenSize(FForm->size());
    FLastName.clear();
    FLastVersion = {};
    emit ExistsChanged(true);
}

void TFullScreenLink::ActionViewFullScreenExecute() {
    const bool checked = !FCommand || FCommand->isChecked();
    if (!checked) {
        if (FForm)
            FForm->hide();
        return;
    }
    if (!FForm)
        CreateForm();
    if (!FForm->isVisible())
        FForm->show();
    FForm->raise();
    FForm->activateWindow();
    if (!FDisplay.FileName().isEmpty()) {
        updateFullForm(true);
        FForm->Controller().SetDateStr(FDisplay.DateText());
    }
}

TFullScreenPicture TFullScreenLink::CurrentPicture() const {
    TFullScreenPicture p;
    if (FDisplay.HasPicture()) {
        p.bitmap = FDisplay.ShownBitmap();
        p.pictureSize = FDisplay.PictureSize();
    }
    // The main window shows pictures as stored; the full screen turns them upright. The
    // display has read the shown JPEG's metadata already.
    if (FDisplay.PictureModified())
        p.orientation = 0; // an edited picture is shown as the display shows it
    else if (FDisplay.ShownFileName() == FDisplay.FileName())
        p.orientation = FDisplay.PictFormat() == pf_jpg ? FDisplay.Metadata().Orientation() : 0;
    else
        p.orientation = ReadOrientation(FDisplay.ShownFileName());
    p.texts = FDisplay.Texts();
    p.keywords = FDisplay.Keywords();
    p.author = FDisplay.Author();
    return p;
}

void TFullScreenLink::updateFullForm(bool ever) {
    if (!FForm)
        return;
    TFullScreenController& c = FForm->Controller();
    c.SetCaptionSize(CaptionSize());
    const QString name = FDisplay.FileName();
    if (name.isEmpty()) {
        // A picture without a file (a scan not saved yet) is shown at once; without one
        // the screen shows only its background.
        FLastName.clear();
        FLastVersion = {};
        FPushedWidth = FDisplay.ShownBitmap().width();
        c.UpdatePict(CurrentPicture());
        return;
    }
    // Its decode is under way: the picture is pushed once it is there.
    if (FDisplay.ShownFileName() != name)
        return;
    // The file as the shown pixels were decoded from it: a file rewritten since is pushed
    // once its new decode is there.
    const TFileVersion version = FDisplay.ShownFileVersion();
    if (name != FLastName || version != FLastVersion) {
        FLastName = name;
        FLastVersion = version;
        ever = true;
    }
    if (ever) {
        if (FEnterPause) {
            // Paused while this change was under way: back to the picture shown before.
            FEnterPause = false;
            FBrowse.setCurrentPictNr(FBrowse.CurrentPictNr() - 1);
            return;
        }
        c.SetScreenAnimationEnabled(false);
        FPushedWidth = FDisplay.ShownBitmap().width();
        c.UpdatePict(CurrentPicture());
        return;
    }
    if (FDisplay.ShownBitmap().width() > FPushedWidth) {
        FPushedWidth = FDisplay.ShownBitmap().width();
        c.UpdateResolution(CurrentPicture());
    }
}

void TFullScreenLink::ShowForeignPicture(const QImage& picture) {
    if (!Visible() || picture.isNull())
        return;
    TFullScreenPicture p;
    p.bitmap = picture.convertToFormat(QImage::Format_RGB32);
    p.pictureSize = picture.size();
    TFullScreenController& c = FForm->Controller();
    c.SetScreenAnimationEnabled(false);
    c.UpdatePict(p);
    FLastName.clear();
    FLastVersion = {};
}

void TFullScreenLink::FullPixelsWanted() {
    // Only for the picture the full screen shows, not for one the display moves on to.
    if (FForm && FDisplay.FileName() == FLastName && FDisplay.ShownFileName() == FLastName)
        FDisplay.RequestFullPixels();
}

void TFullScreenLink::FormShown(bool shown) {
    if (!shown || !FForm) {
        FDisplay.SetFullScreenBox(QSize());
        // Back to the main window (a window manager may not do it), unless the full screen
        // only moves to another monitor.
        if (!FForm || !FForm->FDontDestroy)
            FMainWindow.activateWindow();
        return;
    }
    // The screen's own box serves a picture turned upright as well: a photo stored lying on
    // its side then stands with its longer side across the screen's shorter one.
    FDisplay.SetScreenSize(FForm->size());
    FDisplay.SetFullScreenBox(FForm->size() * FForm->devicePixelRatio());
}

void TFullScreenLink::VollbildaufanderemMonitorzeigen1Click() {
    if (!FForm)
        return;
    const int nearest = NearestMonitor(MonitorBounds(), FMainWindow.geometry().topLeft());
    FForm->PlaceOnMonitor(ThisMonitor(nearest, int(QGuiApplication::screens().size())));
    FForm->raise();
    FForm->activateWindow();
}

bool TFullScreenLink::MainWindowKey(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier && Visible()) {
        FForm->hide();
        return true;
    }
    const bool ctrlKeypad = modifiers == (Qt::ControlModifier | Qt::KeypadModifier);
    if (ctrlKeypad && (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
        ChangeCaptionSize(key == Qt::Key_Plus ? 2 : -2);
        return true;
    }
    return false;
}

void TFullScreenLink::FirstActivation() {
    if (QGuiApplication::screens().size() < 2 || !ReadSetting(keys::UseMon2))
        return;
    SetChecked(true);
    ActionViewFullScreenExecute();
    FMainWindow.activateWindow();
}

bool TFullScreenLink::SlideShowPlaying() const {
    return FSlideShow && FSlideShow->Playing();
}

bool TFullScreenLink::OnMainWindowMonitor() const {
    if (!Visible())
        return false;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return FForm->Monitor() == int(screens.indexOf(FMainWindow.screen()));
}

int TFullScreenLink::CurrentPictNr() const {
    return FBrowse.CurrentPictNr();
}

void TFullScreenLink::setCurrentPictNr(int index) {
    FBrowse.setCurrentPictNr(index);
}

int TFullScreenLink::CaptionSize() const {
    return FDisplay.Options().captionSize;
}

void TFullScreenLink::ChangeCaptionSize(int delta) {
    const int size = CaptionSize();
    if ((delta > 0 && size > kCaptionGrowLimit) || (delta < 0 && size < kCaptionShrinkLimit))
        return;
    TDisplayOptions options = FDisplay.Options();
    options.captionSize = size + delta;
    WriteSetting(keys::ExifFontSizeFS, options.captionSize);
    FDisplay.SetOptions(options);
    updateFullForm(true);
}

void TFullScreenLink::DeleteCurrentPicture() {
    if (!FFiles || FDisplay.FileName().isEmpty())
        return;
    FFiles->DeletePicture(FDisplay.FileName(), true, true);
    if (FCommand)
        FCommand->setChecked(true);
    ActionViewFullScreenExecute();
}

void TFullScreenLink::SetChecked(bool checked) {
    if (FCommand)
        FCommand->setChecked(checked);
}

} // namespace lumo
