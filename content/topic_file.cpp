// Topic files: the quick check, its verdict, the full load into the loaded-topic tables.
#include "content/topic_file.h"

#include "base/kovima_folder.h"
#include "base/text_codec.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>
#include <vector>

namespace kovima {
namespace {

// Counters stop at their maximum instead of wrapping, so a huge file can never count its way
// back to a verdict of "well-formed".
void bump(std::uint16_t& counter) {
    if (counter < std::numeric_limits<std::uint16_t>::max())
        ++counter;
}

bool startsWithMark(QStringView line, char16_t letter) {
    return line.size() >= 2 && line.at(0) == QLatin1Char('[') &&
           line.at(1).toUpper().unicode() == letter;
}

// The same tests on the raw bytes of a line: the marks and fixed words are ASCII, and no
// Windows-1252 character outside ASCII changes case into an ASCII letter, so comparing bytes
// without regard to ASCII case gives the same answers as comparing the decoded texts.
bool startsWithMark(QByteArrayView line, char letter) {
    return line.size() >= 2 && line[0] == '[' && (line[1] | 0x20) == (letter | 0x20);
}

bool isQuestionBytes(QByteArrayView line) {
    return startsWithMark(line, 'Q');
}

bool isAnswerBytes(QByteArrayView line) {
    return startsWithMark(line, 'A');
}

bool isDefaultFontLine(QByteArrayView line) {
    return line.compare("FONT", Qt::CaseInsensitive) == 0 ||
           line.compare("RESERVED", Qt::CaseInsensitive) == 0;
}

const QByteArrayView EndMarkBytes("[[qend");

// Lines of the decoded file; reading past the end gives empty lines, as the loops expect.
class LineReader {
  public:
    explicit LineReader(QStringView text) : m_lines(text) {}
    bool atEnd() const { return m_lines.atEnd(); }
    QStringView next() { return m_lines.atEnd() ? QStringView() : m_lines.nextLine(); }

