#pragma once

#include "browse/DisplayDecoder.h"
#include "view/FullScreenController.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;

namespace lumo {

class TBrowseController;
class TFileCommands;
class TFormFull;
class TPictureDisplay;
class TSlideShow;

// The main window's side of the full-screen view: it creates the window on demand, pushes
// the main window's current picture to it whenever that changes, and carries out what the
// full screen asks of the main window (another picture, the caption size, deleting the
// picture). The main window keeps the picture list, the current number and the decoded
// picture; the display decodes for the full screen too, as large as the screen needs.
class TFullScreenLink : public QObject {
    Q_OBJECT
public:
    TFullScreenLink(QWidget& mainWindow, TPictureDisplay& display, TBrowseController& browse,
                    TFileCommands* files, QObject* parent = nullptr);
    ~TFullScreenLink() override;

    // The check command "Vollbild": its check mark says whether the full screen is on.
    void SetCommand(QAction* command) { FCommand = command; }
    // "Vollbild" with the command's new check state: on creates (on the monitor the rules
    // give) and shows the window and pushes the picture; off hides it.
    void ActionViewFullScreenExecute();
    // Pushes the main window's picture: a changed one (another file, or its file changed
    // since) or, with `ever`, the one shown anyway; a fuller decode of the same picture only
    // gives the full screen more pixels and keeps its view. Nothing without a window.
    void updateFullForm(bool ever);
    // A picture that is not the main window's (the crop result of the page "Formatieren,
    // Scannen"): shown as it is on a visible full screen; the next updateFullForm pushes the
    // main window's picture again.
    void ShowForeignPicture(const QImage& picture);
    // "Vollbild auf diesem Monitor zeigen": the full screen goes to the main window's monitor
    // (the first, else the second) and comes to the front.
    void VollbildaufanderemMonitorzeigen1Click();
    // Keys of the main window: Escape hides a visible full screen, Ctrl + keypad plus or
    // minus size the caption. True when the key is consumed.
    bool MainWindowKey(int key, Qt::KeyboardModifiers modifiers);
    // The first activation of the main window: with "UseMon2" and more than one monitor the
    // full screen opens, and the main window keeps the focus.
    void FirstActivation();

    // The slide show: its transitions, its pause item and state label, and Escape and
    // hiding the full screen stop it.
    void SetSlideShow(TSlideShow* show) { FSlideShow = show; }
    TSlideShow* SlideShow() const { return FSlideShow; }
    bool SlideShowPlaying() const;
    // A pause asked for while a picture change is under way: the change that arrives next
    // goes back to the picture before instead. Cleared when the program is idle.
    void SetEnterPause(bool on) { FEnterPause = on; }
    bool EnterPause() const { return FEnterPause; }
    // Whether the full screen is visible on the monitor the main window is on.
    bool OnMainWindowMonitor() const;

    // The full-screen window; null when there is none.
    TFormFull* FormFull() const;
    bool Exists() const { return !FForm.isNull(); }
    bool Visible() const;

    // -- what the full-screen window asks of the main window
    int CurrentPictNr() const;
    // Another picture of the list (clamped to it).
    void setCurrentPictNr(int index);
    // "größere Schrift" and "kleinere Schrift": the caption size by 2 points, not past 51 or
    // below 7; stored under "ExifFontSizeFS".
    void ChangeCaptionSize(int delta);
    int CaptionSize() const;
    // "Bild löschen": the shown picture goes to the trash (after the questions), the full
    // screen shows what follows.
    void DeleteCurrentPicture();
    // The check mark of "Vollbild".
    void SetChecked(bool checked);
    QWidget& MainWindow() { return FMainWindow; }
    // The main window's picture as the full screen takes it.
    TFullScreenPicture CurrentPicture() const;
    // The window shown or hidden: the display decodes for the screen only while it shows.
    void FormShown(bool shown);

signals:
    // The window was made or destroyed.
    void ExistsChanged(bool exists);

private:
    void CreateForm();
    void FullPixelsWanted();

    QWidget& FMainWindow;
    TPictureDisplay& FDisplay;
    TBrowseController& FBrowse;
    TFileCommands* FFiles;
    QAction* FCommand = nullptr;
    TSlideShow* FSlideShow = nullptr;
    bool FEnterPause = false;
    QPointer<TFormFull> FForm;
    QString FLastName;         // the picture last pushed
    TFileVersion FLastVersion; // and its file then
    int FPushedWidth = 0;      // the pixels it was pushed with
};

} // namespace lumo
