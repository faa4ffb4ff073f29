#pragma once

#include "view/SoundPlayer.h"

#include <QStringList>

namespace lumo::test {

// A player without a sound device: it records what it was told and plays for as long as the
// test says.
class TFakeSoundPlayer : public TSoundPlayer {
public:
    bool available = true;
    TPlayerMode mode = TPlayerMode::NotReady;
    qint64 position = 0, length = 0;
    QString file;
    QStringList calls; // "play <file>", "again", "pause", "resume", "stop", "close"

    bool Available() const override { return available; }
    void Play(const QString& path) override {
        file = path;
        calls << QStringLiteral("play ") + path;
        mode = TPlayerMode::Playing;
        position = 0;
        length = 1000;
    }
    void PlayAgain() override {
        calls << QStringLiteral("again");
        mode = TPlayerMode::Playing;
    }
    void Pause() override {
        calls << QStringLiteral("pause");
        mode = TPlayerMode::Paused;
    }
    void Resume() override {
        calls << QStringLiteral("resume");
        mode = TPlayerMode::Playing;
    }
    void Stop() override {
        calls << QStringLiteral("stop");
        mode = TPlayerMode::Stopped;
    }
    void Close() override {
        calls << QStringLiteral("close");
        mode = TPlayerMode::NotReady;
    }
    TPlayerMode Mode() const override { return mode; }
    qint64 Position() const override { return position; }
    qint64 Length() const override { return length; }
};

} // namespace lumo::test
