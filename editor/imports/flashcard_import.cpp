// Reading flashcard exports: decoding, quoted fields, separators, header lines, HTML fields and
// the first row of column names.
#include "editor/imports/flashcard_import.h"

#include "base/text_codec.h"
#include "editor/anki/card_text.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <optional>

namespace quillo {
namespace {

// The header lines the common flashcard program writes and reads, as "#key:value" at the top.
const QStringList HeaderKeys = {
    QStringLiteral("separator"),       QStringLiteral("html"),        QStringLiteral("tags"),
    QStringLiteral("columns"),         QStringLiteral("notetype"),    QStringLiteral("deck"),
    QStringLiteral("notetype column"), QStringLiteral("deck column"), QStringLiteral("tags column"),
    QStringLiteral("guid column"),     QStringLiteral("if matches")};

// Columns that hold facts about a note rather than its text, and the names shown for them.
const std::pair<QString, QString> MetaColumnKeys[] = {
    {QStringLiteral("guid column"), QStringLiteral("Id")},
    {QStringLiteral("notetype column"), QStringLiteral("Note type")},
    {QStringLiteral("deck column"), QStringLiteral("Deck")},
    {QStringLiteral("tags column"), QStringLiteral("Tags")}};

// What readHeaders() found. `bodyStart` is an index into the very text that was read, byte order
// mark included, so callers must slice that same string.
struct Headers {
    QHash<QString, QString> values; // key (lower case) -> value as written
    qsizetype bodyStart = 0;        // where the rows begin
};

// Takes lines from the top for as long as they are known "#key:value" headers. With
// "#separator:tab", "#html:true" and then a row, the two lines take 15 and 11 characters with
// their newlines, so the body starts at 26. A repeated key keeps its last value.
Headers readHeaders(const QString& text) {
    Headers h;
    qsizetype pos = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    while (pos < text.size() && text[pos] == QLatin1Char('#')) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), pos);
        if (end < 0)
            end = text.size();
        QString line = text.mid(pos + 1, end - pos - 1);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        const QString key = line.left(colon).trimmed().toLower();
        // Breaking before `pos` moves leaves this line in the body, so a card such as "#1 hit" is
        // not lost.
        if (colon < 0 || !HeaderKeys.contains(key))
            break; // a row that happens to begin with '#'
        // The value stays untrimmed because a separator may be given as a bare tab or space, which
        // trimming would remove.
        h.values.insert(key, line.mid(colon + 1));
        pos = end + 1;
    }
    // A last header without a newline puts `pos` one past the end of the text.
    h.bodyStart = std::min(pos, text.size());
    return h;
}

// Turns a header value into a separator, by name or as a single character. Nothing is returned for
// other values, and detectSeparator() then guesses from the rows.
std::optional<QChar> namedSeparator(const QString& value) {
    static const QHash<QString, QChar> names = {{QStringLiteral("tab"), QLatin1Char('\t')},
                                                {QStringLiteral("comma"), QLatin1Char(',')},
                                                {QStringLiteral("semicolon"), QLatin1Char(';')},
                                                {QStringLiteral("space"), QLatin1Char(' ')},
                                                {QStringLiteral("pipe"), QLatin1Char('|')},
                                                {QStringLiteral("colon"), QLatin1Char(':')}};
    const QString name = value.trimmed().toLower();
    if (const auto it = names.find(name); it != names.end())
        return *it;
    // Tests the raw value, since a lone tab trims to an empty name above. The quote is refused
    // because splitDelimited() needs it to delimit fields.
    if (value.size() == 1 && value[0] != QLatin1Char('"'))
        return value[0];
    return std::nullopt;
}

// Guesses from the first row, skipping quoted text and the line breaks in it. A tab wins at once,
// and a comma beats a semicolon: a;"b,c" gives a semicolon because its comma is quoted, while
// a;b,c gives a comma. An empty body gives a comma too.
QChar separatorOfFirstRow(QStringView body) {
    bool quoted = false;
    bool comma = false;
    bool semicolon = false;
    for (const QChar c : body) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\t'))
            return QLatin1Char('\t');
        else if (c == QLatin1Char(','))
            comma = true;
        else if (c == QLatin1Char(';'))
            semicolon = true;
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            break;
    }
    return semicolon && !comma ? QLatin1Char(';') : QLatin1Char(',');
}

