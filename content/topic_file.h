// Topic files: the quick check, its verdict, the full load into the loaded-topic tables.
#pragma once

#include "content/loaded_topic.h"
#include "content/topic_limit.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <vector>

namespace kovima {

// The end mark, compared exactly (no other fixed word of the file is case-sensitive).
inline const QString TopicEndMark = QStringLiteral("[[qend");

// What one pass of the check over a topic file found.
struct TopicCheck {
    TopicCheckCounters counters;
    // The load stops at an empty first line, so such a file yields no question at all.
    bool firstLineEmpty = false;
};

enum class TopicVerdict {
    Usable,          // well-formed with at least 2 questions that a load will read
    TooFewQuestions, // well-formed, but fewer than 2 questions (or an empty first line)
    Corrupt          // the structure rule failed
};

// Counts the marks of a topic file (bytes as read from disk, in either encoding) in one pass.
TopicCheck checkTopic(const QByteArray& bytes);

// The structure rule: as many question lines as answer lines, the end mark seen unless every
// line is empty, no more records than the tables hold, and a file that could be read at all.
bool isWellFormed(const TopicCheckCounters& counters);

TopicVerdict topicVerdict(const TopicCheck& check);

// The question count the main window keeps after a check: the question lines, or 0 when the
// first line is empty (nothing would load).
std::uint16_t checkedQuestionCount(const TopicCheck& check);

// True when some question of the checked file has a font code instead of a default font line.
bool checkFoundFontCodes(const TopicCheckCounters& counters);

// "TOPIC  ...  12  QUESTIONS", with " *" when some question has its own font code.
QString topicCaption(std::uint16_t questions, bool customFonts);

// True when a question or answer line starts with "[Q" or "[A" (any case).
bool isQuestionLine(const QString& line);
bool isAnswerLine(const QString& line);

// What a media name stands for, by its ending in any case: a picture (".JPG", ".BMP"), a text
// (".TXT"), a sound (".MP3", ".OGG", ".OPUS", ".WAV", ".FLAC", ".M4A"), or none of them.
enum class MediaKind { Picture, Text, Sound, Other };
MediaKind mediaKindOf(const QString& name);
// True when the name ends in one of the sound endings (any case) after at least one character.
bool isSoundName(const QString& name);

// The media check of one media line; `mediaExists` says whether mediafiles/<name> is a file.
bool mediaLinePasses(const QString& line, const std::function<bool(const QString&)>& mediaExists);

// The search's one-line form of a joined text: unchanged without a separator, else every line
// preceded by one blank.
QString oneLineForm(const QString& joined);

struct LoadOptions {
    bool buildSearchForms = false; // Learning mode without automatic advance
    bool swopQA = false;           // "Swop Q & A" ticked
    // Whether mediafiles/<name> exists; empty means the working folder's mediafiles folder.
    std::function<bool(const QString& name)> mediaExists;
};

struct LoadResult {
    std::uint16_t questions = 0;
    bool hasCustomFonts = false;
    // One line per failing media line: "Q" + record number + ": " + the line.
    QStringList mediaProblems;
};

// One record of a topic file as it is read: views into the decoded text, valid during the call.
struct RecordView {
    std::uint16_t number; // 1-based
    QStringView label;    // the question line after its mark
    QStringView media;
    QStringView font;
    const std::vector<QStringView>& questionLines;
    const std::vector<QStringView>& answerLines;
};

// A topic file's text in the encoding detectEncoding finds (set in `encoding`), without its BOM.
QString decodedTopic(const QByteArray& bytes, TextEncoding& encoding);
// Calls `visit` for each record of a decoded topic file in order, as the load reads them (never
// past MaxQuestions), and returns their count.
std::uint16_t forEachRecord(QStringView text,
                            const std::function<void(const RecordView& record)>& visit);
// A question's or an answer's lines joined by the line separator, as the load keeps them.
QString joinedLines(const std::vector<QStringView>& lines);

// Reads the records of a topic file into rows 1.. of `topic` (never past row MaxQuestions) and
// sets its NumberOfQuestions and encoding (detectEncoding); HasCustomFonts is only ever set,
// never cleared. Rows past the count and column 6 are left alone; the search forms are written
// only when asked for.
LoadResult loadTopic(const QByteArray& bytes, LoadedTopic& topic, const LoadOptions& options);

// A topic made of records read before (a due list's, each in the direction it is studied, texts
// joined): checked and loaded as a topic file of those records would be, without one.
TopicCheck checkRecords(const std::vector<QuestionRow>& records);
LoadResult loadRecords(const std::vector<QuestionRow>& records, LoadedTopic& topic,
                       const LoadOptions& options);

} // namespace kovima
