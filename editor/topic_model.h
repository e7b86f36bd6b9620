// The editor's picture of a topic: records in order, their validation, serialising and combining.
#pragma once

#include "app/text_codec.h"
#include "content/topic_file.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace quillo {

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

// The encodings a topic file is written in (kovima::encodingName names them).
using TopicEncoding = kovima::TextEncoding;

// True when every character of `text` has a form in `encoding`.
bool encodingHolds(TopicEncoding encoding, QStringView text);

// The parts of a record, for pointing at the place of a problem.
enum class Field { None, Label, Media, Font, Question, Answer };

// Why a topic cannot be written so that Kovima reads back what the author wrote, and where.
struct Problem {
    int record = 0;  // 1-based; 0 for the topic as a whole
    QString message; // the learner-facing text, "Question 3: ..."
    Field field = Field::None;
    qsizetype offset = 0; // the place in that field's text
    qsizetype length = 0;

    bool operator==(const Problem&) const = default;
};

// Every thing that would not survive a save in `encoding` and a load, in record order: a line
// the reader would take for a mark ("[Q", "[A" in any case, the end mark), the display's line
// separator "~[)", a label or media or font line holding a line break, too many records, and
// each character the encoding cannot hold. Texts are judged as a save writes them (composed, see
// normalise), so a letter written as a base letter and an accent counts as the one letter.
std::vector<Problem> findProblems(const Topic& topic, TopicEncoding encoding);

// The first of findProblems for a Windows-1252 file, or nullopt.
std::optional<Problem> findProblem(const Topic& topic);

// Brings labels, questions and answers into the composed form (NFC): "e" followed by a combining
// acute accent becomes "é". Media names are left as written, since they name files. Returns true
// when something changed.
bool normalise(Topic& topic);
bool normalise(Record& record);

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
