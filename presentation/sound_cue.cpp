// The question's sound queue: start, replay and stop, each sound checked before it plays.
#include "presentation/sound_cue.h"

#include "content/topic_file.h"

#include <utility>

namespace kovima {

// Plays a list of names one at a time, with m_at as the record of progress: playing() holds while
// it is below the size of m_queue. start() fills the queue, and playNext() hands the first
// playable file to the player and returns. The player's ended callback leads through onEnded()
// back to playNext(), until the queue runs out and finished is called. m_step keeps the names for
// replay(), m_answer those for answerRevealed().
SoundCue::SoundCue(PlayerMaker makePlayer, QString mediaFolder)
    : m_makePlayer(std::move(makePlayer)), m_mediaFolder(std::move(mediaFolder)) {}

SoundPlayer* SoundCue::player() {
    if (!m_player && m_makePlayer) {
        // The maker is emptied before it runs, so it is called at most once, even when it gives no
        // player.
        m_player = std::exchange(m_makePlayer, {})();
        if (m_player)
            m_player->ended = [this](const QString& failure) { onEnded(failure); };
    }
    return m_player.get();
}

void SoundCue::checkOutput() {
    if (SoundPlayer* p = player()) {
        if (const QString problem = p->outputProblem(); !problem.isEmpty())
            tell(problem);
    }
}

void SoundCue::questionShown(const QStringList& questionSounds, const QStringList& answerSounds,
                             bool answerShownToo, Start when) {
    const QStringList step = answerShownToo ? questionSounds + answerSounds : questionSounds;
    if (when == Start::OnReplay) {
        stop();
        m_step = step;
    } else {
        start(step);
    }
    // Set after the branches, because stop() clears m_answer.
    m_answer = answerSounds;
}

void SoundCue::answerRevealed() {
    start(m_answer);
}

void SoundCue::replay() {
    start(m_step);
}

void SoundCue::stop() {
    // Read first, since the clearing below makes playing() false.
    const bool wasPlaying = playing();
    m_queue.clear();
    m_step.clear();
    m_answer.clear();
    m_at = 0;
    if (wasPlaying && m_player)
        m_player->stop();
}

void SoundCue::start(const QStringList& names) {
    if (playing() && m_player)
        m_player->stop();
    // From replay(), `names` is m_step itself, so m_step must not be cleared before this copy.
    m_step = names;
    m_queue = names;
    m_at = 0;
    if (m_queue.isEmpty())
        return;
    --m_at; // playNext() moves on to the first
    playNext();
}

void SoundCue::playNext() {
    // Files that cannot be played are told and passed over; the loop ends at a playable one.
    while (++m_at < m_queue.size()) {
        const SoundFile file = resolveSoundFile(m_mediaFolder, m_queue[m_at]);
        if (!file.ok()) {
            tell(soundProblemText(file));
            continue;
        }
        // Asked for only once a file has passed its check, so a queue of missing files makes no
        // player.
        if (!player()) {
            tell(QStringLiteral("no sound output"));
            continue;
        }
        // Nothing would be heard, and a sound played to nowhere may never end.
        if (const QString problem = m_player->outputProblem(); !problem.isEmpty()) {
            tell(problem);
            continue;
        }
        m_player->play(file.path);
        return;
    }
    if (finished)
        finished();
}

void SoundCue::onEnded(const QString& failure) {
    if (!playing())
        return;
    // m_at still points at the sound that failed; playNext() moves it on.
    if (!failure.isEmpty())
        tell(failure + QStringLiteral(": ") + m_queue[m_at]);
    playNext();
}

void SoundCue::tell(const QString& text) {
    if (m_problemTold)
        return;
    m_problemTold = true;
    if (problem)
        problem(text);
}

QStringList questionSoundsOf(const QString& questionText, const QString& media) {
    QStringList names = soundMarksIn(questionText);
    if (mediaKindOf(media) == MediaKind::Sound)
        names << media;
    return names;
}

QStringList answerSoundsOf(const QString& answerText) {
    return soundMarksIn(answerText);
}

} // namespace kovima
