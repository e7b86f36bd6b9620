// The import plan: defaults from the file, records from the rows, parts of a large deck, writing.
#include "editor/imports/import_plan.h"

#include "base/text_codec.h"
#include "content/loaded_topic.h"
#include "editor/topic_store.h"
#include "presentation/sound_marks.h"

#include <QFileInfo>

namespace quillo {
namespace {

// Turns the rows of an export into named topics and saves them. The plan holds the choices
// (columns, header row, names); buildImport applies it to the rows and writes nothing, other
// functions here judge or describe the result, and writeImport saves it. A build belongs to the
// plan that made it: after a change of columns it must be built again, after a change of topic
// name renameParts is enough. Cells for records, titles and preview are read through fieldText,
// which gives an empty text for a column the row lacks.
QString fieldText(const QStringList& row, int column, bool html) {
    if (column < 0 || column >= row.size())
        return {};
    return html ? htmlToText(row[column]) : row[column];
}

// Judges the fields as they stand in the file, before HTML is turned into text. A row without
// fields is blank too. buildImport passes over blank rows without counting them as skipped.
bool blankRow(const QStringList& row) {
    for (const QString& field : row) {
        if (!field.trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

// Zero takes the plural: "0 rows". The words may carry their verb, as in "row is" and "rows are".
QString countOf(int n, const char* singular, const char* plural) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? singular : plural));
}

// Swaps the line breaks for Kovima's separator, takes out the marks and swaps back, so the preview
// keeps its line breaks.
QString shownText(const QString& text) {
    // Kovima takes the marks out of the lines it holds, joined by its own separator.
    const QString joined = text.split(u'\n').join(kovima::LineSeparator);
    return kovima::withoutSoundMarks(joined).split(kovima::LineSeparator).join(u'\n');
}

ExportFile readExportFile(const QString& path) {
    return readExport(decodeExport(kovima::readFileBytes(path, kovima::MaxImportFileBytes)));
}

// The combined subject's name, in whatever case, is never used as an import's subject; it gives
// ImportSubject just as an empty name does.
QString defaultSubject(const QString& subject) {
    if (subject.isEmpty() || subject.compare(CombinedSubject, Qt::CaseInsensitive) == 0)
        return ImportSubject;
    return subject;
}

// Cuts at the last dot only: "French.verbs.csv" gives "French.verbs". The normal form makes an
// accented letter written as letter plus accent equal to the single character, so that names which
// look alike compare alike.
QString topicBaseName(const QString& filePath) {
    return QFileInfo(filePath).completeBaseName().normalized(QString::NormalizationForm_C);
}

// A name is free when neither it nor one of its numbered parts exists. Take "French" in 3 parts
// where "French 2" exists: "French" fails because of its second part, "French 2" fails itself, and
// "French 3" is returned if it and "French 3 1" to "French 3 3" are free.
QString freeTopicName(const QString& base, const QString& subject, int parts) {
    auto free = [&](const QString& name) {
        if (topicExists(subject, name))
            return false;
        for (const QString& part : partNames(name, parts)) {
            if (topicExists(subject, part))
                return false;
        }
        return true;
    };
    QString name = base;
    for (int n = 2; !free(name); ++n)
        name = base + QStringLiteral(" %1").arg(n);
    return name;
}

// The deck named by the file wins. Otherwise the Deck column is used if each row names the same
// deck; one empty or different cell gives an empty name, since the rows then share no deck.
QString deckName(const ExportFile& file) {
    QString deck = file.deck;
    const auto column = file.metaNames.indexOf(QStringLiteral("Deck"));
    if (deck.isEmpty() && column >= 0) {
        // metaNames and metaColumns run side by side: the place of a name in the first is the
        // place of its column number in the second.
        const int c = file.metaColumns[column];
        for (const QStringList& row : file.rows) {
            const QString named = row.value(c).trimmed();
            if (named.isEmpty() || (!deck.isEmpty() && named != deck))
                return {};
            deck = named;
        }
    }
    // Just the top deck is kept: "Languages::French" gives "Languages".
    return deck.section(QStringLiteral("::"), 0, 0)
        .trimmed()
        .normalized(QString::NormalizationForm_C);
}

// Tries the deck's name, then the file's, and takes the first that is neither empty nor refused by
// nameProblem.
QString suggestedSubject(const ExportFile& file, const QString& filePath) {
    for (const QString& name : {deckName(file), topicBaseName(filePath)}) {
        if (name.isEmpty() || nameProblem(name))
            continue;
        // A subject there already is offered as it is spelt.
        return defaultSubject(findSubject(name).value_or(name));
    }
    return ImportSubject;
}

// The order of the steps matters: the header test needs the HTML setting, the trial build needs
// the header and the columns, and the free name needs the subject and the number of parts.
ImportPlan defaultPlan(const ExportFile& file, const QString& filePath, const QString& subject) {
    ImportPlan plan;
    plan.subject = defaultSubject(subject);
    plan.html = file.html;
    plan.headerRow = firstRowIsHeader(file, plan.html);
    const QList<int> columns = textColumns(file);
    // Takes the first two text columns: with column 0 holding meta data and 1 and 2 text, they are
    // 1 and 2. A file of one text column, 0, gets 1 as its answer column; its rows are too short
    // for that, so buildImport skips them.
    plan.questionColumn = columns.value(0, 0);
    plan.answerColumn = columns.value(1, 1);
    // A trial build that serves to count the parts; the topic has no name yet, and the build is
    // thrown away.
    const int parts = int(buildImport(file, plan).topics.size());
    plan.topic = freeTopicName(topicBaseName(filePath), plan.subject, parts);
    return plan;
}

// Rows may differ in length, so the widest source counts. With 2 column names, a longest row of 4
// fields and a meta column at index 5, the count is 6.
int columnCount(const ExportFile& file) {
    qsizetype count = file.columnNames.size();
    for (const QStringList& row : file.rows)
        count = std::max(count, row.size());
    for (const int meta : file.metaColumns)
        count = std::max<qsizetype>(count, meta + 1);
    return int(count);
}

// The columns come out in ascending order, which defaultPlan relies on when it takes the first
// two.
QList<int> textColumns(const ExportFile& file) {
    QList<int> columns;
    for (int c = 0; c < columnCount(file); ++c) {
        if (!file.metaColumns.contains(c))
            columns << c;
    }
    return columns;
}

// Gives one title for each column, so the list can be indexed by column number. The sources are
// tried in turn: the header row, the file's column names, the meta name, and last a number counted
// from 1, so column 2 becomes "Column 3".
QStringList columnTitles(const ExportFile& file, const ImportPlan& plan) {
    QStringList titles;
    for (int c = 0; c < columnCount(file); ++c) {
        QString title;
        if (plan.headerRow && !file.rows.isEmpty())
            title = fieldText(file.rows.constFirst(), c, plan.html).trimmed();
        if (title.isEmpty())
            title = file.columnNames.value(c).trimmed();
        if (title.isEmpty() && file.metaColumns.contains(c))
            title = file.metaNames.value(file.metaColumns.indexOf(c));
        if (title.isEmpty())
            title = QStringLiteral("Column %1").arg(c + 1);
        titles << title;
    }
    return titles;
}

QList<int> extraChoices(const ExportFile& file, const ImportPlan& plan) {
    QList<int> columns;
    for (const int c : textColumns(file)) {
        if (c != plan.questionColumn && c != plan.answerColumn)
            columns << c;
    }
    return columns;
}

// Shows the rows as the file has them, meta columns and blank rows included, and each only as long
// as it is; the header row is left out.
QList<QStringList> previewRows(const ExportFile& file, const ImportPlan& plan, int count) {
    QList<QStringList> preview;
    for (qsizetype r = plan.headerRow ? 1 : 0; r < file.rows.size() && preview.size() < count;
         ++r) {
        QStringList row;
        for (int c = 0; c < file.rows[r].size(); ++c)
            row << fieldText(file.rows[r], c, plan.html);
        preview << row;
    }
    return preview;
}

// Numbers are added only when there are several parts: "French" in 2 parts gives "French 1" and
// "French 2", in 1 part just "French".
QStringList partNames(const QString& topic, int parts) {
    if (parts <= 1)
        return {topic};
    QStringList names;
    for (int i = 1; i <= parts; ++i)
        names << QStringLiteral("%1 %2").arg(topic).arg(i);
    return names;
}

// Makes the records, then deals them out into topics of at most MaxQuestions each. Rows that
// cannot be used are counted, not reported, and a file without usable rows gives a build with no
// topics, which callers test for.
ImportBuild buildImport(const ExportFile& file, const ImportPlan& plan) {
    ImportBuild build;
    QList<int> others;
    // Going through extraChoices drops an extra column that has since been chosen as question or
    // answer, so its text is not added twice. It also puts the extras in the file's column order,
    // whatever order they were ticked in.
    for (const int c : extraChoices(file, plan)) {
        if (plan.extraColumns.contains(c))
            others << c;
    }
    std::vector<Record> records;
    for (qsizetype r = plan.headerRow ? 1 : 0; r < file.rows.size(); ++r) {
        const QStringList& row = file.rows[r];
        if (blankRow(row))
            continue;
        Record record;
        record.question = fieldText(row, plan.questionColumn, plan.html);
        record.answer = fieldText(row, plan.answerColumn, plan.html);
        // The row must reach both columns: with the answer in column 2, a row of 2 fields is
        // skipped even if its question has text. When both columns are there, one of the two may
        // be empty.
        if (std::max(plan.questionColumn, plan.answerColumn) >= row.size() ||
            (record.question.trimmed().isEmpty() && record.answer.trimmed().isEmpty())) {
            ++build.skippedRows;
            continue;
        }
        for (const int c : others) {
            const QString extra = fieldText(row, c, plan.html).trimmed();
            if (!extra.isEmpty())
                record.answer += QLatin1Char('\n') + extra;
        }
        normalise(record);
        records.push_back(std::move(record));
    }
    // Counted before any records are left out, so that the summary can say "the first ... of ...".
    build.questions = int(records.size());
    if (records.empty())
        return build;

    int parts = 1;
    if (build.questions > kovima::MaxQuestions) {
        if (plan.splitLargeDeck) {
            // Division rounded up. Were the limit 100, 250 questions would give (250 + 99) / 100 =
            // 3 parts, and 200 exactly 2.
            parts = (build.questions + kovima::MaxQuestions - 1) / kovima::MaxQuestions;
        } else {
            build.leftOut = build.questions - kovima::MaxQuestions;
            records.resize(kovima::MaxQuestions);
        }
    }
    const QStringList names = partNames(plan.topic, parts);
    // Index of the first record not yet dealt out. With 250 records in 3 parts the sizes are 84,
    // 83 and 83, starting at 0, 84 and 167. Even sizes also avoid a tiny last topic: at a limit of
    // 100, 101 records become 51 and 50, not 100 and 1.
    std::size_t next = 0;
    for (int i = 0; i < parts; ++i) {
        // Nearly equal parts: the first (count % parts) hold one more.
        const std::size_t size = records.size() / std::size_t(parts) +
                                 (std::size_t(i) < records.size() % std::size_t(parts) ? 1 : 0);
        PlannedTopic part{names[i], {}};
        // Moving the records out leaves `records` as long as it was, so the sizes worked out from
        // it stay right for the later parts.
        part.topic.records.assign(
            std::make_move_iterator(records.begin() + qsizetype(next)),
            std::make_move_iterator(records.begin() + qsizetype(next + size)));
        renumber(part.topic);
        next += size;
        // Counts the places to mend, not topics: one topic may add several. The topic stays in the
        // build, and writeImport refuses it later.
        build.unsavable += int(findProblems(part.topic, saveEncoding(part.topic)).size());
        build.topics.push_back(std::move(part));
    }
    return build;
}

// Gives new names without going through the rows again. It leaves the plan alone: the caller must
// set plan.topic as well, because planProblem checks that name separately.
void renameParts(ImportBuild& build, const QString& topic) {
    const QStringList names = partNames(topic, int(build.topics.size()));
    for (std::size_t i = 0; i < build.topics.size(); ++i)
        build.topics[i].name = names[qsizetype(i)];
}

// Returns the first problem found, or nothing when the import may go ahead. The names come first,
// as the later questions to the folder are asked with them.
std::optional<QString> planProblem(const ImportPlan& plan, const ImportBuild& build) {
    if (const auto p = nameProblem(plan.subject))
        return QStringLiteral("Subject: %1").arg(*p);
    if (const auto p = nameProblem(plan.topic))
        return QStringLiteral("Topic: %1").arg(*p);
    if (plan.questionColumn == plan.answerColumn)
        return QStringLiteral("Please choose different columns for the question and the answer.");
    if (build.topics.empty())
        return QStringLiteral("No question and answer pairs were found in these columns.");
    // A subject that does not exist yet can hold no clash. The names of the parts are compared,
    // not plan.topic, so an existing "French" does not stand in the way of "French 1".
    if (const auto subject = findSubject(plan.subject)) {
        for (const PlannedTopic& part : build.topics) {
            if (topicExists(*subject, part.name))
                return QStringLiteral("A topic called \"%1\" exists already in \"%2\".")
                    .arg(part.name, *subject);
        }
    }
    return std::nullopt;
}

QString planSummary(const ImportPlan& plan, const ImportBuild& build) {
    if (build.topics.empty())
        return {};
    const auto existing = findSubject(plan.subject);
    const QString subject = existing ? QStringLiteral("the subject \"%1\"").arg(*existing)
                                     : QStringLiteral("the new subject \"%1\"").arg(plan.subject);
    QStringList sentences;
    // One of three first sentences is chosen: several topics, one topic with rows left out, or one
    // topic holding everything.
    if (build.topics.size() > 1) {
        QStringList parts;
        for (const PlannedTopic& part : build.topics)
            parts << QStringLiteral("%1 (%2)").arg(part.name).arg(part.topic.records.size());
        // The numbers go in first and the two texts together in one call, which does not search
        // the inserted text for markers; a "%4" in the subject's name stays as typed.
        sentences << QStringLiteral("%1 go into %2 topics of %3: %4.")
                         .arg(countOf(build.questions, "question", "questions"))
                         .arg(build.topics.size())
                         .arg(subject, parts.join(QStringLiteral(", ")));
    } else if (build.leftOut > 0) {
        sentences << QStringLiteral("The first %1 of %2 questions go into the topic \"%3\" of %4; "
                                    "%5 left out.")
                         .arg(kovima::MaxQuestions)
                         .arg(build.questions)
                         .arg(build.topics.front().name, subject,
                              countOf(build.leftOut, "row is", "rows are"));
    } else {
        sentences << QStringLiteral("%1 into the topic \"%2\" of %3.")
                         .arg(countOf(build.questions, "question goes", "questions go"),
                              build.topics.front().name, subject);
    }
    if (build.skippedRows > 0)
        sentences << QStringLiteral("%1 without a question or an answer %2 skipped.")
                         .arg(countOf(build.skippedRows, "row", "rows"),
                              build.skippedRows == 1 ? QStringLiteral("is")
                                                     : QStringLiteral("are"));
    if (build.unsavable > 0)
        sentences << QStringLiteral("%1 cannot be saved as written; the topic opens unsaved so "
                                    "that you can mend them.")
                         .arg(countOf(build.unsavable, "place", "places"));
    return sentences.join(QLatin1Char(' '));
}

// Lists each topic below the limit, so one message covers the whole import; a topic of exactly
// FewestStudied questions passes.
std::optional<QString> tooSmallToStudy(const ImportBuild& build) {
    QStringList small;
    for (const PlannedTopic& part : build.topics) {
        const int n = int(part.topic.records.size());
        if (n < FewestStudied)
            small << QStringLiteral("\"%1\" (%2)")
                         .arg(part.name, countOf(n, "question", "questions"));
    }
    if (small.isEmpty())
        return std::nullopt;
    return QStringLiteral("Too small to study: %1. Kovima studies a topic of at least %2 "
                          "questions; %3 until more are added.")
        .arg(small.join(QStringLiteral(", ")))
        .arg(FewestStudied)
        .arg(small.size() == 1 ? QStringLiteral("this one cannot be studied")
                               : QStringLiteral("these cannot be studied"));
}

// Works in two passes. The first gives each topic that cannot be written a message; the second
// saves those whose message is still empty. An empty message is thus the sign that a topic may be
// written, and one refused topic does not stop the others.
ImportResult writeImport(const ImportPlan& plan, const ImportBuild& build) {
    const auto existing = findSubject(plan.subject);
    ImportResult result;
    // An existing subject keeps its own spelling, so the topics go into it and not beside it.
    result.subject = existing.value_or(plan.subject);
    bool anyWritable = false;
    for (const PlannedTopic& part : build.topics) {
        WrittenTopic t{part.name,
                       topicPath(result.subject, part.name),
                       int(part.topic.records.size()),
                       false,
                       {},
                       part.topic,
                       {},
                       {}};
        // Names and existing topics are checked again here, since the folder may have changed
        // after planProblem looked.
        if (const auto p = nameProblem(plan.subject)) {
            t.message = *p;
        } else if (const auto p = nameProblem(part.name)) {
            t.message = *p;
        } else if (existing && topicExists(*existing, part.name)) {
            t.message = QStringLiteral("A topic called \"%1\" exists already.").arg(part.name);
        } else {
            // A topic with a single unsavable place is not written at all; the problems go back to
            // the caller with its records.
            t.problems = findProblems(part.topic, saveEncoding(part.topic));
            if (!t.problems.empty())
                t.message = refusalText(t.problems, ListedInRefusal);
            else
                anyWritable = true;
        }
        result.topics.push_back(std::move(t));
    }
    // A subject is made only for topics that can be written: no empty subject is left behind.
    if (!anyWritable)
        return result;
    if (!existing) {
        // When the subject is refused, that reason goes to the topics that have none yet; those
        // refused earlier keep their own.
        if (const auto refused = createSubject(plan.subject)) {
            for (WrittenTopic& t : result.topics) {
                if (t.message.isEmpty())
                    t.message = *refused;
            }
            return result;
        }
    }
    for (WrittenTopic& t : result.topics) {
        if (!t.message.isEmpty())
            continue;
        // Saving can still fail after the first pass, and the reason then replaces the empty
        // message.
        const SaveResult saved = saveTopic(result.subject, t.name, t.topic);
        t.saved = saved.saved;
        t.becameUtf8 = saved.becameUtf8;
        if (!saved.saved) {
            t.message = saved.message;
            t.problems = saved.problems;
        }
        t.path = topicPath(result.subject, t.name);
    }
    return result;
}

QString reportLine(const WrittenTopic& topic) {
    if (topic.saved)
        return QStringLiteral("%1: %2").arg(topic.path,
                                            countOf(topic.questions, "question", "questions"));
    return QStringLiteral("%1 was not written: %2").arg(topic.path, topic.message);
}

QStringList importNotes(const ExportFile& file, const ImportPlan& plan, const ImportBuild& build) {
    QStringList notes;
    // A plan with a header row needs a file with at least one row, because the first row is read
    // here; runImportCommand has turned away an empty file by then.
    if (plan.headerRow) {
        const QStringList titles = columnTitles(file, plan);
        QStringList names;
        for (const int c : textColumns(file)) {
            // Leaves out columns the header row does not reach: if it has 2 fields and a later row
            // has 4, two names are listed, without made-up ones such as "Column 4".
            if (c < file.rows.constFirst().size())
                names << titles[c];
        }
        notes << QStringLiteral("The first row was read as column names: %1.")
                     .arg(names.join(QStringLiteral(", ")));
    }
    if (build.skippedRows > 0)
        notes << QStringLiteral("%1 without a question or an answer %2 skipped.")
                     .arg(countOf(build.skippedRows, "row", "rows"),
                          build.skippedRows == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    if (build.leftOut > 0)
        notes << QStringLiteral("%1 after the first %2 %3 left out.")
                     .arg(countOf(build.leftOut, "row", "rows"))
                     .arg(kovima::MaxQuestions)
                     .arg(build.leftOut == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    return notes;
}

} // namespace quillo
