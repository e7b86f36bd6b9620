// Test fixtures without windows: a temporary working folder, unwritable files and a full disk.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace kovima::test {

// One question of a topic file, as the topic builders write it.
struct TopicRecord {
    QString label;
    QString media = QStringLiteral("MEDIA");
    QString font = QStringLiteral("FONT");
    QStringList question;
    QStringList answer;
    // Its lines in a topic file: "[Q" + label, media, font, the question, "[A", the answer.
    QStringList lines() const;
};

// A fresh temporary folder made the current directory for the test's lifetime.
class WorkingFolder {
  public:
    WorkingFolder();
    ~WorkingFolder();
    QString path() const { return m_dir.path(); }
    // Writes lines as Windows-1252 with CR LF (folders are created as needed).
    void writeLines(const QString& relative, const QStringList& lines) const;
    void writeBytes(const QString& relative, const QByteArray& bytes) const;
    QByteArray readBytes(const QString& relative) const;
    void mkdir(const QString& relative) const;
    // Copies the shipped default.jpg into the folder (as `relative`).
    void addDefaultJpg(const QString& relative = QStringLiteral("default.jpg")) const;
    // The one topic builder of the tests. A topic of n records: label i, media "MEDIA", font
    // "FONT", question "Question i", answer "Answer i", then the end mark; `edit` may change
    // record i (1-based) before it is written.
    static QStringList topicLines(int n, const std::function<void(int, TopicRecord&)>& edit = {});
    // A topic of these records, then the end mark.
    static QStringList topicLines(const QList<TopicRecord>& records);
    // default.jpg and one topic of four records, subjects/Science/Volcanoes.txt: a folder a
    // session can start in.
    void addStudyMaterial() const;

  private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Makes a file or folder unwritable for the test's lifetime, also for root (tests run as root in
// CI, where permission bits do not stop writes): chmod for others, the immutable attribute for
// root. effective() tells whether writing really fails now; tests skip when it does not.
class ReadOnly {
  public:
    explicit ReadOnly(const QString& path);
    ~ReadOnly();
    bool effective() const { return m_effective; }

  private:
    QString m_path;
    bool m_immutable = false;
    bool m_effective = false;
};

// Writes beyond `bytes` fail with EFBIG while the object lives: a full disk, also for root.
class DiskFull {
  public:
    explicit DiskFull(long bytes);
    ~DiskFull();
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

  private:
    unsigned long m_oldSoft = 0;
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace kovima::test

// Readable QStrings in GoogleTest messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
