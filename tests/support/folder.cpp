// Test fixtures without windows: a temporary working folder, unwritable files and a full disk.
#include "support/folder.h"

#include "base/text_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace kovima::test {

// Gives tests a disposable current directory and ways to make writes fail. Relative names are
// resolved against the temporary folder, and topic records become lines, then Windows-1252 bytes,
// before they reach a file. The two write-blocking guards change state outside themselves, a
// path's permissions or immutable attribute and the process's file size limit, and lift it again
// in their destructors. A guard on something inside the folder therefore has to end before the
// folder does.
WorkingFolder::WorkingFolder() {
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
}

// The member m_dir deletes the folder after this body has run, so the current directory is moved
// out and the permissions are loosened first.
WorkingFolder::~WorkingFolder() {
    // Leave nothing read-only behind, so the folder can be removed.
    QDir::setCurrent(m_previous);
    QDir dir(m_dir.path());
    // The folder comes before its entries: without execute permission on it, changing anything
    // inside would fail.
    QFile::setPermissions(m_dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        QFile::setPermissions(info.absoluteFilePath(), QFileDevice::ReadOwner |
                                                           QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner);
    }
}

void WorkingFolder::writeLines(const QString& relative, const QStringList& lines) const {
    QByteArray bytes;
    for (const QString& line : lines) {
        // If a line has no Windows-1252 form, the whole line becomes a single "?", not just the
        // character at fault.
        bytes += toCp1252(line).value_or(QByteArray("?"));
        // The last line is terminated too: {"a", "b"} gives "a\r\nb\r\n", and an empty list gives
        // an empty file.
        bytes += "\r\n";
    }
    writeBytes(relative, bytes);
}

void WorkingFolder::writeBytes(const QString& relative, const QByteArray& bytes) const {
    const QString full = m_dir.filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << full.toStdString();
    file.write(bytes);
}

QByteArray WorkingFolder::readBytes(const QString& relative) const {
    QFile file(m_dir.filePath(relative));
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void WorkingFolder::mkdir(const QString& relative) const {
    QDir(m_dir.path()).mkpath(relative);
}

void WorkingFolder::addDefaultJpg(const QString& relative) const {
    QFile source(QStringLiteral(KOVIMA_SOURCE_DIR "/resources/default.jpg"));
    if (!source.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing resources/default.jpg";
    writeBytes(relative, source.readAll());
}

void WorkingFolder::addStudyMaterial() const {
    addDefaultJpg();
    writeLines(QStringLiteral("subjects/Science/Volcanoes.txt"), topicLines(4));
}

QStringList TopicRecord::lines() const {
    return QStringList{QStringLiteral("[Q") + label, media, font} + question +
           QStringList{QStringLiteral("[A")} + answer;
}

QStringList WorkingFolder::topicLines(const QList<TopicRecord>& records) {
    QStringList lines;
    for (const TopicRecord& r : records)
        lines << r.lines();
    lines << QStringLiteral("[[qend");
    return lines;
}

// With n = 1 and no edit the result is "[Q1", "MEDIA", "FONT", "Question 1", "[A", "Answer 1",
// "[[qend"; with n = 0 only the end mark is left.
QStringList WorkingFolder::topicLines(int n, const std::function<void(int, TopicRecord&)>& edit) {
    QList<TopicRecord> records;
    for (int i = 1; i <= n; ++i) {
        TopicRecord r;
        r.label = QString::number(i);
        r.question = {QStringLiteral("Question %1").arg(i)};
        r.answer = {QStringLiteral("Answer %1").arg(i)};
        if (edit)
            edit(i, r);
        records << r;
    }
    return topicLines(records);
}

ReadOnly::ReadOnly(const QString& path) : m_path(QFileInfo(path).absoluteFilePath()) {
    const QFileInfo info(m_path);
    // Root passes permission bits, so it needs the immutable attribute. m_immutable stays false
    // when chattr cannot run or is refused, and the destructor then takes the permissions path.
    if (::geteuid() == 0) {
        m_immutable =
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
    } else {
        QFile::setPermissions(m_path, info.isDir()
                                          ? (QFileDevice::ReadOwner | QFileDevice::ExeOwner)
                                          : QFileDevice::ReadOwner);
    }
    // Probe: can something still be written?
    if (info.isDir()) {
        const QString probe = m_path + QStringLiteral("/.probe");
        m_effective = !QDir().mkdir(probe);
        if (!m_effective)
            QDir().rmdir(probe);
    } else {
        QFile f(m_path);
        // Append opens for writing without truncating, so a probe that succeeds leaves the content
        // as it was.
        m_effective = !f.open(QIODevice::Append);
    }
}

ReadOnly::~ReadOnly() {
    if (m_immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    else
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
}

DiskFull::DiskFull(long bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_oldSoft = limit.rlim_cur;
    // The default action of SIGXFSZ ends the process; with the signal ignored, the write returns
    // an error instead.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, because an unprivileged process may raise that again up to
    // the hard limit.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

DiskFull::~DiskFull() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_oldSoft;
    setrlimit(RLIMIT_FSIZE, &limit);
    // The handler comes back after the limit, so the default action is never paired with the
    // lowered limit.
    std::signal(SIGXFSZ, m_oldHandler);
}

} // namespace kovima::test
