// Turning a flashcard export into topics: the columns, the header row, how a large deck is cut,
// where the topics go, and writing them. The import dialog and `quillo --import` share it.
#pragma once

#include "editor/imports/flashcard_import.h"
#include "editor/topic_model.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quillo {

// A count with its noun: "1 row was", "2 rows were".
QString countOf(int n, const char* singular, const char* plural);

// Kovima studies a topic of at least this many questions.
inline constexpr int FewestStudied = 2;

// A question's or an answer's text (lines joined by '\n') as Kovima shows it: its sound marks are
// heard, not read.
QString shownText(const QString& text);

// The subject suggested when the highlighted one is the combined topics' subject or none.
inline const QString ImportSubject = QStringLiteral("Imported");

// Reads and decodes an export file. Unexpected I/O errors are thrown as kovima::IoError.
ExportFile readExportFile(const QString& path);

// Everything the person may choose about an import; defaultPlan fills it from the file.
struct ImportPlan {
    QString subject;
    QString topic;
    bool headerRow = false; // the first row holds column names, not a question
    bool html = false;      // fields are HTML, turned into text
    int questionColumn = 0; // 0-based
    int answerColumn = 1;
    QList<int> extraColumns;    // text columns added under the answer, a line each, in order
    bool splitLargeDeck = true; // more than MaxQuestions rows: several topics, else the first

    bool operator==(const ImportPlan&) const = default;
};

// The subject given, unless it is the combined topics' subject (Combine writes there) or none is
// given: then ImportSubject.
QString defaultSubject(const QString& subject);

// The name of the deck a file holds: its "#deck:" line, else the deck column when every row
// names the same deck; the top deck of a nested one ("Korean" of "Korean::Verbs"). Empty when the
// file names none.
QString deckName(const ExportFile& file);

// The subject an import offers: the deck's name, else the file's name (see topicBaseName), when
// it can name a subject; else ImportSubject.
QString suggestedSubject(const ExportFile& file, const QString& filePath);

// Header row and HTML as found in the file, the first two text columns, `subject` (see
// defaultSubject) and the file's name as the topic's, made unique in the subject by " 2", " 3"
// ... so that no topic is overwritten.
ImportPlan defaultPlan(const ExportFile& file, const QString& filePath, const QString& subject);

// The file's name without its extension, composed (NFC): the topic name an import suggests.
QString topicBaseName(const QString& filePath);

// A topic name not yet taken in the subject by it or by any of its parts' names.
QString freeTopicName(const QString& base, const QString& subject, int parts);

// The number of columns of the widest row (or of the named columns).
int columnCount(const ExportFile& file);
// The columns that hold text (not a note type, deck, tags or id), in order.
QList<int> textColumns(const ExportFile& file);
// A title for each column: its name in the header row, or in the file's "#columns:" line, or
// "Column 1", "Column 2" ...
QStringList columnTitles(const ExportFile& file, const ImportPlan& plan);
// The text columns that may be added to the answer: all but the question's and the answer's.
QList<int> extraChoices(const ExportFile& file, const ImportPlan& plan);
// The first `count` rows that would be read, as text (HTML turned to text when the plan says so).
QList<QStringList> previewRows(const ExportFile& file, const ImportPlan& plan, int count);

struct PlannedTopic {
    QString name;
    Topic topic;
};

struct ImportBuild {
    std::vector<PlannedTopic> topics;
    int questions = 0;   // rows that became questions, before any were left out
    int skippedRows = 0; // rows without the question or the answer
    int leftOut = 0;     // rows after the first MaxQuestions when the deck is not split
    int unsavable = 0;   // places in the topics that cannot be saved as written
};

// The names of the parts of a split topic: "Name 1", "Name 2" ...; the name itself for one part.
QStringList partNames(const QString& topic, int parts);

// The same topics under another name (parts renamed "Name 1", "Name 2" ...).
void renameParts(ImportBuild& build, const QString& topic);

// Reads the rows into records (composed, see normalise) and cuts them into topics: one topic of
// them all, or, above MaxQuestions, parts of nearly equal size, none above MaxQuestions (so no part
// is left too small to study), or the first MaxQuestions.
ImportBuild buildImport(const ExportFile& file, const ImportPlan& plan);

// What keeps the plan from being carried out (a name, the columns, a topic that exists), or
// nullopt.
std::optional<QString> planProblem(const ImportPlan& plan, const ImportBuild& build);

// What the import will do, in a few sentences for the dialog: how many questions go into which
// topics of which subject, rows skipped or left out, places that cannot be saved as they are.
QString planSummary(const ImportPlan& plan, const ImportBuild& build);

// The topics of fewer than FewestStudied questions, named with their counts, and why that matters;
// nullopt when every topic can be studied. Such a topic is written only when the person asks.
std::optional<QString> tooSmallToStudy(const ImportBuild& build);

struct WrittenTopic {
    QString name;
    QString path; // relative to the working folder, as on disk
    int questions = 0;
    bool saved = false;
    QString message;               // why it was not written
    Topic topic;                   // what was to be written
    std::vector<Problem> problems; // the places that kept it from being written
    QString becameUtf8;            // set when it had to be written in UTF-8: why
};

struct ImportResult {
    QString subject; // as spelt on disk
    std::vector<WrittenTopic> topics;
};

// Writes each topic that does not exist yet and can be written as it is, making the subject
// first when it is missing (only then). Unexpected I/O errors are thrown as kovima::IoError.
ImportResult writeImport(const ImportPlan& plan, const ImportBuild& build);

// "subjects/NAME/TOPIC.txt: N questions" ("1 question") for a written topic; for one that was not,
// the path and why.
QString reportLine(const WrittenTopic& topic);

// What the person should know about how the rows were read: the header row taken as names, rows
// skipped or left out.
QStringList importNotes(const ExportFile& file, const ImportPlan& plan, const ImportBuild& build);

} // namespace quillo
