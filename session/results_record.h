// The results line of a Practice or Test: what it holds, its CSV form, reading a results file
// back, and appending one line to setup/results.csv.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kovima {

enum class SessionOutcome { Finished, Stopped };

// Where a question marked incorrect comes from. A due topic gathers the questions of several
// topics, each keeping its own topic's label, so its label alone does not find it again.
struct MissedSource {
    QString subject;
    QString topic;
    QString label;

    bool operator==(const MissedSource&) const = default;
};

// One line of the results file, column by column.
struct ResultsRecord {
    QDateTime ended; // local time with its offset from UTC
    QString subject;
    QString topic;
    QString mode;     // "Practice" or "Test"
    QString sequence; // "Regular" or "Random"
    bool eliminator = false;
    int questions = 0;
    int correct = 0;
    int incorrect = 0;
    int attempted = 0;
    int percentage = 0; // as the statistics show it
    SessionOutcome outcome = SessionOutcome::Finished;
    qint64 durationSeconds = 0;
    QString incorrectLabels; // labels of the questions marked incorrect, blank-separated, in order
    // A due topic's: for each label above, in the same order, the topic it comes from. Empty for
    // any other topic, and for a due session written before they were kept.
    std::vector<MissedSource> incorrectSources;

    bool operator==(const ResultsRecord&) const = default;
};

// The first line of a results file, with its CR LF.
QByteArray resultsHeader();

// One record as a UTF-8 CSV line ended by CR LF; a field holding a comma, a quote or a line
// break is quoted, its quotes doubled. The sources are the last column: "subject/topic/label" per
// question, joined by "|", each part with '%', '/', '|' and control characters written as %XX
// (UTF-8 bytes in hex); empty for any other topic. A text cell (subject, topic, labels, sources)
// that a spreadsheet
// would run as a formula, any leading apostrophes then = + - @ tab or CR, gets one apostrophe more
// in front, which parseResults takes off again.
QByteArray formatResultsLine(const ResultsRecord& record);

// "2024-05-06T14:03:27+02:00": ISO 8601 to the second with the offset, "+00:00" for UTC.
QString isoTimeWithOffset(const QDateTime& time);
// Reads that form back, also with "Z" or an offset without a colon; nullopt when it is not one.
std::optional<QDateTime> parseIsoTimeWithOffset(QByteArrayView text);

// What a results file held: the records it could read, in file order, and the numbers of the
// lines it could not (header and empty lines are neither). A line of 14 columns (written before
// the sources were kept) reads with no sources; a sources cell that cannot be read leaves the
// record without them, its labels as written.
struct ResultsReading {
    std::vector<ResultsRecord> records;
    std::vector<int> unreadableLines;
};
ResultsReading parseResults(QByteArrayView bytes);

// The labels of a results line's last column, separated by white space. `known` are the labels of
// the topic's questions: a label holding blanks is recognised as one when the topic has it (the
// longest match wins).
QStringList splitIncorrectLabels(const QString& field, const QStringList& known = {});

// ---- Recording a session: what the results line needs besides the score, taken at its start
// (a Refresh while it runs may change the lists the names were read from).
struct RecordingState {
    bool pending = false; // a Practice or Test runs and has not been written down yet
    QString subject;
    QString topic;
    QString mode;
    QString sequence;
    bool eliminator = false;
    std::uint16_t questions = 0;
    QDateTime started;
    QStringList incorrectLabels; // in the order they were marked
    // A due topic's: the source of each label above, in step with it.
    std::vector<MissedSource> incorrectSources;
};

// The state at the start of a Practice or Test.
RecordingState startRecording(const QString& subject, const QString& topic, const QString& mode,
                              const QString& sequence, bool eliminator, int questions,
                              const QDateTime& started);
// A question marked incorrect (its label, as its record has it), and in a due topic where it comes
// from (the source's label is the one kept).
void noteIncorrect(RecordingState& recording, const QString& label,
                   const std::optional<MissedSource>& source = std::nullopt);
// The notes of the last marks taken back, down to `labels` labels (a mark undone).
void forgetIncorrectAfter(RecordingState& recording, qsizetype labels);
// The record of the session now ending with this score, or nullopt when there is nothing to write
// (no Practice or Test runs, or nothing was marked). Either way the session is no longer pending.
std::optional<ResultsRecord> finishRecording(RecordingState& recording, int correct, int incorrect,
                                             int attempted, SessionOutcome outcome,
                                             const QDateTime& ended);

// Appends one line at the end of the file at `path`, with the header first when the file is new
// or empty. One whole line or nothing: a failed write is cut back to the size before, all under
// an exclusive lock shared with every other Kovima appending there. Only a regular file (or
// none) is opened. Throws IoError with the system's text.
void appendResultsLine(const QString& path, const QByteArray& line);

} // namespace kovima
