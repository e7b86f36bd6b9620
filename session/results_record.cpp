// The results line of a Practice or Test: its CSV form, reading it back, appending it.
#include "session/results_record.h"

#include "base/io_error.h"
#include "base/kovima_folder.h"
#include "base/text_codec.h"
#include "session/sequencing.h"

#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kovima {
namespace {

// The columns every line has; the sources column came later and may be missing.
constexpr int ColumnCount = 14;
constexpr int ColumnsWithSources = ColumnCount + 1;
// A quoted field may hold line breaks, but a stray quote must not swallow the rest of the file.
constexpr int MaxLinesPerRecord = 16;
constexpr int MaxFields = 64;

const QString Practice = QStringLiteral("Practice");
const QString Test = QStringLiteral("Test");
const QString Regular = QStringLiteral("Regular");
const QString Random = QStringLiteral("Random");

const char* const HeaderFields[ColumnsWithSources] = {
    "End time",     "Subject",          "Topic",
    "Mode",         "Sequence",         "Eliminator",
    "Questions",    "Correct",          "Incorrect",
    "Attempted",    "Percentage",       "Outcome",
    "Duration (s)", "Incorrect labels", "Incorrect sources"};

// A text cell a spreadsheet would run as a formula: any run of apostrophes, then one of these.
// The writer shows it as text by one more leading apostrophe, which the reader takes off again;
// the rule is reversible, and a cell without the trigger is read exactly as it always was.
bool isFormulaTrigger(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// The apostrophes in front of a trigger, or -1 when the cell does not start that way.
qsizetype apostrophesBeforeTrigger(QByteArrayView cell) {
    qsizetype i = 0;
    while (i < cell.size() && cell[i] == '\'')
        ++i;
    return i < cell.size() && isFormulaTrigger(cell[i]) ? i : -1;
}

QByteArray guardedText(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    if (apostrophesBeforeTrigger(utf8) >= 0)
        utf8.prepend('\'');
    return utf8;
}

QString unguardedText(QByteArrayView cell) {
    if (apostrophesBeforeTrigger(cell) > 0)
        cell = cell.sliced(1);
    return QString::fromUtf8(cell);
}

// ---- The sources cell: "subject/topic/label" per question, joined by '|'. A part's '%', '/', '|'
// and control characters are written %XX, so that any name and label reads back whole.
constexpr char SourcesSeparator = '|';
constexpr char PartSeparator = '/';

void appendEscaped(QByteArray& cell, const QString& part) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (const char c : part.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '%' || c == PartSeparator || c == SourcesSeparator || byte < 0x20 ||
            byte == 0x7F) {
            cell += '%';
            cell += Hex[byte >> 4];
            cell += Hex[byte & 0xF];
        } else {
            cell += c;
        }
    }
}

