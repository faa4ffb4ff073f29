#pragma once

#include "common/Colors.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lumo {

class TFileTypeRegistry;
class TOptionsHost;

// What the controls of the options dialog show, one field per control.
struct TOptionValues {
    int slideInterval = 30;                 // "SlInt": tenths of a second, 1 to 200
    TColor fullBackground = clBlack;        // "FullBG"
    TColor transparentBackground = clWhite; // "WmfBG"
    bool secondMonitor = false;             // "UseMon2"
    bool showDate = true;                   // "ShowDateFS"
    bool textOnFullScreen = true;           // "TextOnFullScreen"
    bool showKeywords = true;               // "ExifShowKeywords"
    bool showAuthor = true;                 // "ShowAuthorFS"
    int albumRule = 0;                      // "ShowSubAlb": 0 own pictures, 1 also in all sub-albums, 2 all
    int exifHint = 1;                       // "ShowExif": 0 minimal, 1 selection, 2 complete
    bool displayCaption = true;             // "ShowExifOnDispTab", as the display has it
    QString soundBaseFolder;                // "SndBaseDir"
};

// The options dialog without its window: which key each control shows, when it is read, and
// what a change does. Every change is written to the settings file at once and takes effect
// through the host; there is nothing to apply or undo afterwards.
class TOptionsModel {
public:
    static constexpr int kMinSlideInterval = 1;
    static constexpr int kMaxSlideInterval = 200;
    static constexpr int kSlideIntervalStep = 5;

    TOptionsModel(TOptionsHost& host, TFileTypeRegistry& fileTypes);

    const TOptionValues& Values() const { return FValues; }

    // -- loading
    // When the dialog is made: interval, album rule, hint level, second monitor, both
    // colours and the display's caption setting; a full-screen window takes its slow zoom.
    void LoadAtCreation();
    // Whenever the page "Dia-Show/Vollbild" is shown: the sound folder and the four
    // full-screen texts.
    void LoadSlideShowPage();

    // -- changes
    void SetSlideInterval(int tenths); // outside 1 to 200 changes nothing
    void SetFullBackground(TColor color);
    void SetTransparentBackground(TColor color);
    void SetSecondMonitor(bool on);
    void SetShowDate(bool on);
    void SetTextOnFullScreen(bool on);
    void SetShowKeywords(bool on);
    void SetShowAuthor(bool on);
    void SetAlbumRule(int rule); // 0 to 2
    void SetExifHint(int level); // 0 to 2
    void SetDisplayCaption(bool on);
    void SetSoundBaseFolder(const QString& folder);
    // Asks for the sound folder ("Basisordner für Hintergrundsound") through the dialog
    // service, starting at the current one; false when cancelled.
    bool ChooseSoundBaseFolder();

    // -- background sound
    QStringList SoundTitles() const;
    void PlaySoundTitle(int index);

    // -- file types: the extensions of the page "Dateitypen" (".jpg" …) and whether the program
    // opens each by default, read from the desktop whenever the page is shown.
    static const QStringList& FileExtensions();
    QList<bool> LoadFileTypes();
    // Registers or unregisters the program for the extension at `index`; a refusal of the
    // desktop is passed over, the states read afterwards show what holds.
    void SetFileType(int index, bool registered);

private:
    TOptionsHost& FHost;
    TFileTypeRegistry& FFileTypes;
    TOptionValues FValues;
};

} // namespace lumo
