// Subjects and topics on disk in the working folder: listing, creating, renaming, deleting,
// reading, checking and saving. Unexpected I/O errors are thrown as kovima::IoError.
#pragma once

#include "editor/topic_model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace quillo {

// The subject holding combined topics; Kovima looks for it at start-up.
inline const QString CombinedSubject = QStringLiteral("COMBINED TOPICS");

// Why a name cannot be a subject or topic name, or nullopt when it can.
std::optional<QString> nameProblem(const QString& name);

// Subject folders of `subjects`, in alphabetical order without regard to case.
QStringList subjects();
// Topics (files ending in .txt in any case, without the extension) of a subject, in the same order.
QStringList topics(const QString& subject);
// Files of `mediafiles` that Kovima can show (.jpg, .bmp, .txt in any case), same order.
QStringList mediaFiles();

// Each returns nullopt on success, or the message to show the person (nothing was changed).
std::optional<QString> createSubject(const QString& name);
std::optional<QString> renameSubject(const QString& from, const QString& to);
std::optional<QString> deleteSubject(const QString& name); // with every topic in it
std::optional<QString> createTopic(const QString& subject, const QString& name);
std::optional<QString> renameTopic(const QString& subject, const QString& from, const QString& to);
std::optional<QString> deleteTopic(const QString& subject, const QString& name);

// True when a topic of that name exists in the subject (without regard to case).
bool topicExists(const QString& subject, const QString& name);

// Reads a topic in whichever encoding its file has; `encoding` receives it.
Topic readTopic(const QString& subject, const QString& name, TopicEncoding* encoding = nullptr);

// What Kovima's check makes of a topic's bytes.
struct Verdict {
    bool usable = false;  // Kovima can study it
    bool corrupt = false; // Kovima would refuse to load it at all
    QString text;         // shown to the person
};
Verdict checkBytes(const QByteArray& bytes);

// "Saved as Unicode text." (or Windows text) for the status line.
QString encodingNote(TopicEncoding encoding);

// What the status line says about a topic as edited: Kovima's verdict after a save with the
// encoding it would be written in, or what keeps it from being saved.
struct TopicStatus {
    bool good = false;
    QString text;
    std::vector<Problem> problems; // as findProblems lists them, at their places in `topic`
};
TopicStatus topicStatus(const Topic& topic, TopicEncoding readIn = TopicEncoding::Windows1252);

// Problems named in a refusal; the rest are counted.
constexpr int ListedInRefusal = 10;

// Why a topic was not saved: the problems, each on a line (at most `shown`, then how many more),
// and "Nothing was saved.".
QString refusalText(const std::vector<Problem>& problems, int shown);

struct SaveResult {
    bool saved = false;
    QString message; // the refusal, or the check's verdict and the encoding after a save
    std::vector<Problem> problems;                       // what kept it from being saved
    TopicEncoding encoding = TopicEncoding::Windows1252; // what was written
    // Set when a Windows-1252 (or new) topic had to become UTF-8: why, for the person to read.
    QString becameUtf8;
};

// Composes the topic's texts (normalise), checks it like Kovima does and writes it atomically in
// saveEncoding(topic, readIn). A topic with problems or a corrupt verdict is refused and nothing
// is written; the previous file stays whole whatever happens.
SaveResult saveTopic(const QString& subject, const QString& name, const Topic& topic,
                     TopicEncoding readIn = TopicEncoding::Windows1252);

// The existing subject of that name without regard to case, in its own spelling, or nullopt.
std::optional<QString> findSubject(const QString& name);

// The path of a topic file relative to the working folder, spelt as on disk where it exists.
QString topicPath(const QString& subject, const QString& name);

struct CombinedSave {
    bool saved = false;
    QString subject;    // the spelling of "COMBINED TOPICS" on disk
    QString message;    // the refusal, or the check's verdict after a save
    QString becameUtf8; // as SaveResult's: why it was written in UTF-8
};
// Saves `topic` as the new topic `name` of the subject "COMBINED TOPICS" (the folder as it is
// spelt on disk, created when missing), through saveTopic. A bad name or an existing topic of
// that name is refused: nothing is overwritten.
CombinedSave saveCombinedTopic(const QString& name, const Topic& topic);

} // namespace quillo