QString sourcesCell(const std::vector<MissedSource>& sources) {
    QByteArray cell;
    for (const MissedSource& s : sources) {
        if (!cell.isEmpty())
            cell += SourcesSeparator;
        appendEscaped(cell, s.subject);
        cell += PartSeparator;
        appendEscaped(cell, s.topic);
        cell += PartSeparator;
        appendEscaped(cell, s.label);
    }
    return QString::fromUtf8(cell);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// One part back from its written form; nullopt when a '%' is not followed by two hex digits, or
// the bytes are no UTF-8.
std::optional<QString> unescapedPart(QByteArrayView part) {
    QByteArray bytes;
    bytes.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (part[i] != '%') {
            bytes += part[i];
            continue;
        }
        const int high = i + 2 < part.size() ? hexDigit(part[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(part[i + 2]) : -1;
        if (low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

// The sources of a cell, or nullopt when any of them cannot be read (the cell is then left
// out whole: a part of a list would pair questions with the wrong topics).
std::optional<std::vector<MissedSource>> readSources(const QByteArray& cell) {
    std::vector<MissedSource> sources;
    if (cell.isEmpty())
        return sources;
    for (const QByteArray& entry : cell.split(SourcesSeparator)) {
        const QList<QByteArray> parts = entry.split(PartSeparator);
        if (parts.size() != 3)
            return std::nullopt;
        auto subject = unescapedPart(parts[0]);
        auto topic = unescapedPart(parts[1]);
        auto label = unescapedPart(parts[2]);
        if (!subject || !topic || !label || subject->isEmpty() || topic->isEmpty() ||
            label->isEmpty())
            return std::nullopt;
        sources.push_back({std::move(*subject), std::move(*topic), std::move(*label)});
    }
    return sources;
}

void appendField(QByteArray& line, const QByteArray& utf8) {
    if (utf8.contains(',') || utf8.contains('"') || utf8.contains('\n') || utf8.contains('\r')) {
        QByteArray quoted = utf8;
        quoted.replace('"', "\"\"");
        line += '"' + quoted + '"';
    } else {
        line += utf8;
    }
}

// One field of a CSV record: a view into the file, or its own bytes when quotes were doubled.
struct Field {
    QByteArrayView view;
    QByteArray unescaped;
    bool owned = false;
    QByteArrayView bytes() const { return owned ? QByteArrayView(unescaped) : view; }
};

qsizetype afterLine(QByteArrayView b, qsizetype pos) {
    const void* lf = std::memchr(b.data() + pos, '\n', static_cast<size_t>(b.size() - pos));
    return lf ? static_cast<const char*>(lf) - b.data() + 1 : b.size();
}

// Where a record ends: at a line end (LF, CR LF) or the end of the file; true when it ends at i.
bool endsRecordAt(QByteArrayView b, qsizetype i, qsizetype& next) {
    const qsizetype n = b.size();
    if (i >= n) {
        next = n;
        return true;
    }
    if (b[i] == '\n') {
        next = i + 1;
        return true;
    }
    if (b[i] == '\r' && (i + 1 == n || b[i + 1] == '\n')) {
        next = std::min(i + 2, n);
        return true;
    }
    return false;
}

// Reads the CSV record starting at `pos` into `fields`. False when it is malformed (an unclosed
// quote, text after a closing quote, too many fields or lines).
bool readCsvRecord(QByteArrayView b, qsizetype pos, std::vector<Field>& fields, qsizetype& next,
                   int& lines) {
    fields.clear();
    lines = 1;
    const qsizetype n = b.size();
    qsizetype i = pos;
    while (true) {
        if (fields.size() >= MaxFields)
            return false;
        Field field;
        if (i < n && b[i] == '"') {
            const qsizetype start = ++i;
            bool doubled = false;
            while (true) {
                if (i >= n)
                    return false;
                const char c = b[i];
                if (c == '"') {
                    if (i + 1 < n && b[i + 1] == '"') {
                        doubled = true;
                        i += 2;
                        continue;
                    }
                    break;
                }
                if (c == '\n' && ++lines > MaxLinesPerRecord)
                    return false;
                ++i;
            }
            field.view = b.sliced(start, i - start);
            if (doubled) {
                field.unescaped = field.view.toByteArray().replace("\"\"", "\"");
                field.owned = true;
            }
            ++i; // the closing quote
            fields.push_back(std::move(field));
            if (i < n && b[i] == ',') {
                ++i;
                continue;
            }
            return endsRecordAt(b, i, next);
        }
        const qsizetype start = i;
        while (i < n && b[i] != ',' && b[i] != '\n')
            ++i;
        qsizetype end = i;
        if (end > start && b[end - 1] == '\r')
            --end;
        field.view = b.sliced(start, end - start);
        fields.push_back(std::move(field));
        if (i < n && b[i] == ',') {
            ++i;
            continue;
        }
        next = i < n ? i + 1 : n;
        return true;
    }
}

bool readNumber(QByteArrayView text, qint64& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && text.size() > 0 && value >= 0;
}

bool readInt(QByteArrayView text, int& value, qint64 limit = 1'000'000'000) {
    qint64 wide = 0;
    if (!readNumber(text, wide) || wide > limit)
        return false;
    value = static_cast<int>(wide);
    return true;
}

// One of two words; `first` tells which.
bool readChoice(QByteArrayView text, const char* a, const char* b, bool& first) {
    if (text == QByteArrayView(a)) {
        first = true;
        return true;
    }
    first = false;
    return text == QByteArrayView(b);
}

bool isHeader(const std::vector<Field>& fields) {
    return !fields.empty() && fields[0].bytes() == QByteArrayView(HeaderFields[0]);
}

std::optional<ResultsRecord> toRecord(const std::vector<Field>& f) {
    if (f.size() < ColumnCount)
        return std::nullopt;
    ResultsRecord r;
    const auto ended = parseIsoTimeWithOffset(f[0].bytes());
    if (!ended)
        return std::nullopt;
    r.ended = *ended;
    r.subject = unguardedText(f[1].bytes());
    r.topic = unguardedText(f[2].bytes());
    bool practice = false, regular = false, finished = false;
    if (r.subject.isEmpty() || r.topic.isEmpty() ||
        !readChoice(f[3].bytes(), "Practice", "Test", practice) ||
        !readChoice(f[4].bytes(), "Regular", "Random", regular) ||
        !readChoice(f[5].bytes(), "yes", "no", r.eliminator) ||
        !readInt(f[6].bytes(), r.questions) || !readInt(f[7].bytes(), r.correct) ||
        !readInt(f[8].bytes(), r.incorrect) || !readInt(f[9].bytes(), r.attempted) ||
        !readInt(f[10].bytes(), r.percentage, 100) ||
        !readChoice(f[11].bytes(), "finished", "stopped", finished) ||
        !readNumber(f[12].bytes(), r.durationSeconds))
        return std::nullopt;
    r.mode = practice ? Practice : Test;
    r.sequence = regular ? Regular : Random;
    r.outcome = finished ? SessionOutcome::Finished : SessionOutcome::Stopped;
    r.incorrectLabels = unguardedText(f[13].bytes());
    if (f.size() >= ColumnsWithSources) {
        const QByteArray cell = unguardedText(f[14].bytes()).toUtf8();
        if (auto sources = readSources(cell))
            r.incorrectSources = std::move(*sources);
    }
    return r;
}

int twoDigits(const char* p) {
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9')
        return -1;
    return (p[0] - '0') * 10 + (p[1] - '0');
}

} // namespace

QByteArray resultsHeader() {
    QByteArray line;
    for (int i = 0; i < ColumnsWithSources; ++i) {
        if (i > 0)
            line += ',';
        line += HeaderFields[i];
    }
    return line + "\r\n";
}

QByteArray formatResultsLine(const ResultsRecord& r) {
    QByteArray line;
    line.reserve(160);
    line += isoTimeWithOffset(r.ended).toLatin1();
    for (const QString& text : {r.subject, r.topic}) {
        line += ',';
        appendField(line, guardedText(text));
    }
    for (const QString& word : {r.mode, r.sequence}) {
        line += ',';
        appendField(line, word.toUtf8());
    }
    line += r.eliminator ? ",yes," : ",no,";
    line += QByteArray::number(r.questions) + ',' + QByteArray::number(r.correct) + ',' +
            QByteArray::number(r.incorrect) + ',' + QByteArray::number(r.attempted) + ',' +
            QByteArray::number(r.percentage) + ',';
    line += r.outcome == SessionOutcome::Finished ? "finished," : "stopped,";
    line += QByteArray::number(r.durationSeconds) + ',';
    appendField(line, guardedText(r.incorrectLabels));
    line += ',';
    appendField(line, guardedText(sourcesCell(r.incorrectSources)));
    return line + "\r\n";
}

QString isoTimeWithOffset(const QDateTime& time) {
    const int offset = time.offsetFromUtc();
    const QDateTime local = time.toOffsetFromUtc(offset);
    const QDate d = local.date();
    const QTime t = local.time();
    const int minutes = std::abs(offset) / 60;
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", d.year(), d.month(),
                             d.day(), t.hour(), t.minute(), t.second(), offset < 0 ? '-' : '+',
                             minutes / 60, minutes % 60);
}

std::optional<QDateTime> parseIsoTimeWithOffset(QByteArrayView s) {
    // YYYY-MM-DDTHH:MM:SS, optional fraction, then Z or +HH:MM / +HHMM.
    if (s.size() < 20 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != ' ') ||
        s[13] != ':' || s[16] != ':')
        return std::nullopt;
    const char* p = s.data();
    const int century = twoDigits(p), year2 = twoDigits(p + 2);
    const int month = twoDigits(p + 5), day = twoDigits(p + 8);
    const int hour = twoDigits(p + 11), minute = twoDigits(p + 14), second = twoDigits(p + 17);
    if (std::min({century, year2, month, day, hour, minute, second}) < 0)
        return std::nullopt;
    qsizetype i = 19;
    if (s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
    }
    int offset = 0;
    const QByteArrayView zone = s.sliced(i);
    if (zone == QByteArrayView("Z")) {
        offset = 0;
    } else if ((zone.size() == 6 && zone[3] == ':') || zone.size() == 5) {
        if (zone[0] != '+' && zone[0] != '-')
            return std::nullopt;
        const int h = twoDigits(zone.data() + 1);
        const int m = twoDigits(zone.data() + zone.size() - 2);
        if (h < 0 || m < 0 || h > 23 || m > 59)
            return std::nullopt;
        offset = (h * 60 + m) * 60 * (zone[0] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    const QDate date(century * 100 + year2, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

ResultsReading parseResults(QByteArrayView bytes) {
    ResultsReading reading;
    const qsizetype n = bytes.size();
    qsizetype pos = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    int line = 1;
    std::vector<Field> fields;
    fields.reserve(ColumnCount);
    while (pos < n) {
        qsizetype next = 0;
        if (endsRecordAt(bytes, pos, next)) { // an empty line
            pos = next;
            ++line;
            continue;
        }
        int lines = 1;
        if (!readCsvRecord(bytes, pos, fields, next, lines)) {
            reading.unreadableLines.push_back(line);
            pos = afterLine(bytes, pos);
            ++line;
            continue;
        }
        if (!isHeader(fields)) {
            if (auto record = toRecord(fields))
                reading.records.push_back(std::move(*record));
            else
                reading.unreadableLines.push_back(line);
        }
        pos = next;
        line += lines;
    }
    return reading;
}

QStringList splitIncorrectLabels(const QString& field, const QStringList& known) {
    const QStringList words = field.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QSet<QString> labels;
    qsizetype longest = 1;
    for (const QString& label : known) {
        const QString simple = label.simplified();
        labels.insert(simple);
        longest = std::max(longest, simple.count(QLatin1Char(' ')) + 1);
    }
    QStringList result;
    for (qsizetype i = 0; i < words.size();) {
        qsizetype take = 1;
        for (qsizetype k = std::min(longest, words.size() - i); k > 1; --k) {
            if (labels.contains(words.mid(i, k).join(QLatin1Char(' ')))) {
                take = k;
                break;
            }
        }
        result << words.mid(i, take).join(QLatin1Char(' '));
        i += take;
    }
    return result;
}

RecordingState startRecording(const QString& subject, const QString& topic, const QString& mode,
                              const QString& sequence, bool eliminator, int questions,
                              const QDateTime& started) {
    return {
        true,    subject, topic, mode, sequence, eliminator, static_cast<std::uint16_t>(questions),
        started, {},      {}};
}

void noteIncorrect(RecordingState& recording, const QString& label,
                   const std::optional<MissedSource>& source) {
    // Blanks inside a label are kept single, so that the blank-separated list can be read back.
    const QString simple = label.simplified();
    if (!recording.pending || simple.isEmpty())
        return;
    recording.incorrectLabels << simple;
    if (source)
        recording.incorrectSources.push_back({source->subject, source->topic, simple});
}

void forgetIncorrectAfter(RecordingState& recording, qsizetype labels) {
    while (recording.incorrectLabels.size() > labels)
        recording.incorrectLabels.removeLast();
    if (recording.incorrectSources.size() > size_t(std::max<qsizetype>(labels, 0)))
        recording.incorrectSources.resize(size_t(std::max<qsizetype>(labels, 0)));
}

std::optional<ResultsRecord> finishRecording(RecordingState& rec, int correct, int incorrect,
                                             int attempted, SessionOutcome outcome,
                                             const QDateTime& ended) {
    if (!rec.pending)
        return std::nullopt;
    rec.pending = false;
    const QStringList labels = std::exchange(rec.incorrectLabels, {});
    std::vector<MissedSource> sources = std::exchange(rec.incorrectSources, {});
    if (attempted == 0)
        return std::nullopt;
    ResultsRecord r;
    r.ended = ended;
    r.subject = rec.subject;
    r.topic = rec.topic;
    r.mode = rec.mode;
    r.sequence = rec.sequence;
    r.eliminator = rec.eliminator;
    r.questions = rec.questions;
    r.correct = correct;
    r.incorrect = incorrect;
    r.attempted = attempted;
    r.percentage = roundedPercentage(correct, attempted);
    r.outcome = outcome;
    r.durationSeconds = std::max<qint64>(0, rec.started.secsTo(ended));
    r.incorrectLabels = labels.join(QLatin1Char(' '));
    r.incorrectSources = std::move(sources);
    return r;
}

void appendResultsLine(const QString& path, const QByteArray& line) {
    AppendingFile file(path);
    while (::flock(file.descriptor(), LOCK_EX) != 0) {
        if (errno != EINTR)
            throwIoError(path, errno);
    }
    // The size under the lock: another Kovima may have appended since the open.
    struct stat info {};
    if (::fstat(file.descriptor(), &info) != 0)
        throwIoError(path, errno);
    const off_t before = info.st_size;
    QByteArray bytes;
    if (before == 0) {
        bytes = resultsHeader();
    } else {
        // A file whose last line has no line end (not written by Kovima) gets one first.
        char last = '\n';
        if (::pread(file.descriptor(), &last, 1, before - 1) == 1 && last != '\n')
            bytes = "\r\n";
    }
    bytes += line;
    try {
        file.append(bytes);
    } catch (const IoError&) {
        // Never leave part of a line behind (a full disk): back to the size before.
        if (::ftruncate(file.descriptor(), before) != 0) {
            // Nothing more can be done; the write's error is the one to report.
        }
        throw;
    }
    file.close();
}

} // namespace kovima
