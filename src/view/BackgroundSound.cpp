#include "view/BackgroundSound.h"

#include "common/FileNames.h"

namespace lumo {

namespace {
const QString kListFile = QStringLiteral("bgsound.txt");
}

TBackgroundSound::TBackgroundSound(std::unique_ptr<TSoundPlayer> player, QObject* parent)
    : QObject(parent), FPlayer(std::move(player)) {
    FTimerMusicContinue.setObjectName(QStringLiteral("TimerMusicContinue"));
    FTimerMusicContinue.setInterval(kContinueMs);
    connect(&FTimerMusicContinue, &QTimer::timeout, this, &TBackgroundSound::TimerMusicContinueTimer);
}

TBackgroundSound::~TBackgroundSound() = default;

bool TBackgroundSound::SayIfSilent() {
    if (FPlayer->Available())
        return false;
    if (!FSilenceSaid) {
        FSilenceSaid = true;
        if (FNotice)
            FNotice(QStringLiteral(
                "Es ist keine Tonausgabe verfügbar.\rDie Dia-Show läuft ohne Hintergrundmusik."));
    }
    return true;
}

void TBackgroundSound::StopAndClose() {
    if (FPlayer->Mode() == TPlayerMode::Playing || FPlayer->Mode() == TPlayerMode::Paused)
        FPlayer->Stop();
    FPlayer->Close();
}

void TBackgroundSound::NextSong(bool increment) {
    const QString path = TSoundList::SoundFilePath(FSoundList.NextSoundFileName(increment));
    if (path.isEmpty()) {
        if (FPlayer->Mode() == TPlayerMode::Playing) {
            FPlayer->Stop();
            FPlayer->Close();
        }
        return;
    }
    if (SayIfSilent())
        return;
    FPlayer->Play(path);
}

void TBackgroundSound::TimerMusicContinueTimer() {
    switch (FPlayer->Mode()) {
    case TPlayerMode::Stopped:
    case TPlayerMode::Playing:
    case TPlayerMode::Paused:
    case TPlayerMode::Open:
        if (FPlayer->Position() == FPlayer->Length())
            NextSong(true);
        break;
    default:
        break;
    }
}

void TBackgroundSound::StartShow() {
    if (FPlayer->Mode() == TPlayerMode::Playing) {
        FPlayer->Stop();
        FPlayer->Close();
    }
    FSoundList.FirstSong();
    NextSong(false);
}

void TBackgroundSound::PauseShow() {
    if (FPlayer->Mode() == TPlayerMode::Playing)
        FPlayer->Pause();
}

void TBackgroundSound::ResumeShow() {
    if (FPlayer->Mode() == TPlayerMode::Paused)
        FPlayer->Resume();
}

void TBackgroundSound::StopShow() {
    FTimerMusicContinue.stop();
    const TPlayerMode mode = FPlayer->Mode();
    if (mode == TPlayerMode::Playing || mode == TPlayerMode::Paused) {
        FPlayer->Stop();
        if (FPlayer->Mode() != TPlayerMode::NotReady)
            FPlayer->Close();
    }
}

QStringList TBackgroundSound::Titles() const {
    QStringList titles;
    for (int i = 0; i < FSoundList.Count(); ++i) {
        const QString marked = FSoundList.getFileNames(i, true);
        titles << marked.right(1) + u' ' + ExtractFileName(marked.chopped(1));
    }
    return titles;
}

void TBackgroundSound::PlayTitle(int index, bool showRunning) {
    FTimerMusicContinue.stop();
    FSoundList.setSongNr(index);
    if (FPlayer->Mode() == TPlayerMode::Playing) {
        FPlayer->Stop();
        FPlayer->Close();
    }
    if (!SayIfSilent()) {
        const QString path = TSoundList::SoundFilePath(FSoundList.getFileNames(index, false));
        if (path.isEmpty())
            FPlayer->PlayAgain();
        else
            FPlayer->Play(path);
    }
    if (showRunning)
        FTimerMusicContinue.start();
}

void TBackgroundSound::SetSoundBaseDir(const QString& folder, const QString& albumFolder) {
    FSoundList.SetSoundBaseDir(folder);
    SetAlbumFolder(albumFolder);
}

void TBackgroundSound::SetAlbumFolder(const QString& albumFolder) {
    if (!albumFolder.isEmpty())
        FSoundList.SetFileNameGlobal(IncludeTrailingSeparator(albumFolder) + kListFile);
}

void TBackgroundSound::FolderLoaded(const QString& folder) {
    if (!folder.isEmpty())
        FSoundList.setFileNameLocal(IncludeTrailingSeparator(folder) + kListFile);
}

} // namespace lumo
