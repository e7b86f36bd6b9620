// Side effects that tests replace: sleeping, random draws, launching programs, error boxes.
#include "app/seams.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QThread>
#include <QUrl>
#include <random>

namespace kovima::seams {
namespace {

// Routes sleeping, launching, error boxes and random draws through free functions whose effect can
// be swapped at run time. Each of the three hooks here starts empty, and an empty hook means the
// real action runs. Random numbers have no hook; they come from one shared generator that a fixed
// seed makes repeatable. Nothing here is locked.
std::function<void(int)> g_sleep;
std::function<LaunchResult(const QString&, LaunchKind)> g_launcher;
std::function<void(const QString&)> g_errorBox;
std::mt19937& generator() {
    static std::mt19937 gen(5489u);
    return gen;
}
// Zero means no fixed seed, so seedRandomFromClock then uses the clock.
unsigned g_fixedSeed = 0;

// A Program target that is not an executable file falls through and is opened as a local file by
// the desktop. One that is executable but fails to start returns its error without that second
// try.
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
    const QUrl url = kind == LaunchKind::Url ? QUrl(target, QUrl::StrictMode)
                                             : QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    if (!url.isValid())
        return {false, QStringLiteral("The address is not valid.")};
    if (QDesktopServices::openUrl(url))
        return {};
    return {false, QStringLiteral("No application is associated with this file or link:\n%1")
                       .arg(url.toDisplayString())};
}

} // namespace

void sleepMs(int ms) {
    if (g_sleep)
        g_sleep(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}
void setSleep(std::function<void(int)> sleeper) { g_sleep = std::move(sleeper); }

// Draws from 1 to n, both included. For n of 1 or less it returns 1 without advancing the
// generator.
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

// Takes effect at once and also binds later clock seedings: after setFixedSeed(7), each
// seedRandomFromClock restarts the same sequence. Passing 0 restores the generator's starting seed
// and frees the clock again.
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
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Kovima"), text);
}
void setErrorBox(std::function<void(const QString&)> box) { g_errorBox = std::move(box); }

// Drops the hooks and the fixed seed, but the generator keeps its current position until it is
// next seeded.
void resetAll() {
    g_sleep = {};
    g_launcher = {};
    g_errorBox = {};
    g_fixedSeed = 0;
}

} // namespace kovima::seams
