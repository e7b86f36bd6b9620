// The sounds of the question on show: what plays when, one after another, behind a player seam.
#pragma once

#include "base/sound_output.h"
#include "presentation/sound_marks.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kovima {

// Told what the window does (a question shown, its answer revealed, a replay, a stop), it plays
// the sounds named in the texts and the media line, in order, each after the one before.
class SoundCue {
  public:
    using PlayerMaker = std::function<std::unique_ptr<SoundPlayer>()>;
    // The player is made when the first sound is to play (a topic without sounds never makes
    // one); a maker that is empty or gives none means no sound at all. `mediaFolder` is where
    // names are resolved.
    SoundCue(PlayerMaker makePlayer, QString mediaFolder);

    // A question is on show: what played stops, and the question's sounds start (then the
    // answer's, when the answer is on show with it, as in Learning); with OnReplay they wait for
    // replay().
    enum class Start { Now, OnReplay };
    void questionShown(const QStringList& questionSounds, const QStringList& answerSounds,
                       bool answerShownToo, Start when = Start::Now);
    // The answer was revealed: what plays stops and the answer's sounds start.
    void answerRevealed();
    // The sounds of the last step (the question, or the answer once revealed) again from the start.
    void replay();
    // Stops at once and forgets the question (moving on, Stop, Close, the end screen).
    void stop();
    // The next problem is told again (a new study session).
    void newSession() { m_problemTold = false; }
    // Tells at once when the player can make no sound (no sound server), rather than at the first
    // sound, which would be silent. Makes the player; without one (none asked for) says nothing.
    void checkOutput();

    bool playing() const { return m_at < m_queue.size(); }
    // True when the question on show has sounds to replay.
    bool hasSounds() const { return !m_step.isEmpty(); }

    // Called when the queue has run out after sounds played (not after stop()).
    std::function<void()> finished;
    // Called with the first problem of a session (a missing file, a failed play); later ones are
    // skipped in silence.
    std::function<void(const QString&)> problem;

  private:
    void start(const QStringList& names);
    void playNext();
    void onEnded(const QString& failure);
    void tell(const QString& text);
    SoundPlayer* player();

    PlayerMaker m_makePlayer;
    std::unique_ptr<SoundPlayer> m_player;
    QString m_mediaFolder;
    QStringList m_answer;
    QStringList m_step;  // the names of the last step, for replay
    QStringList m_queue; // what plays now, in order
    qsizetype m_at = 0;  // the entry of m_queue playing
    bool m_problemTold = false;
};

// The sounds a question row names: the marks of its text, then (for the question) the media
// line when it names a sound.
QStringList questionSoundsOf(const QString& questionText, const QString& media);
QStringList answerSoundsOf(const QString& answerText);

} // namespace kovima
