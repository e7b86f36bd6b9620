// The seam between the sounds of a question and the machine's sound: what plays a sound file.
#pragma once

#include <QString>
#include <functional>

namespace kovima {

// What plays a sound file. The real one is Qt Multimedia's (presentation/player/sound_player.h);
// tests and a machine without sound use others. A player plays one file at a time and calls
// `ended` once for each play() that was not stopped: with an empty text when the sound reached
// its end, with the reason when it could not be played.
class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& path) = 0;
    // Stops at once; no `ended` follows for the sound stopped.
    virtual void stop() = 0;
    // Why nothing can be heard (no sound server, no output device), in a few words; empty when
    // sounds can be played.
    virtual QString outputProblem() const { return {}; }
    std::function<void(const QString& failure)> ended;
};

} // namespace kovima
