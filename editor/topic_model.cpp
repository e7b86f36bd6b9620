// Validation, serialising, reading and combining of the editor's topics.
#include "editor/topic_model.h"

#include "app/app_state.h"
#include "app/text_codec.h"
#include "content/topic_file.h"

namespace quillo {
namespace {

// Kovima's own reader decides what a mark is, so the editor can never write a line it misreads.
using kovima::isAnswerLine;
using kovima::isQuestionLine;
using kovima::LineSeparator;

QString describe(QChar c) {
    return QStringLiteral("\"%1\" (U+%2)")
        .arg(c)
        .arg(QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
}

// A problem with one line of a record's text, or nullopt.
std::optional<QString> lineProblem(const QString& line, const QString& part) {
    if (isQuestionLine(line) || isAnswerLine(line))
        return QStringLiteral(
                   "a line of the %1 begins with \"%2\", which Kovima reads as the start of "
                   "a question or answer.")
            .arg(part, line.left(2));
    if (line == EndMark)
        return QStringLiteral(
                   "a line of the %1 is \"[[qend\", which Kovima reads as the end of the "
                   "topic.")
            .arg(part);
    if (line.contains(LineSeparator))
        return QStringLiteral("the %1 holds \"~[)\", which Kovima uses to break lines.").arg(part);
    if (line.contains(QLatin1Char('\r')))
        return QStringLiteral("the %1 holds a carriage return.").arg(part);
    return std::nullopt;
}

std::optional<QString> singleLineProblem(const QString& value, const QString& part) {
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return QStringLiteral("the %1 must be a single line.").arg(part);
    if (isQuestionLine(value) || isAnswerLine(value) || value == EndMark)
        return QStringLiteral("the %1 \"%2\" would be read as a mark.").arg(part, value);
    return std::nullopt;
}

std::optional<QString> encodingProblem(const QString& value, const QString& part) {
    QChar bad;
    if (kovima::toCp1252(value, &bad))
        return std::nullopt;
    return QStringLiteral("the %1 holds the character %2, which a topic file (Windows-1252) cannot "
                          "hold.")
        .arg(part, describe(bad));
}

std::optional<QString> recordProblem(const Record& r) {
    if (auto p = singleLineProblem(r.label, QStringLiteral("label")))
        return p;
    if (auto p = singleLineProblem(r.media, QStringLiteral("media name")))
        return p;
    if (auto p = singleLineProblem(r.font, QStringLiteral("font line")))
        return p;
    const std::pair<const QString*, QString> texts[] = {{&r.question, QStringLiteral("question")},
                                                        {&r.answer, QStringLiteral("answer")}};
    for (const auto& [text, part] : texts) {
        for (const QString& line : text->split(QLatin1Char('\n'))) {
            if (auto p = lineProblem(line, part))
                return p;
        }
    }
    const std::pair<const QString*, QString> all[] = {{&r.label, QStringLiteral("label")},
                                                      {&r.media, QStringLiteral("media name")},
                                                      {&r.font, QStringLiteral("font line")},
                                                      {&r.question, QStringLiteral("question")},
                                                      {&r.answer, QStringLiteral("answer")}};
    for (const auto& [value, part] : all) {
        if (auto p = encodingProblem(*value, part))
            return p;
    }
    return std::nullopt;
}

} // namespace

std::optional<Problem> findProblem(const Topic& topic) {
    if (int(topic.records.size()) > MaxRecords)
        return Problem{0, QStringLiteral("A topic holds at most %1 questions; this one has %2.")
                              .arg(MaxRecords)
                              .arg(topic.records.size())};
    for (std::size_t i = 0; i < topic.records.size(); ++i) {
        if (auto message = recordProblem(topic.records[i])) {
            QString text = *message;
            text[0] = text[0].toUpper();
            return Problem{int(i) + 1, QStringLiteral("Question %1: %2").arg(i + 1).arg(text)};
        }
    }
    return std::nullopt;
}

QStringList serialise(const Topic& topic) {
    QStringList lines;
    for (const Record& r : topic.records) {
        lines << QStringLiteral("[Q") + r.label << r.media << r.font;
        lines << r.question.split(QLatin1Char('\n'));
        lines << QStringLiteral("[A");
        lines << r.answer.split(QLatin1Char('\n'));
    }
    lines << EndMark;
    return lines;
}

Topic parse(const QStringList& lines) {
    Topic topic;
    qsizetype i = 0;
    const qsizetype n = lines.size();
    while (i < n && !isQuestionLine(lines[i]))
        ++i;
    while (i < n && isQuestionLine(lines[i])) {
        Record r;
        r.label = lines[i++].mid(2);
        r.media = i < n ? lines[i++] : QString();
        r.font = i < n ? lines[i++] : QString();
        QStringList question;
        if (i < n)
            question << lines[i++]; // the first question line is text, whatever it holds
        while (i < n && !isAnswerLine(lines[i]))
            question << lines[i++];
        QStringList answer;
        if (i < n) {
            ++i; // the answer line
            if (i < n)
                answer << lines[i++];
            while (i < n && !isQuestionLine(lines[i]) && lines[i] != EndMark)
                answer << lines[i++];
        }
        r.question = question.join(QLatin1Char('\n'));
        r.answer = answer.join(QLatin1Char('\n'));
        topic.records.push_back(std::move(r));
        if (i < n && lines[i] == EndMark)
            break;
    }
    return topic;
}

void renumber(Topic& topic) {
    for (std::size_t i = 0; i < topic.records.size(); ++i)
        topic.records[i].label = QString::number(i + 1);
}

Topic combine(const std::vector<Topic>& parts) {
    Topic all;
    for (const Topic& part : parts)
        all.records.insert(all.records.end(), part.records.begin(), part.records.end());
    renumber(all);
    return all;
}

} // namespace quillo