// Tags that the fields of flashcard programs hold; a field with one of them is HTML.
const QRegularExpression HtmlMarkup(
    QStringLiteral("<(br|div|p|b|i|u|em|strong|span|font|sup|sub|img|ul|ol|li|hr)\\b[^<>]*>|"
                   "</(div|p|b|i|u|em|strong|span|font|sup|sub|ul|ol|li)>|&(nbsp|amp|lt|gt|quot);"),
    QRegularExpression::CaseInsensitiveOption);

// One field with markup makes the whole file HTML. The plain search for < and & spares most fields
// the slower pattern, which still turns down text like "AT&T" or "x < 5".
bool holdsHtml(const QList<QStringList>& rows) {
    for (const QStringList& row : rows) {
        for (const QString& field : row) {
            if (field.contains(QLatin1Char('<')) || field.contains(QLatin1Char('&'))) {
                if (HtmlMarkup.match(field).hasMatch())
                    return true;
            }
        }
    }
    return false;
}

// ---- Column names ----

// Words that name columns of vocabulary decks, in the languages such decks are made in.
const QSet<QString>& columnWords() {
    // Built once, on the first call. Entries must be lower case, as holdsColumnWord() lowers the
    // field before looking it up.
    static const QSet<QString> words = [] {
        QSet<QString> w;
        for (const char* s :
             {"question",     "answer",      "front",         "back",        "word",
              "words",        "term",        "definition",    "meaning",     "translation",
              "explanation",  "example",     "examples",      "sentence",    "sentences",
              "note",         "notes",       "tags",          "tag",         "gender",
              "plural",       "article",     "pronunciation", "reading",     "hint",
              "category",     "lesson",      "chapter",       "vocabulary",  "vocab",
              "phrase",       "expression",  "type",          "level",       "romanization",
              "romanisation", "kanji",       "hanja",         "hangul",      "hiragana",
              "katakana",     "pinyin",      "english",       "german",      "french",
              "italian",      "spanish",     "portuguese",    "dutch",       "korean",
              "japanese",     "chinese",     "russian",       "latin",       "greek",
              "polish",       "swedish",     "turkish",       "arabic",      "hebrew",
              "hindi",        "source",      "target",        "native",      "foreign",
              "deutsch",      "englisch",    "wort",          "bedeutung",   "beispiel",
              "erklärung",    "übersetzung", "frage",         "antwort",     "vorderseite",
              "rückseite",    "français",    "anglais",       "allemand",    "mot",
              "sens",         "réponse",     "traduction",    "exemple",     "italiano",
              "inglese",      "tedesco",     "parola",        "significato", "traduzione",
              "esempio",      "domanda",     "risposta",      "español",     "inglés",
              "palabra",      "significado", "traducción",    "ejemplo",     "pregunta",
              "respuesta"})
            w.insert(QString::fromUtf8(s));
        for (const char* s : {"한국어", "영어", "단어", "뜻", "의미", "예문", "질문", "답"})
            w.insert(QString::fromUtf8(s));
        return w;
    }();
    return words;
}

// Matches whole words only, cut at anything that is not a letter or combining mark: "Example_2"
// yields "example" and matches, "keyword" does not.
bool holdsColumnWord(const QString& field) {
    static const QRegularExpression nonLetters(QStringLiteral("[^\\p{L}\\p{M}]+"));
    for (const QString& word : field.toLower().split(nonLetters, Qt::SkipEmptyParts)) {
        if (columnWords().contains(word))
            return true;
    }
    return false;
}

// A rough kind of a field: the script most of its letters are in, or "a number".
int kindOf(const QString& field) {
    // Negative, so that they cannot collide with the script numbers of QChar, which start at 0.
    constexpr int Empty = -1;
    constexpr int Number = -2;
    QHash<int, int> scripts;
    bool digits = false;
    for (qsizetype i = 0; i < field.size(); ++i) {
        char32_t c = field[i].unicode();
        // Letters outside the basic plane take two code units; they are joined to find the script,
        // and the second unit is skipped.
        if (field[i].isHighSurrogate() && i + 1 < field.size() && field[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(field[i], field[i + 1]);
            ++i;
        }
        if (QChar::isLetter(c))
            ++scripts[int(QChar::script(c))];
        else if (QChar::isDigit(c))
            digits = true;
    }
    // Digits matter only when there are no letters: "42" is a number, "12 km" is Latin, and "?!"
    // counts as empty.
    if (scripts.isEmpty())
        return digits ? Number : Empty;
    int best = Empty;
    int count = 0;
    for (auto it = scripts.cbegin(); it != scripts.cend(); ++it) {
        if (it.value() > count) {
            best = it.key();
            count = it.value();
        }
    }
    return best;
}

// Column names are short and are not sentences: "Example sentence 1" passes, while "What is this?"
// fails on its question mark and five words fail on their count.
bool shapedLikeAName(const QString& field) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString f = field.trimmed();
    if (f.size() > 40 || f.contains(u'\n'))
        return false;
    if (f.endsWith(u'.') || f.endsWith(u'?') || f.endsWith(u'!'))
        return false;
    return f.split(blanks, Qt::SkipEmptyParts).size() <= 4;
}

} // namespace

