// Side effects that tests replace: sleeping, random draws, launching programs, error boxes, sound.
#include "base/seams.h"

#include "base/sound_output.h"

#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <random>

namespace kovima::seams {
namespace {

std::function<void(int)> g_sleep;
std::function<LaunchResult(const QString&, LaunchKind)> g_launcher;
std::function<void(const QString&)> g_errorBox;
std::function<void(const QString&)> g_programErrorBox;
std::function<void(const QString&)> g_notice;
std::function<void(const QString&)> g_programNotice;
std::function<QDateTime()> g_clock;
std::function<std::unique_ptr<SoundPlayer>()> g_soundPlayerMaker;
std::function<std::unique_ptr<SoundPlayer>()> g_programSoundPlayerMaker;
std::mt19937& generator() {
    static std::mt19937 gen(5489u);
    return gen;
}
unsigned g_fixedSeed = 0;

// Beyond this the desktop's opener has started a program, whose own end is not observed.
constexpr int OpenerVerdictMs = 5000;

// xdg-open's exit codes, in the words of its manual.
QString openerReason(int code) {
    switch (code) {
    case 1:
        return QStringLiteral("Error in command line syntax.");
    case 2:
        return QStringLiteral("The file does not exist.");
    case 3:
        return QStringLiteral("No program is set up to open it (a required tool could not be "
                              "found).");
    case 4:
        return QStringLiteral("The action failed.");
    default:
        return QStringLiteral("It ended with code %1.").arg(code);
    }
}

// Opens a file or link with the desktop's opener. The opener refuses at once when no program
// is set up for the file or link, so its exit code is watched for a few seconds and a refusal
// shown then. Its output goes nowhere: a program it starts shares it, and must not be left
// writing into a pipe that closes with Kovima. An opener still running when Kovima ends (a
// plain desktop runs the program in the foreground) is left running.
LaunchResult openWithDesktop(const QUrl& url) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (QDesktopServices::openUrl(url))
            return {};
        return {false, QStringLiteral("No application is associated with this file or link:\n%1")
                           .arg(url.toDisplayString())};
    }
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString();
    auto* process = new QProcess; // deleted when the opener ends, see above
    process->setProgram(opener);
    process->setArguments({target});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    QObject::connect(process, &QProcess::finished, process,
                     [process, clock, target](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status == QProcess::NormalExit && code != 0 &&
                             clock.elapsed() <= OpenerVerdictMs)
                             showErrorBox(QStringLiteral("Could not open %1\n\nxdg-open: %2")
                                              .arg(target, openerReason(code)));
                     });
    process->start();
    if (!process->waitForStarted()) {
        const QString error = process->errorString();
        delete process;
        return {false, error};
    }
    return {};
}

LaunchResult realLaunch(const QString& target, LaunchKind kind) {
    if (kind == LaunchKind::Program) {
        const QFileInfo info(target);
        if (info.isExecutable()) {
            QProcess process;
            process.setProgram(info.absoluteFilePath());
            process.setWorkingDirectory(QDir::currentPath());
            if (process.startDetached())
                return {};
            return {false, process.errorString()};
        }
    }
    const QUrl url = kind == LaunchKind::Url
                         ? QUrl(target, QUrl::StrictMode)
                         : QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    if (!url.isValid())
        return {false, QStringLiteral("The address is not valid.")};
    return openWithDesktop(url);
}

} // namespace

void sleepMs(int ms) {
    if (g_sleep)
        g_sleep(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}
void setSleep(std::function<void(int)> sleeper) {
    g_sleep = std::move(sleeper);
}

int randomInt(int n) {
    if (n <= 1)
        return 1;
    std::uniform_int_distribution<int> dist(1, n);
    return dist(generator());
}

void seedRandomFromClock() {
    generator().seed(g_fixedSeed != 0 ? g_fixedSeed
                                      : static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch()));
}

void setFixedSeed(unsigned seed) {
    g_fixedSeed = seed;
    generator().seed(seed != 0 ? seed : 5489u);
}

LaunchResult launch(const QString& target, LaunchKind kind) {
    return g_launcher ? g_launcher(target, kind) : realLaunch(target, kind);
}
void setLauncher(std::function<LaunchResult(const QString&, LaunchKind)> launcher) {
    g_launcher = std::move(launcher);
}

void showErrorBox(const QString& text) {
    if (g_errorBox) {
        g_errorBox(text);
        return;
    }
    if (g_programErrorBox)
        g_programErrorBox(text);
    else
        qCritical().noquote() << text;
}
void setErrorBox(std::function<void(const QString&)> box) {
    g_errorBox = std::move(box);
}
void setProgramErrorBox(std::function<void(const QString&)> box) {
    g_programErrorBox = std::move(box);
}

void showNotice(const QString& text) {
    if (g_notice)
        g_notice(text);
    else if (g_programNotice)
        g_programNotice(text);
    else
        qWarning().noquote() << text;
}
void setNotice(std::function<void(const QString&)> notice) {
    g_notice = std::move(notice);
}
void setProgramNotice(std::function<void(const QString&)> notice) {
    g_programNotice = std::move(notice);
}

QDateTime now() {
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}
void setClock(std::function<QDateTime()> clock) {
    g_clock = std::move(clock);
}

std::unique_ptr<SoundPlayer> makeSoundPlayer() {
    if (g_soundPlayerMaker)
        return g_soundPlayerMaker();
    return g_programSoundPlayerMaker ? g_programSoundPlayerMaker() : nullptr;
}

void setSoundPlayerMaker(std::function<std::unique_ptr<SoundPlayer>()> maker) {
    g_soundPlayerMaker = std::move(maker);
}

void setProgramSoundPlayerMaker(std::function<std::unique_ptr<SoundPlayer>()> maker) {
    g_programSoundPlayerMaker = std::move(maker);
}

void resetAll() {
    g_notice = {};
    g_soundPlayerMaker = {};
    g_sleep = {};
    g_clock = {};
    g_launcher = {};
    g_errorBox = {};
    g_fixedSeed = 0;
}

} // namespace kovima::seams
