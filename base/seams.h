// Side effects that tests replace: sleeping, random draws, launching programs, error boxes, sound.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace kovima {
class SoundPlayer;
}

namespace kovima::seams {

// Blocks the user-interface thread (splash dots, quotation pauses).
void sleepMs(int ms);
void setSleep(std::function<void(int ms)> sleeper); // empty restores the real sleep

// Uniform draw from 1 to n (n >= 1) from the program's one generator.
int randomInt(int n);
// Seeds the generator from the clock (start-up and each quotation window opening).
void seedRandomFromClock();
// Tests: a fixed seed, used instead of the clock from now on (0 restores the clock).
void setFixedSeed(unsigned seed);

// What is launched and how.
enum class LaunchKind {
    Program, // the companion editor: started detached when executable, else opened like a file
    File,    // a file opened with the desktop's default handler
    Url      // a web or mailto link
};
struct LaunchResult {
    bool ok = true;
    QString error; // the system's message when refused
};
LaunchResult launch(const QString& target, LaunchKind kind);
void setLauncher(std::function<LaunchResult(const QString& target, LaunchKind kind)> launcher);

// The plain error box used for unexpected I/O errors and refused launches: the box a test set,
// else the program's own, else (a program without windows) a line on the error output.
void showErrorBox(const QString& text);
void setErrorBox(std::function<void(const QString& text)> box);
// The program's own box, installed once by a program with windows (installMessageErrorBox);
// resetAll keeps it.
void setProgramErrorBox(std::function<void(const QString& text)> box);
// A notice that stands beside the window without taking its keys (a failure told in the middle of
// a session, whose next key press belongs to the session): the test's, else the program's own,
// else a line on the error output.
void showNotice(const QString& text);
void setNotice(std::function<void(const QString& text)> notice);
void setProgramNotice(std::function<void(const QString& text)> notice);

// The wall clock in local time (results lines); tests set their own.
QDateTime now();
void setClock(std::function<QDateTime()> clock);

// The player of the main window's sounds: the one a test set, else the program's own (Qt
// Multimedia, installed by a program with windows), else none (nothing plays).
std::unique_ptr<SoundPlayer> makeSoundPlayer();
void setSoundPlayerMaker(std::function<std::unique_ptr<SoundPlayer>()> maker);
void setProgramSoundPlayerMaker(std::function<std::unique_ptr<SoundPlayer>()> maker);

// Restores every real implementation (tests call it in teardown).
void resetAll();

} // namespace kovima::seams