// A byte order mark settles the encoding. Otherwise UTF-8 is tried before Windows-1252, because
// UTF-8 can be disproved by its bytes while nearly any bytes pass as Windows-1252.
QString decodeExport(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
        bytes.startsWith("\xFE\xFF"))
        return kovima::decodeTextFile(bytes).join(QLatin1Char('\n'));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // The error flag means something only after the conversion to QString above, which is what
    // runs the decoder.
    if (!utf8.hasError())
        return text;
    return kovima::fromCp1252(bytes);
}

// Splits in one pass, with `quoted` deciding whether separators and line breaks are text. For a,"b
// ""x"", c" followed by an empty line and d, the rows are [a | b "x", c] and [d | empty]: the
// doubled quotes become single ones, the empty line is dropped, and the trailing separator adds an
// empty field.
QList<QStringList> splitDelimited(const QString& text, QChar separator) {
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool rowStarted = false; // the current row has content (so an empty line is no row)
    const qsizetype n = text.size();
    auto endRow = [&] {
        // `rowStarted` keeps rows whose last field is empty, such as a lone separator or a pair of
        // quotes.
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
                // Line breaks inside a quoted field all become a single newline, whether written
                // as CR, LF or CRLF.
                field += QLatin1Char('\n');
                if (i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                    ++i;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.isEmpty()) {
            // A quote opens a quoted field only while the field is still empty, so the one in 5"
            // pipe stays as text.
            quoted = true;
            rowStarted = true;
        } else if (c == separator) {
            row << field;
            field.clear();
            rowStarted = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRow();
        } else {
            field += c;
        }
    }
    // Ends a last row that has no newline, and also keeps what an unclosed quote has gathered up
    // to the end of the text.
    endRow();
    return rows;
}

// A usable separator header comes before the guess, which looks only at the text after the
// headers.
QChar detectSeparator(const QString& text) {
    const Headers h = readHeaders(text);
    if (const auto it = h.values.find(QStringLiteral("separator")); it != h.values.end()) {
        if (const auto named = namedSeparator(*it))
            return *named;
    }
    return separatorOfFirstRow(QStringView(text).mid(h.bodyStart));
}

ExportFile readExport(const QString& text) {
    const Headers h = readHeaders(text);
    ExportFile file;
    // Must come before the rows and the column names, since both are split with it.
    file.separator = detectSeparator(text);
    file.rows = splitDelimited(text.mid(h.bodyStart), file.separator);
    if (const auto it = h.values.find(QStringLiteral("html")); it != h.values.end()) {
        // Tells a setting made by the file from a guess made by holdsHtml(). Any value but "true"
        // means plain text.
        file.htmlNamed = true;
        file.html = it->trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    } else {
        file.html = holdsHtml(file.rows);
    }
    if (const auto it = h.values.find(QStringLiteral("columns")); it != h.values.end()) {
        // The names are written like a row, so they may be quoted and are split in the same way.
        const auto names = splitDelimited(*it, file.separator);
        if (!names.isEmpty())
            file.columnNames = names.constFirst();
    }
    file.deck = h.values.value(QStringLiteral("deck")).trimmed();
    for (const auto& [key, name] : MetaColumnKeys) {
        bool ok = false;
        const int column = h.values.value(key).trimmed().toInt(&ok);
        // Headers count columns from 1 and the lists from 0, so "#tags column:3" is stored as 2. A
        // missing header fails the conversion, and a column claimed twice keeps its first name,
        // which keeps the two lists in step.
        if (ok && column >= 1 && !file.metaColumns.contains(column - 1)) {
            file.metaColumns << column - 1;
            file.metaNames << name;
        }
    }
    return file;
}

