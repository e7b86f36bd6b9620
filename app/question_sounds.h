// The sounds of the question on show in the main window's time: when they start and stop, the
// speaker's fact in the study, a sound problem told for a while, and the automatic advance that
// waits for them. Widget-free: the window tells it what it drew and what the learner asked for.
#pragma once

#include "presentation/sound_cue.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

namespace kovima {

class Study;

class QuestionSounds : public QObject {
  public:
    // `advance` is the automatic advance's timer: stopped while sounds play, its period started
    // once they end. The player is made as SoundCue makes it.
    QuestionSounds(Study& study, QTimer& advance, SoundCue::PlayerMaker makePlayer,
                   QString mediaFolder);

    // A question has been drawn with these sounds: they start once it is on screen (the answer's
    // after them in Learning), the speaker shows, and the automatic advance waits for them.
    void questionShown(const QStringList& question, const QStringList& answer);
    // Keeps the question's sounds for the speaker and the replay key without playing them now
    // (a question shown from the search).
    void hold();
    // The answer has been revealed: its sounds start.
    void answerRevealed();
    // The sounds of the question (or of the revealed answer) again, from the speaker or its key.
    void replay();
    // Stops what plays at once and hides the speaker.
    void stop();
    // The learner stayed (a Close answered with Cancel): the question still on show keeps its
    // sounds for the speaker and the replay key, silent.
    void keepAfterStop();
    // The automatic advance's period starts, unless it waits for sounds (or runs already).
    void resumeAutoAdvance();
    // A session started: a sound problem is told again once.
    void newSession() { m_cue.newSession(); }
    // Tells a missing sound output at once.
    void checkOutput() { m_cue.checkOutput(); }
    bool playing() const { return m_cue.playing(); }

  private:
    Study& m_study;
    QTimer& m_advance;
    SoundCue m_cue;
    QStringList m_question, m_answer; // the sounds of the question last drawn
    unsigned m_serial = 0;  // counts cues, so a start queued for a question left is dropped
    bool m_pending = false; // a start is queued
    QTimer m_problemShown;  // clears the sound problem again
};

} // namespace kovima
