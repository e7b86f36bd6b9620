// Topic files: the quick check, its verdict, the full load into the loaded-topic tables.
#include "content/topic_file.h"

#include "app/paths.h"
#include "app/text_codec.h"

#include <limits>
#include <utility>

namespace kovima {
namespace {

// Counters stop at their maximum instead of wrapping, so a huge file can never count its way
// back to a verdict of "well-formed".
void bump(std::uint16_t& counter) {
    if (counter < std::numeric_limits<std::uint16_t>::max())
        ++counter;
}

bool startsWithMark(const QString& line, char16_t letter) {
    return line.size() >= 2 && line.at(0) == QLatin1Char('[') &&
           line.at(1).toUpper().unicode() == letter;
}

bool isDefaultFontLine(const QString& line) {
    return line.compare(QLatin1String("FONT"), Qt::CaseInsensitive) == 0 ||
           line.compare(QLatin1String("RESERVED"), Qt::CaseInsensitive) == 0;
}

// Lines of the file; reading past the end gives empty lines, as the loops expect.
class LineReader {
  public:
    explicit LineReader(const QByteArray& bytes) : m_lines(bytes) {}
    bool atEnd() const { return m_lines.atEnd(); }
    QString next() { return m_lines.atEnd() ? QString() : m_lines.next(); }

  private:
    LineSplitter m_lines;
};

bool mediaInWorkingFolder(const QString& name) {
    return paths::resolveInside(QStringLiteral("mediafiles"), name).has_value();
}

} // namespace

bool isQuestionLine(const QString& line) {
    return startsWithMark(line, u'Q');
}

bool isAnswerLine(const QString& line) {
    return startsWithMark(line, u'A');
}

TopicCheck checkTopic(const QByteArray& bytes) {
    TopicCheck check;
    TopicCheckCounters& c = check.counters;
    LineSplitter lines(bytes);
    bool first = true;
    while (!lines.atEnd()) {
        const QString line = lines.next();
        if (first) {
            check.firstLineEmpty = line.isEmpty();
            first = false;
        }
        if (isQuestionLine(line)) {
            bump(c.questionLines);
            ++c.recordPosition;
            if (c.questionLines > MaxQuestions)
                c.tooManyRecords = true;
        }
        if (c.recordPosition != 0) {
            ++c.recordPosition;
            if (c.recordPosition >= 4) {
                c.recordPosition = 0;
                if (isDefaultFontLine(line))
                    bump(c.defaultFontLines);
            }
        }
        if (isAnswerLine(line))
            bump(c.answerLines);
        if (line == TopicEndMark)
            c.endMarkSeen = true;
        if (!line.isEmpty())
            bump(c.nonEmptyLines);
    }
    return check;
}

bool isWellFormed(const TopicCheckCounters& c) {
    return !c.tooManyRecords && c.questionLines == c.answerLines &&
           (c.endMarkSeen || c.nonEmptyLines == 0);
}

TopicVerdict topicVerdict(const TopicCheck& check) {
    if (!isWellFormed(check.counters))
        return TopicVerdict::Corrupt;
    if (checkedQuestionCount(check) < 2)
        return TopicVerdict::TooFewQuestions;
    return TopicVerdict::Usable;
}

std::uint16_t checkedQuestionCount(const TopicCheck& check) {
    return check.firstLineEmpty ? 0 : check.counters.questionLines;
}

bool checkFoundFontCodes(const TopicCheckCounters& counters) {
    return counters.defaultFontLines != counters.questionLines;
}

QString topicCaption(std::uint16_t questions, bool customFonts) {
    return QStringLiteral("TOPIC  ...  ") + QString::number(questions) +
           (customFonts ? QStringLiteral("  QUESTIONS *") : QStringLiteral("  QUESTIONS"));
}

bool mediaLinePasses(const QString& line, const std::function<bool(const QString&)>& mediaExists) {
    const QString ending = line.right(4).toUpper();
    if (ending == QLatin1String(".JPG") || ending == QLatin1String(".BMP") ||
        ending == QLatin1String(".TXT"))
        return mediaExists ? mediaExists(line) : mediaInWorkingFolder(line);
    return line.isEmpty() || line.toUpper() == QLatin1String("MEDIA");
}

QString oneLineForm(const QString& joined) {
    if (!joined.contains(LineSeparator))
        return joined;
    QString out;
    out.reserve(joined.size() + 1);
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = joined.indexOf(LineSeparator, from);
        out += QLatin1Char(' ');
        if (at < 0) {
            out += QStringView(joined).mid(from);
            return out;
        }
        out += QStringView(joined).mid(from, at - from);
        from = at + LineSeparator.size();
    }
}

LoadResult loadTopic(const QByteArray& bytes, LoadedTopic& topic, const LoadOptions& options) {
    LoadResult result;
    LineReader in(bytes);
    QString current;
    int r = 1;
    for (;;) {
        // A record starts at a question line, at the first line, or at the line after the end mark.
        if (!isQuestionLine(current))
            current = in.next();
        if (current.isEmpty())
            break;

        QuestionRow& row = topic.QuestionArray[static_cast<size_t>(r)];
        row.label = current.mid(2);

        row.media = in.next();
        if (!mediaLinePasses(row.media, options.mediaExists))
            result.mediaProblems << QStringLiteral("Q%1: %2").arg(r).arg(row.media);

        row.font = in.next();
        if (row.font.size() == 10)
            result.hasCustomFonts = true;

        // Built in locals and stored once, so appending never copies a shared text.
        QString question = in.next();
        current = question;
        while (!isAnswerLine(current) && !in.atEnd()) {
            current = in.next();
            if (!isAnswerLine(current)) {
                question += LineSeparator;
                question += current;
            }
        }

        QString answer = in.next();
        current = answer;
        while (!isQuestionLine(current) && !in.atEnd()) {
            current = in.next();
            if (current == TopicEndMark)
                break;
            if (!isQuestionLine(current)) {
                answer += LineSeparator;
                answer += current;
            }
        }

        if (options.buildSearchForms) {
            topic.SearchQuestionText[static_cast<size_t>(r)] = oneLineForm(question);
            topic.SearchAnswerText[static_cast<size_t>(r)] = oneLineForm(answer);
        }
        row.question = question;
        row.answer = answer;
        topic.OriginalQuestion[static_cast<size_t>(r)] = std::move(question);
        topic.OriginalAnswer[static_cast<size_t>(r)] = std::move(answer);

        ++result.questions;
        if (in.atEnd() || r == MaxQuestions)
            break;
        ++r;
    }

    topic.NumberOfQuestions = result.questions;
    if (result.hasCustomFonts)
        topic.HasCustomFonts = true;

    if (options.swopQA) {
        for (size_t i = 1; i <= result.questions; ++i) {
            std::swap(topic.QuestionArray[i].question, topic.QuestionArray[i].answer);
            std::swap(topic.OriginalQuestion[i], topic.OriginalAnswer[i]);
        }
    }
    return result;
}

} // namespace kovima