QString htmlToText(const QString& html) {
    return anki::htmlToPlain(html);
}

// Decides in stages: names given by the file settle it alone; otherwise the first row must look
// like names, and then either differ in script from the column below or consist of known column
// words.
bool firstRowIsHeader(const ExportFile& file, bool html) {
    if (file.rows.size() < 2)
        return false;
    auto field = [&](qsizetype row, qsizetype column) {
        const QStringList& r = file.rows[row];
        // Rows may be shorter than the first one; a missing field reads as empty.
        if (column >= r.size())
            return QString();
        return (html ? htmlToText(r[column]) : r[column]).trimmed();
    };
    QList<qsizetype> columns; // the text columns of the first row
    for (qsizetype c = 0; c < file.rows.constFirst().size(); ++c) {
        if (!file.metaColumns.contains(int(c)))
            columns << c;
    }
    // The first two text columns must both be named; later ones may be blank.
    if (columns.size() < 2 || field(0, columns[0]).isEmpty() || field(0, columns[1]).isEmpty())
        return false;

    if (!file.columnNames.isEmpty()) {
        // The file names its columns: the first row is a header when it repeats the names.
        for (const qsizetype c : columns) {
            // Both sides are indexed by the column in the file, metadata columns included. Columns
            // beyond the given names are not compared, and one mismatch makes the row data.
            if (c < file.columnNames.size() &&
                field(0, c).compare(file.columnNames[c].trimmed(), Qt::CaseInsensitive) != 0)
                return false;
        }
        return true;
    }

    QSet<QString> names;
    for (const qsizetype c : columns) {
        const QString name = field(0, c);
        if (name.isEmpty())
            continue;
        // Two columns with the same name, ignoring case, also rule out a header.
        if (!shapedLikeAName(name) || names.contains(name.toLower()))
            return false;
        names.insert(name.toLower());
    }

    // Compare with a sample of the rest, enough to see what a column is like.
    const qsizetype last = std::min<qsizetype>(file.rows.size(), 201);
    bool namesAreColumnWords = true;
    bool unlikeTheRest = false;
    for (const qsizetype c : columns) {
        const QString name = field(0, c);
        if (name.isEmpty())
            continue;
        namesAreColumnWords = namesAreColumnWords && holdsColumnWord(name);
        int others = 0;
        QHash<int, int> kinds;
        // Reads at most 200 rows, from 1 to 200, after the presumed header.
        for (qsizetype r = 1; r < last; ++r) {
            const QString value = field(r, c);
            if (value.isEmpty())
                continue;
            // Returning here overrides an earlier column that already looked unlike its name, as
            // `unlikeTheRest` is only used after the loop.
            if (value.compare(name, Qt::CaseInsensitive) == 0)
                return false; // the "name" is an ordinary value of this column
            ++others;
            ++kinds[kindOf(value)];
        }
        const int kind = kindOf(name);
        for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
            // One kind other than the name's must fill at least 80% of the non-empty values, and
            // one such column is enough. "Word" above 8 Hangul values out of 10 passes (80 >= 80);
            // with 7 it does not.
            if (it.key() != kind && it.value() * 10 >= others * 8)
                unlikeTheRest = true;
        }
    }
    if (unlikeTheRest)
        return true;
    // With no contrast in script, every non-empty name must hold a known column word.
    if (!namesAreColumnWords)
        return false;
    // Column words are names only when the rows below are not made of such words too (a deck of
    // language names, say).
    int rows = 0;
    int rowsOfWords = 0;
    for (qsizetype r = 1; r < last; ++r) {
        bool any = false;
        bool all = true;
        for (const qsizetype c : columns) {
            const QString value = field(r, c);
            if (value.isEmpty())
                continue;
            any = true;
            // A row counts as made of words only if each of its non-empty fields holds one; blank
            // rows are left out of both counts.
            all = all && holdsColumnWord(value);
        }
        if (!any)
            continue;
        ++rows;
        if (all)
            ++rowsOfWords;
    }
    // Allows up to one row in ten: 1 of 10 is still a header (10 <= 10), 2 of 10 is not. When the
    // sampled rows are all blank, 0 <= 0 accepts the header.
    return rowsOfWords * 10 <= rows;
}

} // namespace quillo
