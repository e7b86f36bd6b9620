// Playing a sound file with QMediaPlayer, its end and its failures reported once per play.
#include "presentation/player/sound_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace kovima {

namespace {
constexpr int StartGuardMs = 5000;
constexpr int HeardPollMs = 5;
} // namespace

QtSoundPlayer::QtSoundPlayer(QObject* parent)
    : QObject(parent), m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this)) {
    m_player->setAudioOutput(m_output);
    m_startGuard.setSingleShot(true);
    m_startGuard.setInterval(StartGuardMs);
    connect(&m_startGuard, &QTimer::timeout, this,
            [this] { report(QStringLiteral("the sound did not start")); });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia)
                    report({});
                else if (status == QMediaPlayer::InvalidMedia)
                    report(QStringLiteral("cannot be played"));
            });
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& text) {
                report(text.isEmpty() ? QStringLiteral("cannot be played") : text);
            });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) { noteHeard(ms); });
    m_heardPoll.setInterval(HeardPollMs);
    connect(&m_heardPoll, &QTimer::timeout, this, [this] { noteHeard(m_player->position()); });
}

void QtSoundPlayer::noteHeard(qint64 positionMs) {
    if (!m_active || m_heard || positionMs <= 0)
        return;
    m_heard = true;
    m_startGuard.stop();
    m_heardPoll.stop();
    emit heard();
}

QtSoundPlayer::~QtSoundPlayer() {
    m_active = false;
    m_player->stop();
}

bool QtSoundPlayer::outputAvailable() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

QString QtSoundPlayer::outputProblem() const {
    // Without a sound server Qt offers no output at all, and a sound "plays" to nowhere.
    return outputAvailable() ? QString() : QStringLiteral("no sound output (no sound server)");
}

void QtSoundPlayer::play(const QString& path) {
    ++m_play;
    m_active = true;
    m_heard = false;
    // The file is loaded afresh each time, even the one played last, on a pipeline taken down
    // first: set again, a source would be ignored and go on where it was paused; played again from
    // its end, a file may stall after its first moments and never end; and a pipeline paused
    // part-way (a stop()) and given another file may end that file at once, unheard.
    m_player->stop();
    m_player->setSource(QUrl());
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
    m_startGuard.start();
    m_heardPoll.start();
}

void QtSoundPlayer::stop() {
    ++m_play;
    m_active = false;
    m_startGuard.stop();
    m_heardPoll.stop();
    // Pausing silences at once without taking the pipeline down, which would hold up the window
    // drawing the next question; the next play() replaces the source.
    m_player->pause();
}

void QtSoundPlayer::report(const QString& failure) {
    if (!m_active)
        return;
    m_active = false;
    m_startGuard.stop();
    m_heardPoll.stop();
    // Told after the player's own signal has returned: the listener may start the next sound.
    const unsigned play = m_play;
    QMetaObject::invokeMethod(
        this,
        [this, play, failure] {
            if (play == m_play && ended)
                ended(failure);
        },
        Qt::QueuedConnection);
}

} // namespace kovima
