// Entries that are no ordinary file, and guards that turn a hang or a runaway read into a failed
// test.
#include "support/hostile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovima::test {
namespace {

// Creates file system entries that make careless reads block or run on, and checks how code copes
// with them. An entry's inode and size are noted with lstat when it is made, and a later check
// compares against them; links are not followed, because the link itself is the entry. A growing
// file has a writer thread that runs until the entry is destroyed. Two further guards watch the
// process: one ends it when its time limit passes, the other measures peak memory through /proc
// around an action.
bool lstatOf(const QString& path, struct stat& st) {
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

void removeEntry(const QString& path) {
    struct stat st {};
    if (!lstatOf(path, st))
        return;
    // lstat reports a link to a folder as a link, so it is unlinked here and the folder it points
    // to keeps its content.
    if (S_ISDIR(st.st_mode))
        QDir(path).removeRecursively();
    else
        ::unlink(QFile::encodeName(path).constData());
}

// Lines that make any topic they end up in corrupt: question marks without answers.
const QByteArray MoreLines = "\r\n[Q\r\nmore\r\n";

qint64 statusKilobytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The colon is part of the match, so a longer field name with the same beginning does not
        // fit. "VmHWM:   12345 kB" gives 12345; a missing field gives 0.
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

const std::vector<Hostile>& everyHostile() {
    static const std::vector<Hostile> all = {
        Hostile::NamedPipe, Hostile::Device,   Hostile::Folder,  Hostile::DanglingLink,
        Hostile::LinkLoop,  Hostile::TooLarge, Hostile::Growing, Hostile::Removed};
    return all;
}

std::string hostileName(Hostile kind) {
    switch (kind) {
    case Hostile::NamedPipe:
        return "NamedPipe";
    case Hostile::Device:
        return "Device";
    case Hostile::Folder:
        return "Folder";
    case Hostile::DanglingLink:
        return "DanglingLink";
    case Hostile::LinkLoop:
        return "LinkLoop";
    case Hostile::TooLarge:
        return "TooLarge";
    case Hostile::Growing:
        return "Growing";
    case Hostile::Removed:
        return "Removed";
    }
    return "Unknown";
}

bool isNoFile(Hostile kind) {
    return kind == Hostile::NamedPipe || kind == Hostile::Device || kind == Hostile::Folder ||
           kind == Hostile::DanglingLink || kind == Hostile::LinkLoop;
}

QString failureWords(Hostile kind) {
    if (isNoFile(kind))
        return QStringLiteral("Not a regular file");
    if (kind == Hostile::Removed)
        return QStringLiteral("No such file or directory");
    // TooLarge and Growing are the kinds left here.
    return QStringLiteral("File too large");
}

void expectMemoryWithin(qint64 bound, const std::function<void()>& act) {
    // 96 MiB on top of the bound: with a bound of 1 MiB, growth up to 97 MiB passes.
    constexpr qint64 Slack = 96LL << 20;
    PeakMemory peak;
    act();
    EXPECT_LE(peak.growth(), bound + Slack)
        << "peak memory grew by " << peak.growth() / 1024 << " KiB";
}

void expectOneErrorBox(const QStringList& boxes, Hostile kind, const QString& naming) {
    // ASSERT_EQ leaves the function on a mismatch, so boxes[0] is not reached with an empty list.
    ASSERT_EQ(boxes.size(), 1) << boxes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(boxes[0].startsWith(failureWords(kind))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(naming)) << boxes[0].toStdString();
}

HostileEntry::HostileEntry(Hostile kind, const QString& path, qint64 bound, const QByteArray& start)
    : m_kind(kind), m_path(path) {
    // mkfifo, symlink and mkdir all fail when the name is taken, so the old entry goes first.
    removeEntry(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    // Stays true for Growing, where grow() reports its own failures, and for Removed, where
    // nothing is made.
    bool made = true;
    switch (kind) {
    case Hostile::NamedPipe:
        made = ::mkfifo(native.constData(), 0644) == 0;
        break;
    case Hostile::Device:
        made = ::symlink("/dev/zero", native.constData()) == 0;
        break;
    case Hostile::Folder:
        made = QDir().mkdir(path);
        break;
    case Hostile::DanglingLink:
        made = ::symlink("nothing-here", native.constData()) == 0;
        break;
    case Hostile::LinkLoop:
        // The target is the bare file name, which is resolved in the link's own folder and so
        // leads back to the link.
        made = ::symlink(QFileInfo(path).fileName().toLocal8Bit().constData(),
                         native.constData()) == 0;
        break;
    case Hostile::TooLarge: {
        QFile file(path);
        // With a bound of 1000 and a start of 10 bytes the size becomes max(1001, 11) = 1001. The
        // part after start is a hole that reads as zeros.
        made = file.open(QIODevice::WriteOnly) && file.write(start) == start.size() &&
               file.resize(std::max(bound + 1, qint64(start.size()) + 1));
        break;
    }
    case Hostile::Growing:
        grow(bound, start);
        break;
    case Hostile::Removed:
        break;
    }
    EXPECT_TRUE(made) << "cannot make " << hostileName(kind) << " at " << path.toStdString();
    struct stat st {};
    if (lstatOf(path, st)) {
        m_inode = st.st_ino;
        m_size = st.st_size;
    }
}

void HostileEntry::grow(qint64 bound, const QByteArray& start) {
    const QByteArray native = QFile::encodeName(m_path);
    // O_APPEND makes each write land at the current end, also after ftruncate has moved it.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        ADD_FAILURE() << "cannot make a growing file at " << m_path.toStdString();
        return;
    }
    // For a bound of 1 MiB the step is 256 KiB and the cap 8 MiB. From an empty start, four rounds
    // of 12 bytes plus a step give 1048624 bytes, just past the bound.
    const qint64 step = std::max<qint64>(bound / 4, 4096);
    const qint64 cap = 8 * bound;
    // Appends more lines, and a sparse stretch of `by` bytes after them.
    auto append = [fd](qint64 by) {
        if (::write(fd, MoreLines.constData(), size_t(MoreLines.size())) < 0)
            return;
        struct stat st {};
        if (by > 0 && ::fstat(fd, &st) == 0 && ::ftruncate(fd, st.st_size + by) != 0)
            return;
    };
    auto size = [fd] {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : 0;
    };
    if (::write(fd, start.constData(), size_t(start.size())) != start.size())
        ADD_FAILURE() << "cannot write " << m_path.toStdString();
    // Past the bound before anyone reads it, so every read meets a file too large.
    while (size() <= bound)
        append(step);
    // The thread uses m_stop through this, so the object must outlive it; the destructor joins it.
    // The thread also owns fd and closes it.
    m_writer = std::thread([this, fd, append, size, cap] {
        while (!m_stop.load()) {
            // Beyond the cap only the 12 bytes of MoreLines are added each round, so the file
            // keeps growing without filling the disk quickly.
            append(size() < cap ? 4096 : 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::close(fd);
    });
}

HostileEntry::~HostileEntry() {
    m_stop = true;
    if (m_writer.joinable())
        m_writer.join();
}

bool HostileEntry::untouched() const {
    struct stat st {};
    if (!lstatOf(m_path, st))
        return m_kind == Hostile::Removed;
    // An entry found for Removed means something was created there. A changed inode means the
    // entry was replaced, as by a save that renames a new file over it.
    if (m_kind == Hostile::Removed || st.st_ino != m_inode)
        return false;
    switch (m_kind) {
    case Hostile::NamedPipe:
        return S_ISFIFO(st.st_mode);
    case Hostile::Device:
    case Hostile::DanglingLink:
    case Hostile::LinkLoop:
        return S_ISLNK(st.st_mode);
    case Hostile::Folder:
        return S_ISDIR(st.st_mode);
    case Hostile::TooLarge:
        return S_ISREG(st.st_mode) && st.st_size == m_size;
    // The size is not compared, since the entry's own writer keeps changing it.
    case Hostile::Growing:
        return S_ISREG(st.st_mode);
    case Hostile::Removed:
        break;
    }
    return false;
}

HangGuard::HangGuard(std::string what, std::chrono::seconds limit) {
    m_watch = std::thread([this, what = std::move(what), limit] {
        std::unique_lock lock(m_mutex);
        // The predicate covers spurious wake-ups and a guard destroyed before the wait begins;
        // true means disarmed in time.
        if (m_done.wait_for(lock, limit, [this] { return m_disarmed; }))
            return;
        std::fprintf(stderr, "%s: still running after %d s: a read blocked or ran away\n",
                     what.c_str(), int(limit.count()));
        std::fflush(stderr);
        // _Exit skips destructors and exit handlers, which might themselves wait for the blocked
        // read. It need not flush streams, hence the fflush before it.
        std::_Exit(3);
    });
}

HangGuard::~HangGuard() {
    {
        // The lock ends with this block, before the join: the watcher needs the mutex to return
        // from its wait.
        std::lock_guard lock(m_mutex);
        m_disarmed = true;
    }
    m_done.notify_all();
    m_watch.join();
}

PeakMemory::PeakMemory() {
    // "5" resets the peak resident set size to the current one.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // If the reset is not possible, m_start is the earlier peak and growth() shows only what
    // exceeds that.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    m_start = statusKilobytes("VmHWM");
}

qint64 PeakMemory::growth() const {
    // The kernel counts in KiB: from 10240 to 20480 is 10240 KiB, returned as 10485760 bytes.
    return (statusKilobytes("VmHWM") - m_start) * 1024;
}

} // namespace kovima::test
