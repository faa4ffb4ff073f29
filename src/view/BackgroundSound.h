#pragma once

#include "view/SoundList.h"
#include "view/SoundPlayer.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

namespace lumo {

// The music behind a slide show: titles chosen from the sound list, played one after the
// other through the player, a 400 ms timer that notices the end of a title and starts the
// next. Without sound on this system it says so once and the show goes on silently.
class TBackgroundSound : public QObject {
    Q_OBJECT
public:
    static constexpr int kContinueMs = 400;

    explicit TBackgroundSound(std::unique_ptr<TSoundPlayer> player, QObject* parent = nullptr);
    ~TBackgroundSound() override;

    TSoundList& SoundList() { return FSoundList; }
    TSoundPlayer& Player() { return *FPlayer; }
    QTimer& TimerMusicContinue() { return FTimerMusicContinue; }
    // How the one message about missing sound is given (German text).
    void SetNotice(std::function<void(const QString&)> notice) { FNotice = std::move(notice); }

    // Plays the next title (one on with `increment`) when one names a file; otherwise stops
    // and closes a playing player.
    void NextSong(bool increment);
    // Every 400 ms while the timer runs: a title played to its end is followed by the next.
    void TimerMusicContinueTimer();

    // A show starts: a playing player is stopped and closed, the list starts at its first
    // title and that title plays.
    void StartShow();
    // A show pauses (the title pauses) and resumes (a paused title goes on).
    void PauseShow();
    void ResumeShow();
    // A show ends: the music timer stops, a playing or paused title stops and the player closes.
    void StopShow();

    // The options' list: each title as its marker ("L" local, "G" global), a blank and the
    // file name without its folder.
    QStringList Titles() const;
    // A double click on title `index`: it plays at once; the next title follows only while a
    // slide show runs (`showRunning`). A title without a file replays the player's file.
    void PlayTitle(int index, bool showRunning);

    // The base folder of the list files' ":" entries changed: the global list is read again.
    void SetSoundBaseDir(const QString& folder, const QString& albumFolder);
    // The album folder (changed): its "bgsound.txt" is the global list.
    void SetAlbumFolder(const QString& albumFolder);
    // A folder was loaded: its "bgsound.txt", else its own sound files, is the local list.
    void FolderLoaded(const QString& folder);

private:
    bool SayIfSilent();
    void StopAndClose();

    TSoundList FSoundList;
    std::unique_ptr<TSoundPlayer> FPlayer;
    QTimer FTimerMusicContinue;
    std::function<void(const QString&)> FNotice;
    bool FSilenceSaid = false;
};

} // namespace lumo