  private:
    LineWalker<QStringView> m_lines;
};

// The lines of a question or an answer joined by the line separator, in one allocation.
QString joinedText(const std::vector<QStringView>& lines) {
    qsizetype size = static_cast<qsizetype>(lines.size() - 1) * LineSeparator.size();
    for (QStringView line : lines)
        size += line.size();
    QString out(size, Qt::Uninitialized);
    QChar* at = out.data();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            at = std::copy(LineSeparator.begin(), LineSeparator.end(), at);
        at = std::copy(lines[i].begin(), lines[i].end(), at);
    }
    return out;
}

// oneLineForm(joinedText(lines)) without searching the joined text for separators, unless a
// line itself holds the separator's characters.
QString searchForm(const std::vector<QStringView>& lines, const QString& joined) {
    for (QStringView line : lines) {
        if (line.contains(LineSeparator))
            return oneLineForm(joined);
    }
    if (lines.size() == 1)
        return joined;
    auto size = static_cast<qsizetype>(lines.size());
    for (QStringView line : lines)
        size += line.size();
    QString out(size, Qt::Uninitialized);
    QChar* at = out.data();
    for (QStringView line : lines) {
        *at++ = QLatin1Char(' ');
        at = std::copy(line.begin(), line.end(), at);
    }
    return out;
}

bool mediaInWorkingFolder(const QString& name) {
    return KovimaFolder().findInside(KovimaFolder::MediaFiles, name).has_value();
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
    // The marks are ASCII, which is the same in both encodings; only a byte-order mark in front
    // of the first line would hide its mark.
    LineSplitter lines(skipUtf8Bom(bytes));
    bool first = true;
    while (!lines.atEnd()) {
        const QByteArrayView line = lines.nextBytes();
        if (first) {
            check.firstLineEmpty = line.isEmpty();
            first = false;
        }
        if (isQuestionBytes(line)) {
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
        if (isAnswerBytes(line))
            bump(c.answerLines);
        if (line == EndMarkBytes)
            c.endMarkSeen = true;
        if (!line.isEmpty())
            bump(c.nonEmptyLines);
    }
    return check;
}

bool isWellFormed(const TopicCheckCounters& c) {
    return !c.tooManyRecords && !c.fileRefused && c.questionLines == c.answerLines &&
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

MediaKind mediaKindOf(const QString& name) {
    const QString ending = lastCharacters(name, 4).toString().toUpper();
    if (ending == QLatin1String(".JPG") || ending == QLatin1String(".BMP"))
        return MediaKind::Picture;
    if (ending == QLatin1String(".TXT"))
        return MediaKind::Text;
    return isSoundName(name) ? MediaKind::Sound : MediaKind::Other;
}

bool isSoundName(const QString& name) {
    static const std::array<QLatin1String, 6> endings = {
        QLatin1String(".mp3"), QLatin1String(".ogg"),  QLatin1String(".opus"),
        QLatin1String(".wav"), QLatin1String(".flac"), QLatin1String(".m4a")};
    return std::any_of(endings.begin(), endings.end(), [&](QLatin1String e) {
        return name.size() > e.size() && name.endsWith(e, Qt::CaseInsensitive);
    });
}

bool mediaLinePasses(const QString& line, const std::function<bool(const QString&)>& mediaExists) {
    if (mediaKindOf(line) != MediaKind::Other)
        return mediaExists ? mediaExists(line) : mediaInWorkingFolder(line);
    return line.isEmpty() || line.compare(QLatin1String("MEDIA"), Qt::CaseInsensitive) == 0;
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

QString joinedLines(const std::vector<QStringView>& lines) {
    return joinedText(lines);
}

QString decodedTopic(const QByteArray& bytes, TextEncoding& encoding) {
    encoding = detectEncoding(bytes);
    return decodeText(skipUtf8Bom(bytes), encoding);
}

std::uint16_t forEachRecord(QStringView text,
                            const std::function<void(const RecordView& record)>& visit) {
    LineReader in(text);
    std::vector<QStringView> questionLines;
    std::vector<QStringView> answerLines;
    QStringView current;
    std::uint16_t r = 1;
    for (;;) {
        // A record starts at a question line, at the first line, or at the line after the end mark.
        if (!startsWithMark(current, u'Q'))
            current = in.next();
        if (current.isEmpty())
            return r - 1;

        // The first line of a file may be a one-character line that is not a question line, and
        // its first two characters may be any, also ones of two UTF-16 units.
        const QStringView label = afterCharacters(current, 2);
        const QStringView media = in.next();
        const QStringView font = in.next();

        questionLines.assign(1, in.next());
        current = questionLines.front();
        while (!startsWithMark(current, u'A') && !in.atEnd()) {
            current = in.next();
            if (!startsWithMark(current, u'A'))
                questionLines.push_back(current);
        }

        answerLines.assign(1, in.next());
        current = answerLines.front();
        while (!startsWithMark(current, u'Q') && !in.atEnd()) {
            current = in.next();
            if (current == TopicEndMark)
                break;
            if (!startsWithMark(current, u'Q'))
                answerLines.push_back(current);
        }

        visit(RecordView{r, label, media, font, questionLines, answerLines});
        if (in.atEnd() || r == MaxQuestions)
            return r;
        ++r;
    }
}

namespace {

// One record into row `record.number` of the tables.
void loadRecord(const RecordView& record, LoadedTopic& topic, const LoadOptions& options,
                LoadResult& result) {
    const auto r = static_cast<size_t>(record.number);
    QuestionRow& row = topic.QuestionArray[r];
    row.label = record.label.toString();
    row.media = record.media.toString();
    if (!mediaLinePasses(row.media, options.mediaExists))
        result.mediaProblems << QStringLiteral("Q%1: %2").arg(r).arg(row.media);

    // Ten characters, as the display counts them when it decodes the code.
    row.font = record.font.toString();
    if (characterCount(row.font) == 10)
        result.hasCustomFonts = true;

    QString question = joinedText(record.questionLines);
    QString answer = joinedText(record.answerLines);
    if (options.buildSearchForms) {
        topic.SearchQuestionText[r] = searchForm(record.questionLines, question);
        topic.SearchAnswerText[r] = searchForm(record.answerLines, answer);
    }
    row.question = question;
    row.answer = answer;
    topic.OriginalQuestion[r] = std::move(question);
    topic.OriginalAnswer[r] = std::move(answer);
}

void finishLoad(LoadedTopic& topic, const LoadResult& result, TextEncoding encoding,
                const LoadOptions& options) {
    topic.NumberOfQuestions = result.questions;
    topic.encoding = encoding;
    if (result.hasCustomFonts)
        topic.HasCustomFonts = true;

    if (options.swopQA) {
        for (size_t i = 1; i <= result.questions; ++i) {
            std::swap(topic.QuestionArray[i].question, topic.QuestionArray[i].answer);
            std::swap(topic.OriginalQuestion[i], topic.OriginalAnswer[i]);
        }
    }
}

std::vector<QStringView> linesOf(const QString& joined) {
    std::vector<QStringView> lines;
    for (QStringView line : QStringView(joined).split(LineSeparator))
        lines.push_back(line);
    return lines;
}

} // namespace

LoadResult loadTopic(const QByteArray& bytes, LoadedTopic& topic, const LoadOptions& options) {
    LoadResult result;
    // The whole file is decoded once; every text is then a copy of a part of it.
    TextEncoding encoding = TextEncoding::Windows1252;
    const QString text = decodedTopic(bytes, encoding);
    result.questions = forEachRecord(
        text, [&](const RecordView& record) { loadRecord(record, topic, options, result); });
    finishLoad(topic, result, encoding, options);
    return result;
}

TopicCheck checkRecords(const std::vector<QuestionRow>& records) {
    TopicCheck check;
    TopicCheckCounters& c = check.counters;
    c.tooManyRecords = records.size() > MaxQuestions;
    const auto n = static_cast<std::uint16_t>(std::min<size_t>(records.size(), MaxQuestions));
    c.questionLines = c.answerLines = n;
    c.endMarkSeen = true;
    c.nonEmptyLines = n;
    for (size_t i = 0; i < n; ++i) {
        const QString& font = records[i].font;
        if (font.compare(QLatin1String("FONT"), Qt::CaseInsensitive) == 0 ||
            font.compare(QLatin1String("RESERVED"), Qt::CaseInsensitive) == 0)
            ++c.defaultFontLines;
    }
    return check;
}

LoadResult loadRecords(const std::vector<QuestionRow>& records, LoadedTopic& topic,
                       const LoadOptions& options) {
    LoadResult result;
    const size_t n = std::min<size_t>(records.size(), MaxQuestions);
    for (size_t i = 0; i < n; ++i) {
        const QuestionRow& row = records[i];
        const std::vector<QStringView> question = linesOf(row.question);
        const std::vector<QStringView> answer = linesOf(row.answer);
        loadRecord(
            {static_cast<std::uint16_t>(i + 1), row.label, row.media, row.font, question, answer},
            topic, options, result);
    }
    result.questions = static_cast<std::uint16_t>(n);
    // Records of topics of either encoding: the wider case rule of UTF-8 holds for them all.
    finishLoad(topic, result, TextEncoding::Utf8WithBom, options);
    return result;
}

} // namespace kovima
