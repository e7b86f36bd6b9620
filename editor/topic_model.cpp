// Validation, serialising, reading and combining of the editor's topics.
#include "editor/topic_model.h"

#include "app/app_state.h"
#include "app/text_codec.h"
#include "content/topic_file.h"

#include <tuple>

namespace quillo {
namespace {

// Kovima's own reader decides what a mark is, so the editor can never write a line it misreads.
using kovima::isAnswerLine;
using kovima::isQuestionLine;
using kovima::LineSeparator;

// One character as the person sees it, with the code of each part the file cannot hold.
QString describe(const QString& shown, const QList<char32_t>& codes) {
    QStringList hex;
    for (const char32_t c : codes)
        hex << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("\"%1\" (%2)").arg(shown, hex.join(QLatin1Char(' ')));
}

// The length of the code point at `i`: a surrogate pair is one.
qsizetype codePointLength(const QString& text, qsizetype i) {
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

char32_t codePointAt(const QString& text, qsizetype i) {
    return codePointLength(text, i) == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                         : char32_t(text[i].unicode());
}

QString composed(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

class ProblemList {
  public:
    ProblemList(std::vector<Problem>& out, int record) : m_out(out), m_record(record) {}
    void add(Field field, qsizetype offset, qsizetype length, QString text) {
        text[0] = text[0].toUpper();
        m_out.push_back(Problem{m_record, QStringLiteral("Question %1: %2").arg(m_record).arg(text),
                                field, offset, length});
    }

  private:
    std::vector<Problem>& m_out;
    int m_record;
};

// What is wrong with one line of a record's text, and where in the line, or nullopt.
std::optional<std::pair<qsizetype, QString>> lineProblem(const QString& line, const QString& part) {
    if (isQuestionLine(line) || isAnswerLine(line))
        return std::pair{0,
                         QStringLiteral("a line of the %1 begins with \"%2\", which Kovima reads "
                                        "as the start of a question or answer.")
                             .arg(part, line.left(2))};
    if (line == EndMark)
        return std::pair{0, QStringLiteral("a line of the %1 is \"[[qend\", which Kovima reads as "
                                           "the end of the topic.")
                                .arg(part)};
    if (const qsizetype at = line.indexOf(LineSeparator); at >= 0)
        return std::pair{at, QStringLiteral("the %1 holds \"~[)\", which Kovima uses to break "
                                            "lines.")
                                 .arg(part)};
    if (const qsizetype at = line.indexOf(QLatin1Char('\r')); at >= 0)
        return std::pair{at, QStringLiteral("the %1 holds a carriage return.").arg(part)};
    return std::nullopt;
}

std::optional<QString> singleLineProblem(const QString& value, const QString& part) {
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return QStringLiteral("the %1 must be a single line.").arg(part);
    if (isQuestionLine(value) || isAnswerLine(value) || value == EndMark)
        return QStringLiteral("the %1 \"%2\" would be read as a mark.").arg(part, value);
    return std::nullopt;
}

// Every character of `value` the encoding cannot hold, each with its combining marks. Texts a
// save composes are judged composed.
void encodingProblems(const QString& value, bool composes, TopicEncoding encoding,
                      const QString& part, Field field, ProblemList& out) {
    if (encodingHolds(encoding, composes ? composed(value) : value))
        return;
    const qsizetype n = value.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        i += codePointLength(value, i);
        while (composes && i < n && QChar::combiningClass(codePointAt(value, i)) != 0)
            i += codePointLength(value, i);
        const QString segment = value.mid(start, i - start);
        const QString written = composes ? composed(segment) : segment;
        if (encodingHolds(encoding, written))
            continue;
        QList<char32_t> codes;
        for (qsizetype k = 0; k < written.size(); k += codePointLength(written, k)) {
            const QString one = written.mid(k, codePointLength(written, k));
            if (!encodingHolds(encoding, one))
                codes << codePointAt(one, 0);
        }
        out.add(field, start, i - start,
                QStringLiteral("the %1 holds the character %2, which a topic file (%3) cannot "
                               "hold.")
                    .arg(part, describe(written, codes), encodingName(encoding)));
    }
}

void recordProblems(const Record& r, TopicEncoding encoding, ProblemList& out) {
    const std::tuple<const QString*, QString, Field> singles[] = {
        {&r.label, QStringLiteral("label"), Field::Label},
        {&r.media, QStringLiteral("media name"), Field::Media},
        {&r.font, QStringLiteral("font line"), Field::Font}};
    for (const auto& [value, part, field] : singles) {
        if (auto p = singleLineProblem(*value, part))
            out.add(field, 0, value->size(), *p);
    }
    const std::tuple<const QString*, QString, Field> texts[] = {
        {&r.question, QStringLiteral("question"), Field::Question},
        {&r.answer, QStringLiteral("answer"), Field::Answer}};
    for (const auto& [text, part, field] : texts) {
        qsizetype offset = 0;
        for (const QString& line : text->split(QLatin1Char('\n'))) {
            if (auto p = lineProblem(line, part))
                out.add(field, offset + p->first, line.size() - p->first, p->second);
            offset += line.size() + 1;
        }
    }
    const std::tuple<const QString*, QString, Field, bool> all[] = {
        {&r.label, QStringLiteral("label"), Field::Label, true},
        {&r.media, QStringLiteral("media name"), Field::Media, false},
        {&r.font, QStringLiteral("font line"), Field::Font, false},
        {&r.question, QStringLiteral("question"), Field::Question, true},
        {&r.answer, QStringLiteral("answer"), Field::Answer, true}};
    for (const auto& [value, part, field, composes] : all)
        encodingProblems(*value, composes, encoding, part, field, out);
}

} // namespace

bool encodingHolds(TopicEncoding encoding, QStringView text) {
    return !kovima::firstUnencodable(text, encoding);
}

std::vector<Problem> findProblems(const Topic& topic, TopicEncoding encoding) {
    std::vector<Problem> problems;
    if (int(topic.records.size()) > kovima::MaxQuestions)
        problems.push_back(
            Problem{0,
                    QStringLiteral("A topic holds at most %1 questions; this one has %2.")
                        .arg(kovima::MaxQuestions)
                        .arg(topic.records.size()),
                    Field::None, 0, 0});
    for (std::size_t i = 0; i < topic.records.size(); ++i) {
        ProblemList out(problems, int(i) + 1);
        recordProblems(topic.records[i], encoding, out);
    }
    return problems;
}

std::optional<Problem> findProblem(const Topic& topic) {
    auto problems = findProblems(topic, TopicEncoding::Windows1252);
    if (problems.empty())
        return std::nullopt;
    return problems.front();
}

bool normalise(Record& record) {
    bool changed = false;
    for (QString* text : {&record.label, &record.question, &record.answer}) {
        QString form = composed(*text);
        if (form != *text) {
            *text = std::move(form);
            changed = true;
        }
    }
    return changed;
}

bool normalise(Topic& topic) {
    bool changed = false;
    for (Record& r : topic.records)
        changed = normalise(r) || changed;
    return changed;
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
