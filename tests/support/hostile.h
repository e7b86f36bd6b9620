// Entries that are no ordinary file (named pipes, endless devices, links to nothing, files too
// large or still growing), and guards that turn a hang or a runaway read into a failed test.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace kovima::test {

enum class Hostile {
    NamedPipe,    // a FIFO nobody writes to: opening it for reading blocks for ever
    Device,       // a link to /dev/zero: endless
    Folder,       // a folder with the file's name
    DanglingLink, // a link to nothing
    LinkLoop,     // a link to itself
    TooLarge,     // a regular file one byte over the bound
    Growing,      // a regular file past the bound that a writer thread keeps appending to
    Removed       // no entry at all any more
};

const std::vector<Hostile>& everyHostile();
// A name usable in a test's name ("NamedPipe").
std::string hostileName(Hostile kind);
// Test names and messages show the kind's name.
inline void PrintTo(Hostile kind, std::ostream* os) {
    *os << hostileName(kind);
}
// True for the entries that are there but are no regular file.
bool isNoFile(Hostile kind);

// The words the error box begins with for an entry of `kind` that could not be read or written.
QString failureWords(Hostile kind);

// Runs `act`, which makes the program meet an entry, and checks that the process's peak memory
// grew by no more than `bound`, the most read of that kind of file, and what windows, fonts and
// the sanitiser take besides.
void expectMemoryWithin(qint64 bound, const std::function<void()>& act);

// Checks that `boxes` holds one error box, for an entry of `kind`, naming `naming`.
void expectOneErrorBox(const QStringList& boxes, Hostile kind, const QString& naming);

// Puts an entry of `kind` at `path` (an absolute path), in place of whatever is there. A file too
// large or growing begins with `start` and is sparse beyond it; it is past `bound` before the
// constructor returns, and a growing one keeps growing until the object is destroyed.
class HostileEntry {
  public:
    HostileEntry(Hostile kind, const QString& path, qint64 bound, const QByteArray& start = {});
    ~HostileEntry();
    HostileEntry(const HostileEntry&) = delete;
    HostileEntry& operator=(const HostileEntry&) = delete;

    // True while the entry is still the one made here: nothing replaced, removed or wrote it.
    bool untouched() const;

  private:
    void grow(qint64 bound, const QByteArray& start);

    Hostile m_kind;
    QString m_path;
    qint64 m_size = 0;
    unsigned long m_inode = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_writer;
};

// Ends the test process with a message when it is still alive after `limit`: a read that blocks
// for ever fails the test at once instead of holding it until the suite's time limit.
class HangGuard {
  public:
    HangGuard(std::string what, std::chrono::seconds limit);
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

  private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_disarmed = false;
    std::thread m_watch;
};

// The growth of the process's peak resident memory since construction (the kernel's high-water
// mark is reset first), so a read that swallows an endless file shows even when it is freed.
class PeakMemory {
  public:
    PeakMemory();
    qint64 growth() const;

  private:
    qint64 m_start = 0;
};

// A place of a program that reads or writes a file, as a row of a test table: its name, the bound
// of its kind of file, and the case, run with the test's fixture.
template <class Fixture> struct Place {
    const char* name;
    qint64 bound;
    std::function<void(Fixture&)> run;
};

template <class Fixture> void PrintTo(const Place<Fixture>& place, std::ostream* os) {
    *os << place.name;
}

// A fixture for a table of places against hostile entries. `Base` holds the working `folder`.
template <class Base, class Fixture>
class HostileTable : public Base,
                     public ::testing::WithParamInterface<std::tuple<Place<Fixture>, Hostile>> {
  public:
    using Param = std::tuple<Place<Fixture>, Hostile>;
    // "TopicChoice_NamedPipe"
    static std::string caseName(const ::testing::TestParamInfo<Param>& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               hostileName(std::get<1>(info.param));
    }

  protected:
    const Place<Fixture>& place() const { return std::get<0>(this->GetParam()); }
    Hostile kind() const { return std::get<1>(this->GetParam()); }
    // Puts the hostile entry at `relative`; a large or growing file begins with `start`.
    void makeHostile(const QString& relative, const QByteArray& start = {}) {
        entry = std::make_unique<HostileEntry>(
            kind(), this->folder.path() + QLatin1Char('/') + relative, place().bound, start);
    }
    // Runs what makes the program meet the entry, and checks the memory it took.
    void reading(const std::function<void()>& act) { expectMemoryWithin(place().bound, act); }
    // Runs the place's case under a guard that fails the test at once should it block.
    void runPlace(Fixture& self) {
        HangGuard guard(std::string(place().name) + "/" + hostileName(kind()),
                        std::chrono::seconds(60));
        place().run(self);
    }

    std::unique_ptr<HostileEntry> entry;
};

} // namespace kovima::test
