#pragma once

#include "view/SoundPlayer.h"

#include <QObject>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace lumo {

// The background sound's player on the platform's media framework (GStreamer on Linux): mp3,
// wav and whatever else its plug-ins decode. Until a title is played it holds nothing.
class TMediaSoundPlayer : public QObject, public TSoundPlayer {
    Q_OBJECT
public:
    explicit TMediaSoundPlayer(QObject* parent = nullptr);
    ~TMediaSoundPlayer() override;

    bool Available() const override;
    void Play(const QString& path) override;
    void PlayAgain() override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    void Close() override;
    TPlayerMode Mode() const override;
    qint64 Position() const override;
    qint64 Length() const override;

private:
    // The media framework is loaded with the first title, not at the program's start.
    QMediaPlayer& Player();

    std::unique_ptr<QMediaPlayer> FPlayer;
    QAudioOutput* FOutput = nullptr;
    QString FFile;
};

} // namespace lumo
