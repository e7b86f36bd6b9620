// Writing a topic file: what would not come back as written, the lines, the bytes in an encoding.
#pragma once

#include "base/text_codec.h"
#include "content/topic_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace kovima {

// The media and font lines of a record that has neither.
inline const QString DefaultMediaLine = QStringLiteral("MEDIA");
inline const QString DefaultFontLine = QStringLiteral("FONT");

// One question record as written. Question and answer hold their lines joined by '\n'; an empty
// text is written as one empty line.
struct RecordText {
    QString label;
    QString media = DefaultMediaLine;
    QString font = DefaultFontLine;
    QString question;
    QString answer;

    bool operator==(const RecordText&) const = default;
};

struct TopicText {
    std::vector<RecordText> records;

    bool operator==(const TopicText&) const = default;
};

// True when every character of `text` has a form in `encoding`.
bool encodingHolds(TextEncoding encoding, QStringView text);

// The parts of a record, for pointing at the place of a problem.
enum class RecordField { None, Label, Media, Font, Question, Answer };

// Why a topic cannot be written so that Kovima reads back what the author wrote, and where.
struct WriteProblem {
    int record = 0;  // 1-based; 0 for the topic as a whole
    QString message; // the learner-facing text, "Question 3: ..."
    RecordField field = RecordField::None;
    qsizetype offset = 0; // the place in that field's text
    qsizetype length = 0;
    QString details; // the codes of the characters it names ("\"α\": U+03B1"), or empty

    bool operator==(const WriteProblem&) const = default;
};

// How a person names a topic file's encoding: "Windows text" or "Unicode text".
QString encodingWords(TextEncoding encoding);

// Every thing that would not survive a save in `encoding` and a load, in record order: a line
// the reader would take for a mark ("[Q", "[A" in any case, the end mark), the display's line
// separator "~[)", a label or media or font line holding a line break, more than MaxQuestions
// records, and each character the encoding cannot hold. Texts are judged as a save writes them
// (composed, see normalise), so a letter written as a base letter and an accent counts as the
// one letter.
std::vector<WriteProblem> findProblems(const TopicText& topic, TextEncoding encoding);

// The first of findProblems for a Windows-1252 file, or nullopt.
std::optional<WriteProblem> findProblem(const TopicText& topic);

// Brings labels, questions and answers into the composed form (NFC): "e" followed by a combining
// acute accent becomes "é". Media names are left as written, since they name files. Returns true
// when something changed.
bool normalise(TopicText& topic);
bool normalise(RecordText& record);

// The file's lines: each record as "[Q"+label, media, font, question lines, "[A", answer lines;
// then the end mark. No line ending is added here.
QStringList serialise(const TopicText& topic);

// Reads a topic's lines back into records the way Kovima's full load does. Lines before the first
// question line and after the end mark are ignored; a record cut short keeps what was there.
TopicText parse(const QStringList& lines);

// The encoding a save writes a topic read in `readIn` (a new topic: Windows-1252) in: UTF-8 stays
// UTF-8; Windows-1252 stays while every character of the composed texts fits it and reads back
// as written, else the topic becomes UTF-8 with a byte-order mark (encodingForSave).
TextEncoding saveEncoding(const TopicText& topic, TextEncoding readIn = TextEncoding::Windows1252);

// The bytes of a topic file: the topic composed (normalise), in `encoding`, CR LF after every
// line. nullopt when a problem (the first, in `problem`) keeps it from being written faithfully.
std::optional<QByteArray> topicBytes(const TopicText& topic, QString* problem,
                                     TextEncoding encoding);

} // namespace kovima
