// The sound player of the program: Qt Multimedia behind the SoundPlayer seam.
#pragma once

#include "presentation/sound_cue.h"

#include <QObject>
#include <QTimer>

class QMediaPlayer;
class QAudioOutput;

namespace kovima {

class QtSoundPlayer final : public QObject, public SoundPlayer {
    Q_OBJECT
  public:
    explicit QtSoundPlayer(QObject* parent = nullptr);
    ~QtSoundPlayer() override;

    void play(const QString& path) override;
    void stop() override;
    QString outputProblem() const override;

    // False when the system offers no audio output at all.
    static bool outputAvailable();
    // True from play() until the sound is heard or has ended (for measuring the start).
    bool starting() const { return m_active && !m_heard; }

  signals:
    // The sound is being played (its position moved past the start).
    void heard();

  private:
    void report(const QString& failure);
    void noteHeard(qint64 positionMs);

    QMediaPlayer* m_player;
    QAudioOutput* m_output;
    // A sound that has not begun to play within this time is given up (a stuck decoder never
    // holds up the automatic advance).
    QTimer m_startGuard;
    // Qt tells the position only every so often; until the sound is heard it is asked directly,
    // so that the moment it starts is known within a few milliseconds.
    QTimer m_heardPoll;
    bool m_active = false;
    bool m_heard = false;
    unsigned m_play = 0; // counts plays, so a report queued for a stopped one is dropped
};

} // namespace kovima
