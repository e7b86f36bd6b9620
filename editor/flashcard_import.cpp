// Reading flashcard exports: decoding, quoted fields, separators and header lines.
#include "editor/flashcard_import.h"

#include "app/text_codec.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace quillo {
namespace {

// Export tools write these at the top: "#separator:tab", "#html:false", "#columns:...".
const QRegularExpression HeaderLine(QStringLiteral("^#[A-Za-z ]+:(.*)$"));

// The text after the header lines, and the separator they name if any.
std::pair<QString, std::optional<QChar>> stripHeaders(const QString& text) {
    std::optional<QChar> separator;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        if (end < 0)
            end = text.size();
        // trimmed also takes off the CR of a CR LF line end. The first line that is no header ends
        // the loop with pos still at its start, so the body begins with that line.
        const QString line = text.mid(pos, end - pos).trimmed();
        const auto match = HeaderLine.match(line);
        if (!match.hasMatch())
            break;
        if (line.startsWith(QLatin1String("#separator:"), Qt::CaseInsensitive)) {
            const QString name = match.captured(1).trimmed().toLower();
            if (name == QLatin1String("tab"))
                separator = QLatin1Char('\t');
            else if (name == QLatin1String("comma"))
                separator = QLatin1Char(',');
            else if (name == QLatin1String("semicolon"))
                separator = QLatin1Char(';');
        }
        // After a last line without a line break pos is size + 1, for which mid gives an empty
        // string.
        pos = end + 1;
    }
    return {text.mid(pos), separator};
}

} // namespace

QString decodeExport(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
        bytes.startsWith("\xFE\xFF"))
        return kovima::decodeTextWithBom(bytes).join(QLatin1Char('\n'));
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder notes bad sequences in hasError. A byte E9 followed by a plain letter is not
    // UTF-8, for instance, so such a text is decoded again as Windows-1252.
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return kovima::fromCp1252(bytes);
}

// Takes the text in one pass with quoted as its state. With a comma as separator, a,"b ""c""",d
// gives the three fields a, b "c" and d: a doubled quote adds one quote and a single one closes
// the field. A quote opens a field only while that field is empty; later it is an ordinary
// character.
QList<QStringList> splitDelimited(const QString& text, QChar separator) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool rowStarted = false; // the current row has content (so an empty line is no row)
    const qsizetype n = text.size();
    auto endRow = [&] {
        if (rowStarted || !field.isEmpty()) {
            row << field;
            rows << row;
        }
        row.clear();
        field.clear();
        rowStarted = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == QLatin1Char('\r')) {
                field += QLatin1Char('\n');
                if (i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                    ++i;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = true;
            rowStarted = true;
        } else if (c == separator) {
            row << field;
            field.clear();
            // A separator alone makes a row: the line "," gives two empty fields, while an empty
            // line gives none.
            rowStarted = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRow();
        } else {
            field += c;
        }
    }
    // The last row may have no line end; a quoted field still open at the end of the text is kept
    // here too.
    endRow();
    return rows;
}

QChar detectSeparator(const QString& text) {
    const auto [body, named] = stripHeaders(text);
    if (named)
        return *named;
    // A doubled quote flips this twice, so it leaves the state as it was.
    bool quoted = false;
    for (const QChar c : body) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('\t'))
            return QLatin1Char('\t');
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
    }
    return QLatin1Char(',');
}

ImportResult importFlashcards(const QString& text) {
    const QChar separator = detectSeparator(text);
    const QString body = stripHeaders(text).first;
    ImportResult result;
    const QList<QStringList> rows = splitDelimited(body, separator);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList& row = rows[i];
        if (row.size() < 2) {
            // Counts the rows splitDelimited returned, so header lines and empty lines are not in
            // the number.
            result.skippedRows << int(i) + 1;
            continue;
        }
        Record r;
        r.question = row[0];
        r.answer = row[1];
        result.topic.records.push_back(r);
    }
    renumber(result.topic);
    return result;
}

} // namespace quillo
