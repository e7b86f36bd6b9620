// The loaded topic's tables (the session's, filled by the topic reader) and the counters of the
// last topic check.
#pragma once

#include "base/text_codec.h"
#include "content/topic_limit.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace kovima {

// The line separator inside a joined multi-line question or answer.
inline const QString LineSeparator = QStringLiteral("~[)");

// Column 6 of a loaded row: whether the Eliminator has taken the question out.
enum class EliminatorMark { Nothing, Correct };

// One row of the loaded topic (columns 1 to 6).
struct QuestionRow {
    QString label;                                 // 1: rest of the question line
    QString media;                                 // 2: media file name line as written
    QString font;                                  // 3: font line as written
    QString question;                              // 4: joined question text (working copy)
    QString answer;                                // 5: joined answer text (working copy)
    EliminatorMark mark = EliminatorMark::Nothing; // 6

    bool operator==(const QuestionRow&) const = default;
};

// The loaded-topic tables; rows and entries are 1-based (index 0 unused).
struct LoadedTopic {
    std::vector<QuestionRow> QuestionArray = std::vector<QuestionRow>(MaxQuestions + 1);
    std::vector<QString> OriginalQuestion = std::vector<QString>(MaxQuestions + 1);
    std::vector<QString> OriginalAnswer = std::vector<QString>(MaxQuestions + 1);
    std::vector<QString> SearchQuestionText = std::vector<QString>(MaxQuestions + 1);
    std::vector<QString> SearchAnswerText = std::vector<QString>(MaxQuestions + 1);
    std::uint16_t NumberOfQuestions = 0;
    std::uint16_t TotalQuestions = 0;
    bool HasCustomFonts = false;
    // What the last load read the file as; the search's case rule depends on it.
    TextEncoding encoding = TextEncoding::Windows1252;
};

// Counters left by the last topic check.
struct TopicCheckCounters {
    std::uint16_t questionLines = 0;
    std::uint16_t answerLines = 0;
    std::uint16_t defaultFontLines = 0;
    std::uint16_t nonEmptyLines = 0;
    std::uint16_t recordPosition = 0;
    bool endMarkSeen = false;
    bool tooManyRecords = false; // more than MaxQuestions question lines: reported as corrupt
    // Not a regular file (a folder, named pipe, device, dead link) or larger than any topic:
    // never read, and reported as corrupt.
    bool fileRefused = false;
};

} // namespace kovima
