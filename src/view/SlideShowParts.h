#pragma once

#include <QString>

namespace lumo {

// The pictures a slide show walks through: the main window's list and current picture, the
// 1A list of the folder, and the walk on into the following folders.
class TSlideShowPictures {
public:
    virtual ~TSlideShowPictures();

    virtual int Count() const = 0;
    virtual int CurrentPictNr() const = 0;
    // Another picture of the list (clamped to it).
    virtual void setCurrentPictNr(int index) = 0;
    // The list is an album's: the show ends with it, the 1A list does not apply.
    virtual bool ShowsAlbum() const = 0;
    virtual bool SortedByNameAscending() const = 0;
    // The first position at or after `index` whose picture is in the 1A list; Count when none.
    virtual int NextClassAIndex(int index) const = 0;
    virtual bool ClassAListEmpty() const = 0;
    // Opens the folder after the current one in the tree; false at the end of the tree.
    virtual bool NextFolder() = 0;
    // The cancel request of Escape.
    virtual bool Canceling() const = 0;
    virtual void SetCanceling(bool on) = 0;
};

// What a slide show needs of the windows.
class TSlideShowWindow {
public:
    virtual ~TSlideShowWindow();

    // Makes the full screen visible (creating it and giving it the picture when needed).
    virtual void ShowFullScreen() = 0;
    // "Vollbild" checked and carried out; the full screen takes the focus.
    virtual void EnterFullScreen() = 0;
    // Lets the window messages queued so far run (keys may cancel a walk).
    virtual void ProcessMessages() = 0;
    // Shift held freezes the show.
    virtual bool ShiftHeld() const = 0;
    // The end of the pictures: the full screen is hidden when it shares the main window's
    // monitor, and the information sound plays.
    virtual void EndOfPictures() = 0;
    // The palette's state label.
    virtual void SetStateLabel(const QString& text) = 0;
    // The page "Formatieren, Scannen" is hidden while a show plays.
    virtual void SetFormatPageHidden(bool hidden) = 0;
    // The current picture is decoded again (a stopped or paused show leaves the picture
    // shown as the window would show it).
    virtual void ReloadCurrent() = 0;
    // A picture change already under way when a pause comes goes back to the one before.
    virtual void SetEnterPause() = 0;
    // The two messages at the start of a show: a notice, and a question answered Yes or not.
    virtual void Notice(const QString& text) = 0;
    virtual bool AskYes(const QString& text) = 0;
};

} // namespace lumo
