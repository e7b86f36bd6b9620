// The editor's picture of a topic: records in order, their validation, serialising and combining.
#pragma once

#include "content/topic_file.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quillo {

// A topic holds at most this many records (Kovima's tables have 1000 rows).
constexpr int MaxRecords = 1000;
// The line Kovima reads as the end of a topic, compared exactly.
inline const QString& EndMark = kovima::TopicEndMark;
inline const QString DefaultMedia = QStringLiteral("MEDIA");
inline const QString DefaultFont = QStringLiteral("FONT");

// One question record. Question and answer hold their lines joined by '\n'; an empty text is
// written as one empty line.
struct Record {
    QString label;
    QString media = DefaultMedia;
    QString font = DefaultFont;
    QString question;
    QString answer;

    bool operator==(const Record&) const = default;
};

struct Topic {
    std::vector<Record> records;

    bool operator==(const Topic&) const = default;
};

// Why a topic cannot be written so that Kovima reads back what the author wrote.
struct Problem {
    int record = 0;  // 1-based; 0 for the topic as a whole
    QString message; // the learner-facing text
};

// Finds the first thing that would not survive a save and a load: a line the reader would take
// for a mark ("[Q", "[A" in any case, the end mark), the display's line separator "~[)", a
// label or media or font line holding a line break, or too many records.
std::optional<Problem> findProblem(const Topic& topic);

// The file's lines: each record as "[Q"+label, media, font, question lines, "[A", answer lines;
// then the end mark. No line ending is added here.
QStringList serialise(const Topic& topic);

// Reads a topic's lines back into records the way Kovima's full load does. Lines before the first
// question line and after the end mark are ignored; a record cut short keeps what was there.
Topic parse(const QStringList& lines);

// One topic made of the records of `parts`, in order, labelled 1, 2, 3 ...
Topic combine(const std::vector<Topic>& parts);

// Labels the records 1, 2, 3 ... in their present order.
void renumber(Topic& topic);

} // namespace quillo
