/*
 * Wraps QMediaPlayer behind the TSoundPlayer interface. Player() builds the player and its audio
 * output on first use, so Pause, Resume, Stop, Close and the queries do nothing or report NotReady
 * or 0 until Play, PlayAgain or Available has created it. Mode folds the media status and playback
 * state into one TPlayerMode, and Position reports the full length once a title has ended.
 */
#include "view/MediaSoundPlayer.h"

#include "common/QtMessages.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDebug>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace lumo {

TSoundPlayer::~TSoundPlayer() = default;

TMediaSoundPlayer::TMediaSoundPlayer(QObject* parent) : QObject(parent) {}

QMediaPlayer& TMediaSoundPlayer::Player() {
    if (FPlayer)
        return *FPlayer;
    FPlayer = std::make_unique<QMediaPlayer>();
    // The output gets the player as its Qt parent, so it is deleted with the player and is not
    // owned through FOutput.
    FOutput = new QAudioOutput(FPlayer.get());
    FPlayer->setAudioOutput(FOutput);
    // A title that cannot be played is passed over without a word; the log keeps why.
    connect(FPlayer.get(), &QMediaPlayer::errorOccurred, this,
            [](QMediaPlayer::Error, const QString& text) { qCInfo(lcLumo).noquote() << "sound:" << text; });
    return *FPlayer;
}

TMediaSoundPlayer::~TMediaSoundPlayer() = default;

bool TMediaSoundPlayer::Available() const {
    // Even this query creates the player when needed, hence the const_cast. It is true only with a
    // usable backend and at least one audio output device.
    return const_cast<TMediaSoundPlayer*>(this)->Player().isAvailable() &&
           !QMediaDevices::audioOutputs().isEmpty();
}

void TMediaSoundPlayer::Play(const QString& path) {
    FFile = path;
    Player().setSource(QUrl::fromLocalFile(path));
    Player().play();
}

void TMediaSoundPlayer::PlayAgain() {
    if (FFile.isEmpty())
        return;
    // After Close has cleared the source, the remembered file is set again; otherwise the loaded
    // source is played as it is.
    if (Player().source().isEmpty())
        Player().setSource(QUrl::fromLocalFile(FFile));
    Player().play();
}

void TMediaSoundPlayer::Pause() {
    if (FPlayer)
        FPlayer->pause();
}

void TMediaSoundPlayer::Resume() {
    if (FPlayer)
        FPlayer->play();
}

void TMediaSoundPlayer::Stop() {
    if (FPlayer)
        FPlayer->stop();
}

void TMediaSoundPlayer::Close() {
    if (!FPlayer)
        return;
    FPlayer->stop();
    // Clearing the source lets the file go, while FFile keeps its path for PlayAgain.
    FPlayer->setSource(QUrl());
}

TPlayerMode TMediaSoundPlayer::Mode() const {
    if (!FPlayer)
        return TPlayerMode::NotReady;
    switch (FPlayer->mediaStatus()) {
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::LoadingMedia:
        // Still opening: the title has not begun, so it has not ended either.
        return TPlayerMode::NotReady;
    case QMediaPlayer::StalledMedia:
    case QMediaPlayer::BufferingMedia:
        return TPlayerMode::Seeking;
    default:
        break;
    }
    switch (FPlayer->playbackState()) {
    case QMediaPlayer::PlayingState:
        return TPlayerMode::Playing;
    case QMediaPlayer::PausedState:
        return TPlayerMode::Paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    // Stopped with the media loaded reads as Open, ready but not begun; stopped with any other
    // remaining status reads as Stopped.
    return FPlayer->mediaStatus() == QMediaPlayer::LoadedMedia ? TPlayerMode::Open : TPlayerMode::Stopped;
}

qint64 TMediaSoundPlayer::Position() const {
    if (!FPlayer)
        return 0;
    // At the end the framework may already have wound back; the title counts as played out.
    const QMediaPlayer::MediaStatus status = FPlayer->mediaStatus();
    if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
        return Length();
    return FPlayer->position();
}

qint64 TMediaSoundPlayer::Length() const {
    if (!FPlayer)
        return 0;
    // Invalid media reports length 0, so Position of an unplayable title is 0 as well.
    return FPlayer->mediaStatus() == QMediaPlayer::InvalidMedia ? 0 : FPlayer->duration();
}

} // namespace lumo
