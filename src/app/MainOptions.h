#pragma once

#include "browse/OptionsHost.h"
#include "platform/FileTypeRegistry.h"

#include <QObject>
#include <functional>
#include <memory>

class QTimer;
class QWidget;

namespace lumo {

class TBackgroundSound;
class TFormOpt;
class TOptionsModel;
class TPictureDisplay;

// The options as the main window has them: the command "Einstellungen" opens the dialog,
// made on its first opening and kept for the run, and a change in it acts on the main
// window's slide-show timer, its display and the album on display.
class TMainOptions : public QObject, public TOptionsHost {
    Q_OBJECT
public:
    // `reshowAlbum` shows the album on display again, if one is shown. The file types are
    // registered through `fileTypes` (the desktop's registration when none is given).
    TMainOptions(QWidget& window, TPictureDisplay& display, std::function<void()> reshowAlbum,
                 std::unique_ptr<TFileTypeRegistry> fileTypes = nullptr);
    ~TMainOptions() override;

    // "Einstellungen": shows the dialog modally; afterwards the slide-show timer runs at the
    // stored interval.
    void Execute();
    // The dialog, once it was opened.
    TFormOpt* Form() const { return FForm.get(); }
    // The slide-show timer of the main window; the slide show starts and stops it, its
    // interval follows the options.
    QTimer& SlideTimer() const { return *FSlideTimer; }

    // The background sound the page "Sound" shows and plays; `albumFolder` gives the folder
    // of the global list, `showRunning` whether a slide show plays or pauses.
    void SetSound(TBackgroundSound* sound, std::function<QString()> albumFolder,
                  std::function<bool()> showRunning);

    // -- TOptionsHost
    void SetSlideInterval(int milliseconds) override;
    void SetFullScreenBackground(TColor color) override;
    void SetTransparentBackground(TColor color) override;
    void FullScreenTextsChanged() override;
    void AlbumRuleChanged() override;
    bool DisplayCaption() const override;
    void SetDisplayCaption(bool shown) override;
    void SetSoundBaseFolder(const QString& folder) override;
    QStringList SoundTitles() const override;
    void PlaySoundTitle(int index) override;

private:
    QWidget& FWindow;
    TPictureDisplay& FDisplay;
    std::function<void()> FReshowAlbum;
    std::unique_ptr<TFileTypeRegistry> FFileTypes;
    std::unique_ptr<TOptionsModel> FModel;
    std::unique_ptr<TFormOpt> FForm; // after the model it uses, so it goes first
    QTimer* FSlideTimer;
    TBackgroundSound* FSound = nullptr;
    std::function<QString()> FAlbumFolder;
    std::function<bool()> FShowRunning;
};

} // namespace lumo
