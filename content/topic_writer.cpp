// Writing a topic file: what would not come back as written, the lines, the bytes in an encoding.
#include "content/topic_writer.h"

#include "base/text_codec.h"
#include "content/topic_file.h"

#include <tuple>

namespace kovima {
namespace {

// One character as the person sees it, with the code of each part the file cannot hold: the
// details line under a message that shows the character itself.
QString codesOf(const QString& shown, const QList<char32_t>& codes) {
    // Codes are padded to at least four hex digits and upper-cased: 0xe9 becomes U+00E9, while
    // 0x1f600 keeps its five digits.
    QStringList hex;
    for (const char32_t c : codes)
        hex << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("\"%1\": %2").arg(shown, hex.join(QLatin1Char(' ')));
}

// The length of the code point at `i`: a surrogate pair is one.
qsizetype codePointLength(const QString& text, qsizetype i) {
    // A surrogate without its partner counts as one unit, so a walk that adds this length moves on
    // even through broken text.
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

char32_t codePointAt(const QString& text, qsizetype i) {
    return codePointLength(text, i) == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                         : char32_t(text[i].unicode());
}

// Form C joins a letter and its mark where a single character exists: "e" followed by U+0301
// becomes U+00E9, which Windows-1252 can hold. The check and the save both go through here, so
// what is judged is what is written.
QString composed(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

// Stamps one record's number on its problems and appends them to the caller's vector. It holds
// only a reference, so the vector must outlive it.
class ProblemList {
  public:
    ProblemList(std::vector<WriteProblem>& out, int record) : m_out(out), m_record(record) {}
    void add(RecordField field, qsizetype offset, qsizetype length, QString text,
             QString details = {}) {
        // The text must not be empty, because its first letter is capitalised in place to follow
        // the "Question 3: " prefix.
        text[0] = text[0].toUpper();
        m_out.push_back(WriteProblem{m_record,
                                     QStringLiteral("Question %1: %2").arg(m_record).arg(text),
                                     field, offset, length, std::move(details)});
    }

  private:
    std::vector<WriteProblem>& m_out;
    int m_record;
};

// What is wrong with one line of a record's text, and where in the line, or nullopt.
std::optional<std::pair<qsizetype, QString>> lineProblem(const QString& line, const QString& part) {
    // checkTopic counts marks on every line, so even a "[Q" line inside a question would upset the
    // balance of question and answer lines and turn the whole topic corrupt.
    if (isQuestionLine(line) || isAnswerLine(line))
        return std::pair{0,
                         QStringLiteral("a line of the %1 begins with \"%2\", which Kovima reads "
                                        "as the start of a question or answer.")
                             .arg(part, line.left(2))};
    if (line == TopicEndMark)
        return std::pair{0, QStringLiteral("a line of the %1 is \"[[qend\", which Kovima reads as "
                                           "the end of the topic.")
                                .arg(part)};
    // A separator typed into a line cannot be told from one the load inserts when joining, so the
    // text would come apart at that point.
    if (const qsizetype at = line.indexOf(LineSeparator); at >= 0)
        return std::pair{at, QStringLiteral("the %1 holds \"~[)\", which Kovima uses to break "
                                            "lines.")
                                 .arg(part)};
    // The caller has already split the text at line feeds, so a carriage return is the only
    // line-break character of the two that can still be here.
    if (const qsizetype at = line.indexOf(QLatin1Char('\r')); at >= 0)
        return std::pair{at, QStringLiteral("the %1 holds a carriage return.").arg(part)};
    return std::nullopt;
}

std::optional<QString> singleLineProblem(const QString& value, const QString& part) {
    // The reader finds the media and font lines by their position after the question line, so one
    // extra break here would shift everything below it.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        return QStringLiteral("the %1 must be a single line.").arg(part);
    // A media name such as "[a1.jpg" would be counted as an answer line by checkTopic, giving two
    // answer lines for one question line.
    if (isQuestionLine(value) || isAnswerLine(value) || value == TopicEndMark)
        return QStringLiteral("the %1 \"%2\" would be read as a mark.").arg(part, value);
    return std::nullopt;
}

// Every character of `value` the encoding cannot hold, each with its combining marks. Texts a
// save composes are judged composed.
void encodingProblems(const QString& value, bool composes, TextEncoding encoding,
                      const QString& part, RecordField field, ProblemList& out) {
    // Tests the whole value first, so the search character by character runs only when something
    // in it does not fit.
    if (encodingHolds(encoding, composes ? composed(value) : value))
        return;
    const qsizetype n = value.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        i += codePointLength(value, i);
        // Gathers the combining marks after a character so that the group is composed and judged
        // as one. Texts that are not composed go one code point at a time.
        while (composes && i < n && QChar::combiningClass(codePointAt(value, i)) != 0)
            i += codePointLength(value, i);
        const QString segment = value.mid(start, i - start);
        const QString written = composes ? composed(segment) : segment;
        if (encodingHolds(encoding, written))
            continue;
        QList<char32_t> codes;
        // Lists only the parts that fail. "x" with U+0301 has no single composed character, so in
        // Windows-1252 the "x" passes and just U+0301 is named.
        for (qsizetype k = 0; k < written.size(); k += codePointLength(written, k)) {
            const QString one = written.mid(k, codePointLength(written, k));
            if (!encodingHolds(encoding, one))
                codes << codePointAt(one, 0);
        }
        // Offset and length count in the value as given, before composing, so they mark the right
        // stretch of the caller's text even where the message shows a shorter composed form.
        out.add(field, start, i - start,
                QStringLiteral("the %1 holds the character \"%2\", which a topic saved as %3 "
                               "cannot hold.")
                    .arg(part, written, encodingWords(encoding)),
                codesOf(written, codes));
    }
}

// Structural problems come before encoding problems. The order matters because findProblem and
// topicBytes report only the first entry.
void recordProblems(const RecordText& r, TextEncoding encoding, ProblemList& out) {
    const std::tuple<const QString*, QString, RecordField> singles[] = {
        {&r.label, QStringLiteral("label"), RecordField::Label},
        {&r.media, QStringLiteral("media name"), RecordField::Media},
        {&r.font, QStringLiteral("font line"), RecordField::Font}};
    for (const auto& [value, part, field] : singles) {
        if (auto p = singleLineProblem(*value, part))
            out.add(field, 0, value->size(), *p);
    }
    const std::tuple<const QString*, QString, RecordField> texts[] = {
        {&r.question, QStringLiteral("question"), RecordField::Question},
        {&r.answer, QStringLiteral("answer"), RecordField::Answer}};
    for (const auto& [text, part, field] : texts) {
        qsizetype offset = 0;
        for (const QString& line : text->split(QLatin1Char('\n'))) {
            if (auto p = lineProblem(line, part))
                out.add(field, offset + p->first, line.size() - p->first, p->second);
            // The extra 1 is the line feed that split removed. In "ab\n[Qc" the second line starts
            // at 3, so its problem gets offset 3 and length 3.
            offset += line.size() + 1;
        }
    }
    // The last value says whether a save composes the field. It must agree with the fields
    // normalise changes, or the check would judge a text other than the one written.
    const std::tuple<const QString*, QString, RecordField, bool> all[] = {
        {&r.label, QStringLiteral("label"), RecordField::Label, true},
        {&r.media, QStringLiteral("media name"), RecordField::Media, false},
        {&r.font, QStringLiteral("font line"), RecordField::Font, false},
        {&r.question, QStringLiteral("question"), RecordField::Question, true},
        {&r.answer, QStringLiteral("answer"), RecordField::Answer, true}};
    for (const auto& [value, part, field, composes] : all)
        encodingProblems(*value, composes, encoding, part, field, out);
}

} // namespace

QString encodingWords(TextEncoding encoding) {
    return isUtf8(encoding) ? QStringLiteral("Unicode text") : QStringLiteral("Windows text");
}

bool encodingHolds(TextEncoding encoding, QStringView text) {
    return !kovima::firstUnencodable(text, encoding);
}

std::vector<WriteProblem> findProblems(const TopicText& topic, TextEncoding encoding) {
    std::vector<WriteProblem> problems;
    // Record 0 stands for the topic as a whole, since real records are numbered from 1. The
    // records are still examined when there are too many.
    if (int(topic.records.size()) > MaxQuestions)
        problems.push_back(
            WriteProblem{0,
                         QStringLiteral("A topic holds at most %1 questions; this one has %2.")
                             .arg(MaxQuestions)
                             .arg(topic.records.size()),
                         RecordField::None,
                         0,
                         0,
                         {}});
    for (std::size_t i = 0; i < topic.records.size(); ++i) {
        ProblemList out(problems, int(i) + 1);
        recordProblems(topic.records[i], encoding, out);
    }
    return problems;
}

std::optional<WriteProblem> findProblem(const TopicText& topic) {
    // Judges by Windows-1252, so a character that only a UTF-8 topic could hold is reported here
    // as a problem.
    auto problems = findProblems(topic, TextEncoding::Windows1252);
    if (problems.empty())
        return std::nullopt;
    return problems.front();
}

bool normalise(RecordText& record) {
    bool changed = false;
    // Media and font lines are left out and are written exactly as they stand.
    for (QString* text : {&record.label, &record.question, &record.answer}) {
        QString form = composed(*text);
        if (form != *text) {
            *text = std::move(form);
            changed = true;
        }
    }
    return changed;
}

bool normalise(TopicText& topic) {
    bool changed = false;
    // The call stands before the "or", so every record is composed even after one has already
    // changed.
    for (RecordText& r : topic.records)
        changed = normalise(r) || changed;
    return changed;
}

// Media and font get their lines even when empty, because the reader goes by position. A question
// "a\nb" with answer "c" gives seven lines, and the end mark follows the last record.
QStringList serialise(const TopicText& topic) {
    QStringList lines;
    for (const RecordText& r : topic.records) {
        lines << QStringLiteral("[Q") + r.label << r.media << r.font;
        // Splitting an empty text yields one empty string, so an empty question or answer still
        // takes up a line.
        lines << r.question.split(QLatin1Char('\n'));
        lines << QStringLiteral("[A");
        lines << r.answer.split(QLatin1Char('\n'));
    }
    lines << TopicEndMark;
    return lines;
}

TopicText parse(const QStringList& lines) {
    TopicText topic;
    qsizetype i = 0;
    const qsizetype n = lines.size();
    // Skips whatever stands before the first question line; without such a line the result has no
    // records.
    while (i < n && !isQuestionLine(lines[i]))
        ++i;
    while (i < n && isQuestionLine(lines[i])) {
        RecordText r;
        r.label = lines[i++].mid(2);
        // Lines missing at the end of the input become empty fields, so a record that is cut short
        // is still returned.
        r.media = i < n ? lines[i++] : QString();
        r.font = i < n ? lines[i++] : QString();
        QStringList question;
        if (i < n)
            question << lines[i++]; // the first question line is text, whatever it holds
        // Only an answer line ends the question here. A "[Q" line or an end mark met on the way
        // becomes part of the question text.
        while (i < n && !isAnswerLine(lines[i]))
            question << lines[i++];
        QStringList answer;
        if (i < n) {
            ++i; // the answer line
            // The first answer line is taken whatever it holds; the stop tests begin with the line
            // after it. Text behind the "[A" mark itself is dropped.
            if (i < n)
                answer << lines[i++];
            while (i < n && !isQuestionLine(lines[i]) && lines[i] != TopicEndMark)
                answer << lines[i++];
        }
        r.question = question.join(QLatin1Char('\n'));
        r.answer = answer.join(QLatin1Char('\n'));
        topic.records.push_back(std::move(r));
        // Nothing after the end mark is read, even if more question lines follow.
        if (i < n && lines[i] == TopicEndMark)
            break;
    }
    return topic;
}

TextEncoding saveEncoding(const TopicText& topic, TextEncoding readIn) {
    // A UTF-8 topic stays so: its first line is a mark, never a U+FEFF to be taken for the mark.
    if (isUtf8(readIn))
        return readIn;
    // The choice is made on a composed copy because topicBytes writes the composed form. The
    // caller's topic stays unchanged.
    TopicText written = topic;
    normalise(written);
    return encodingForSave(readIn, serialise(written));
}

std::optional<QByteArray> topicBytes(const TopicText& topic, QString* problem,
                                     TextEncoding encoding) {
    // The topic can be checked before it is composed, since encodingProblems composes the fields
    // itself where a save does. On failure only the first message is handed back, and problem may
    // be null.
    const std::vector<WriteProblem> problems = findProblems(topic, encoding);
    if (!problems.empty()) {
        if (problem)
            *problem = problems.front().message;
        return std::nullopt;
    }
    TopicText written = topic;
    normalise(written);
    auto bytes = encodeLines(serialise(written), encoding);
    // findProblems names every character first; this only guards a gap between the two.
    if (!bytes && problem)
        *problem = QStringLiteral("A character cannot be written in a topic file.");
    return bytes;
}

} // namespace kovima
