#pragma once

#include <QString>
#include <QtGlobal>

namespace lumo {

// What the media player is doing, as the background sound asks it.
enum class TPlayerMode { NotReady, Stopped, Playing, Recording, Seeking, Paused, Open };

// The media player behind the background sound: one sound file at a time. Failures while a
// file is opened or played are not reported; the player then simply does not play.
class TSoundPlayer {
public:
    virtual ~TSoundPlayer();

    // Whether sound can be played at all on this system (an audio back-end and an output).
    virtual bool Available() const = 0;
    // Takes the file, opens it and starts playing (the device chosen by the file's type).
    virtual void Play(const QString& path) = 0;
    // Opens the file it had and plays it again.
    virtual void PlayAgain() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    // Lets go of the file; the mode becomes NotReady.
    virtual void Close() = 0;
    virtual TPlayerMode Mode() const = 0;
    // In milliseconds; at the end of a title the position equals the length.
    virtual qint64 Position() const = 0;
    virtual qint64 Length() const = 0;
};

} // namespace lumo
