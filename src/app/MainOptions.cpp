#include "app/MainOptions.h"

#include "browse/FormOpt.h"
#include "browse/OptionsModel.h"
#include "browse/PictureDisplay.h"
#include "common/ProgramInfo.h"
#include "platform/XdgFileTypes.h"
#include "settings/FormPlacement.h"
#include "settings/Setting.h"
#include "view/BackgroundSound.h"

#include <QRect>
#include <QTimer>
#include <QWidget>

namespace lumo {

namespace {
// The desktop entry the installed program comes with.
constexpr const char* kDesktopFile = "brimlo.desktop";
} // namespace

TMainOptions::TMainOptions(QWidget& window, TPictureDisplay& display, std::function<void()> reshowAlbum,
                           std::unique_ptr<TFileTypeRegistry> fileTypes)
    : QObject(&window), FWindow(window), FDisplay(display), FReshowAlbum(std::move(reshowAlbum)),
      FFileTypes(std::move(fileTypes)), FSlideTimer(new QTimer(this)) {
    if (!FFileTypes)
        FFileTypes =
            std::make_unique<TXdgFileTypes>(QString::fromLatin1(kDesktopFile), ProgramInfo().programFile);
    FModel = std::make_unique<TOptionsModel>(*this, *FFileTypes);
    FSlideTimer->setObjectName(QStringLiteral("SlideTimer"));
    FSlideTimer->setInterval(ReadSetting(keys::SlInt) * 100);
}

TMainOptions::~TMainOptions() = default;

void TMainOptions::Execute() {
    if (!FForm) {
        FForm = std::make_unique<TFormOpt>(*FModel, &FWindow);
        // At its natural size over the middle of the main window, unless the settings place
        // it; the dialog's placement is restored, never stored.
        FForm->adjustSize();
        QRect r(QPoint(), FForm->size());
        r.moveCenter(FWindow.frameGeometry().center());
        FForm->move(r.topLeft());
        RestoreFormPlacement(*FForm);
    }
    FForm->exec();
    FSlideTimer->setInterval(ReadSetting(keys::SlInt) * 100);
}

void TMainOptions::SetSlideInterval(int milliseconds) {
    FSlideTimer->setInterval(milliseconds);
}

void TMainOptions::SetFullScreenBackground(TColor color) {
    TDisplayOptions o = FDisplay.Options();
    o.background = ToQColor(color);
    FDisplay.SetOptions(o);
}

void TMainOptions::SetTransparentBackground(TColor color) {
    // Taken by the next picture decoded.
    TDisplayOptions o = FDisplay.Options();
    o.transparentBackground = ToQColor(color);
    FDisplay.SetOptions(o);
}

void TMainOptions::FullScreenTextsChanged() {
    // The display's caption shows keywords and date by the same keys.
    TDisplayOptions o = FDisplay.Options();
    o.captionKeywords = ReadSetting(keys::ExifShowKeywords);
    o.captionDate = ReadSetting(keys::ShowDateFS);
    FDisplay.SetOptions(o);
}

void TMainOptions::AlbumRuleChanged() {
    if (FReshowAlbum)
        FReshowAlbum();
}

bool TMainOptions::DisplayCaption() const {
    return FDisplay.Options().showCaption;
}

void TMainOptions::SetDisplayCaption(bool shown) {
    TDisplayOptions o = FDisplay.Options();
    o.showCaption = shown;
    FDisplay.SetOptions(o);
}

} // namespace lumo

namespace lumo {

void TMainOptions::SetSound(TBackgroundSound* sound, std::function<QString()> albumFolder,
                            std::function<bool()> showRunning) {
    FSound = sound;
    FAlbumFolder = std::move(albumFolder);
    FShowRunning = std::move(showRunning);
}

void TMainOptions::SetSoundBaseFolder(const QString& folder) {
    if (FSound)
        FSound->SetSoundBaseDir(folder, FAlbumFolder ? FAlbumFolder() : QString());
}

QStringList TMainOptions::SoundTitles() const {
    return FSound ? FSound->Titles() : QStringList();
}

void TMainOptions::PlaySoundTitle(int index) {
    if (FSound)
        FSound->PlayTitle(index, FShowRunning && FShowRunning());
}

} // namespace lumo
