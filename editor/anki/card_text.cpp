// Card texts of flashcard packages: templates filled with fields, cloze deletions, and HTML read
// as plain text, pictures and sound marks. Every scan here is one pass with explicit stacks, so
// a field of a megabyte or a template full of broken tags costs time in proportion to its size.
#include "editor/anki/card_text.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

namespace quillo::anki {
namespace {

// ---- HTML ----

// Character references by name: the Latin-1 block in code order, then the common others.
const char* const Latin1Names[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
    "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
    "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
    "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
    "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
    "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
    "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
    "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
const std::pair<const char*, char32_t> OtherNames[] = {
    {"amp", '&'},       {"lt", '<'},        {"gt", '>'},        {"quot", '"'},
    {"apos", '\''},     {"OElig", 0x152},   {"oelig", 0x153},   {"Scaron", 0x160},
    {"scaron", 0x161},  {"Yuml", 0x178},    {"Zcaron", 0x17D},  {"zcaron", 0x17E},
    {"fnof", 0x192},    {"circ", 0x2C6},    {"tilde", 0x2DC},   {"ensp", 0x2002},
    {"emsp", 0x2003},   {"thinsp", 0x2009}, {"zwnj", 0x200C},   {"zwj", 0x200D},
    {"ndash", 0x2013},  {"mdash", 0x2014},  {"lsquo", 0x2018},  {"rsquo", 0x2019},
    {"sbquo", 0x201A},  {"ldquo", 0x201C},  {"rdquo", 0x201D},  {"bdquo", 0x201E},
    {"dagger", 0x2020}, {"Dagger", 0x2021}, {"bull", 0x2022},   {"hellip", 0x2026},
    {"permil", 0x2030}, {"lsaquo", 0x2039}, {"rsaquo", 0x203A}, {"euro", 0x20AC},
    {"trade", 0x2122},  {"larr", 0x2190},   {"rarr", 0x2192},   {"minus", 0x2212}};

const QHash<QString, char32_t>& entities() {
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        char32_t code = 0xA0;
        for (const char* name : Latin1Names)
            t.insert(QString::fromLatin1(name), code++);
        for (const auto& [name, c] : OtherNames)
            t.insert(QString::fromLatin1(name), c);
        return t;
    }();
    return table;
}

// The character a reference "&...;" stands for, or nullopt when it is none.
std::optional<char32_t> entity(QStringView name) {
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X')
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        return char32_t(code);
    }
    const auto& table = entities();
    if (const auto it = table.find(name.toString()); it != table.end())
        return *it;
    return std::nullopt;
}

// The reference starting at html[i] ('&'): its character and its length, or nullopt.
std::optional<std::pair<char32_t, qsizetype>> referenceAt(QStringView html, qsizetype i) {
    // References are short: look for the ';' only that far.
    const qsizetype semi = html.mid(i + 1, 10).indexOf(u';');
    if (semi <= 0)
        return std::nullopt;
    const auto decoded = entity(html.mid(i + 1, semi));
    if (!decoded)
        return std::nullopt;
    return std::pair{*decoded, semi + 2};
}

QString decodeReferences(QStringView text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'&') {
            if (const auto ref = referenceAt(text, i)) {
                out += QString::fromUcs4(&ref->first, 1);
                i += ref->second;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Tags that end a line of text.
const QSet<QString> BlockTags = {
    QStringLiteral("div"),   QStringLiteral("p"),          QStringLiteral("li"),
    QStringLiteral("ul"),    QStringLiteral("ol"),         QStringLiteral("tr"),
    QStringLiteral("table"), QStringLiteral("h1"),         QStringLiteral("h2"),
    QStringLiteral("h3"),    QStringLiteral("h4"),         QStringLiteral("h5"),
    QStringLiteral("h6"),    QStringLiteral("blockquote"), QStringLiteral("hr"),
    QStringLiteral("dt"),    QStringLiteral("dd"),         QStringLiteral("pre")};

// Builds the text line by line: blanks collapse, line ends drop the blanks before them, the text
// never starts with a line break and never holds more than one empty line in a row.
class TextBuilder {
  public:
    void blank() { m_blank = !m_out.isEmpty() && !m_out.endsWith(u'\n'); }
    void text(QStringView s) {
        if (m_blank)
            m_out += u' ';
        m_blank = false;
        m_out += s;
    }
    void lineBreak() {
        trimLineEnd();
        if (!m_out.isEmpty() && !m_out.endsWith(QLatin1String("\n\n")))
            m_out += u'\n';
        m_blank = false;
    }
    void blockBreak() {
        trimLineEnd();
        if (!m_out.isEmpty() && !m_out.endsWith(u'\n'))
            m_out += u'\n';
        m_blank = false;
    }
    QString result() {
        trimLineEnd();
        while (m_out.endsWith(u'\n'))
            m_out.chop(1);
        return m_out;
    }

  private:
    void trimLineEnd() {
        while (m_out.endsWith(u' '))
            m_out.chop(1);
    }
    QString m_out;
    bool m_blank = false;
};

// Where the tag opening at html[i] ('<') ends ('>'), or -1 when it is not a tag. A tag ends
// before the next '<': stopping there keeps a text full of '<' linear.
qsizetype tagEnd(QStringView html, qsizetype i) {
    qsizetype end = i + 1;
    while (end < html.size() && html[end] != u'>' && html[end] != u'<')
        ++end;
    return end < html.size() && html[end] == u'>' ? end : -1;
}

// The lower-case name of a tag given without its '<' and '>', without a leading '/'.
QString tagName(QStringView inside) {
    const qsizetype from = inside.startsWith(u'/') ? 1 : 0;
    qsizetype k = from;
    while (k < inside.size() && inside[k].isLetterOrNumber())
        ++k;
    return inside.mid(from, k - from).toString().toLower();
}

// The attributes of a tag (its text between the name and '>'), names in lower case and values
// as written, in order.
QList<std::pair<QString, QStringView>> attributes(QStringView tag) {
    QList<std::pair<QString, QStringView>> out;
    qsizetype i = 0;
    const qsizetype n = tag.size();
    while (i < n) {
        while (i < n && (tag[i].isSpace() || tag[i] == u'/'))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && !tag[i].isSpace() && tag[i] != u'=' && tag[i] != u'/')
            ++i;
        const QString name = tag.mid(nameStart, i - nameStart).toString().toLower();
        while (i < n && tag[i].isSpace())
            ++i;
        QStringView value;
        if (i < n && tag[i] == u'=') {
            ++i;
            while (i < n && tag[i].isSpace())
                ++i;
            if (i < n && (tag[i] == u'"' || tag[i] == u'\'')) {
                const QChar quote = tag[i];
                const qsizetype close = tag.indexOf(quote, i + 1);
                const qsizetype end = close < 0 ? n : close;
                value = tag.mid(i + 1, end - i - 1);
                i = end + 1;
            } else {
                const qsizetype start = i;
                while (i < n && !tag[i].isSpace())
                    ++i;
                value = tag.mid(start, i - start);
            }
        }
        if (!name.isEmpty())
            out.append({name, value});
        if (i == nameStart)
            ++i;
    }
    return out;
}

// ---- Templates ----

struct Token {
    enum Kind { Text, Tag } kind;
    QStringView raw;        // as written, braces included
    QStringView inner;      // a tag's text between the braces, trimmed
    qsizetype partner = -1; // a section's other end
};

// Filters that change the text, at most, in one tag.
constexpr qsizetype MaxFilters = 3;

// A side stops growing here: a template asking a thousand times for a field of a megabyte would
// otherwise fill the memory.
constexpr qsizetype MaxSideSize = qsizetype(32) << 20;

// The template cut into text and `{{…}}` tags; a "{{" without its "}}" is text.
std::vector<Token> tokenize(QStringView format) {
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < format.size()) {
        qsizetype open = format.indexOf(QLatin1String("{{"), i);
        const qsizetype close = open < 0 ? -1 : format.indexOf(QLatin1String("}}"), open + 2);
        if (close < 0) {
            tokens.push_back({Token::Text, format.mid(i), {}});
            break;
        }
        // Of "{{a {{b}}" only "{{b}}" is a tag.
        if (const qsizetype later =
                format.mid(open + 2, close - open - 2).lastIndexOf(QLatin1String("{{"));
            later >= 0)
            open += 2 + later;
        if (open > i)
            tokens.push_back({Token::Text, format.mid(i, open - i), {}});
        tokens.push_back({Token::Tag, format.mid(open, close + 2 - open),
                          format.mid(open + 2, close - open - 2).trimmed()});
        i = close + 2;
    }
    return tokens;
}

bool opensSection(const Token& t) {
    return t.kind == Token::Tag && (t.inner.startsWith(u'#') || t.inner.startsWith(u'^'));
}

QStringView sectionName(const Token& t) {
    return t.inner.mid(1).trimmed();
}

// Pairs every section's opening tag with its closing one. A closing tag that does not close the
// innermost open section, and a section never closed, stay unpaired and are shown as text.
void pairSections(std::vector<Token>& tokens) {
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < qsizetype(tokens.size()); ++i) {
        const Token& t = tokens[size_t(i)];
        if (opensSection(t)) {
            open.push_back(i);
        } else if (t.kind == Token::Tag && t.inner.startsWith(u'/') && !open.empty() &&
                   sectionName(tokens[size_t(open.back())]) == sectionName(t)) {
            tokens[size_t(open.back())].partner = i;
            tokens[size_t(i)].partner = open.back();
            open.pop_back();
        }
    }
}

QString escaped(const QString& text) {
    QString out = text.toHtmlEscaped();
    out.replace(u'\n', QLatin1String("<br>"));
    return out;
}

// The texts of the deletions numbered `cloze` in a text, for typing the answer.
QString clozeAnswers(const QString& text, int cloze);

// Renders a side: a field lookup that knows which fields are empty, each found once.
class SideRenderer {
  public:
    SideRenderer(const Fields& fields, int cloze, bool answer, const QString& frontSide)
        : m_fields(fields), m_cloze(cloze), m_answer(answer), m_frontSide(frontSide) {
        for (qsizetype i = 0; i < fields.names.size(); ++i)
            m_index.insert(fields.names[i], i);
    }

    QString render(QStringView format) {
        std::vector<Token> tokens = tokenize(format);
        pairSections(tokens);
        QString out;
        for (qsizetype i = 0; i < qsizetype(tokens.size()); ++i) {
            const Token& t = tokens[size_t(i)];
            if (t.partner >= 0) {
                // A section's ends: a hidden one skips to its end, a shown one adds nothing.
                if (opensSection(t) && isEmpty(sectionName(t)) != t.inner.startsWith(u'^'))
                    i = t.partner;
                continue;
            }
            const bool fills = t.kind == Token::Tag && !opensSection(t) &&
                               !t.inner.startsWith(u'/') && !t.inner.isEmpty();
            const QString filled = fills ? replacement(t.inner) : QString();
            const QStringView piece = fills ? QStringView(filled) : t.raw;
            if (out.size() + piece.size() > MaxSideSize)
                break;
            out += piece;
        }
        return out;
    }

  private:
    // A field's value, the front side for FrontSide, nothing for a name the note lacks.
    QString value(QStringView name) const {
        if (name == QLatin1String("FrontSide"))
            return m_frontSide;
        if (const auto it = m_index.constFind(name.toString()); it != m_index.constEnd())
            return m_fields.values.value(*it);
        return {};
    }

    // A field is empty when it shows nothing: no text, no picture (sound marks are text).
    bool isEmpty(QStringView name) {
        const QString key = name.toString();
        if (const auto it = m_empty.constFind(key); it != m_empty.constEnd())
            return *it;
        const QString v = value(name);
        const bool empty = htmlToPlain(v).trimmed().isEmpty() && pictureSources(v).isEmpty();
        m_empty.insert(key, empty);
        return empty;
    }

    // `{{filter:…:Field}}`: the filters nearest the field apply first. Only text, cloze and
    // type change the text (hint and the add-ons' filters leave it as it is), a filter twice in
    // a row does no more than once, and a chain does at most three things: so each field has
    // few distinct results, each made once however often the template asks for it.
    QString replacement(QStringView inner) {
        QList<QStringView> parts = inner.split(u':');
        const QStringView name = parts.takeLast().trimmed();
        QStringList chain;
        for (qsizetype k = parts.size() - 1; k >= 0 && chain.size() < MaxFilters; --k) {
            const QString filter = parts[k].trimmed().toString();
            if ((filter == QLatin1String("text") || filter == QLatin1String("cloze") ||
                 filter == QLatin1String("type")) &&
                (chain.isEmpty() || chain.constLast() != filter))
                chain << filter;
        }
        const QString key = chain.join(u':') + u'|' + name.toString();
        if (const auto it = m_filled.constFind(key); it != m_filled.constEnd())
            return *it;
        QString text = value(name);
        for (qsizetype k = 0; k < chain.size(); ++k) {
            if (chain[k] == QLatin1String("text")) {
                text = escaped(htmlToPlain(text));
            } else if (chain[k] == QLatin1String("cloze")) {
                text = renderCloze(text, m_cloze, m_answer);
            } else if (!m_answer) {
                // type: the typed answer is compared on the answer side; a topic shows it there.
                text.clear();
                break;
            } else {
                const bool ofCloze = k > 0 && chain[k - 1] == QLatin1String("cloze");
                text = escaped(ofCloze ? clozeAnswers(value(name), m_cloze) : htmlToPlain(text));
            }
        }
        m_filled.insert(key, text);
        return text;
    }

    const Fields& m_fields;
    int m_cloze;
    bool m_answer;
    const QString& m_frontSide;
    QHash<QString, qsizetype> m_index;
    QHash<QString, bool> m_empty;
    QHash<QString, QString> m_filled; // by filters and field name
};

// ---- Cloze deletions ----

// Deletions nested deeper than this are text: the cost of carrying the inner texts outwards
// stays in proportion to the text.
constexpr int MaxClozeDepth = 16;

// The numbers of a deletion opening at text[i] ("{{c1::", "{{c1,2::") and the length of its
// opening, or an empty list when none opens there.
std::pair<QList<int>, qsizetype> clozeOpening(QStringView text, qsizetype i) {
    if (!text.mid(i).startsWith(QLatin1String("{{c")))
        return {};
    QList<int> numbers;
    qsizetype k = i + 3;
    for (;;) {
        const qsizetype start = k;
        while (k < text.size() && k - start < 9 && text[k].isDigit() && text[k].unicode() < 128)
            ++k;
        if (k == start)
            return {};
        const int number = text.mid(start, k - start).toInt();
        if (number > 0 && !numbers.contains(number))
            numbers << number;
        if (k < text.size() && text[k] == u',') {
            ++k;
            continue;
        }
        break;
    }
    if (numbers.isEmpty() || !text.mid(k).startsWith(QLatin1String("::")))
        return {};
    return {numbers, k + 2 - i};
}

struct Deletion {
    QList<int> numbers;
    qsizetype start; // where its opening is in the text
    QString content;
    QString hint;
    bool inHint = false;
};

// Walks a text's deletions, innermost first: `done` gets each closed deletion and returns what
// stands for it in the text around it.
template <typename Done> QString walkClozes(const QString& text, Done done) {
    QString out;
    std::vector<Deletion> stack;
    int tooDeep = 0; // openings beyond MaxClozeDepth, kept as text with their closings
    auto append = [&](QStringView s) {
        if (stack.empty())
            out += s;
        else if (stack.back().inHint)
            stack.back().hint += s;
        else
            stack.back().content += s;
    };
    const QStringView view(text);
    qsizetype i = 0;
    qsizetype plain = 0; // start of the text not yet appended
    while (i < view.size()) {
        const QChar c = view[i];
        if (c == u'{') {
            if (const auto [numbers, length] = clozeOpening(view, i); length > 0) {
                append(view.mid(plain, i - plain));
                if (int(stack.size()) < MaxClozeDepth) {
                    stack.push_back({numbers, i, {}, {}});
                } else {
                    ++tooDeep;
                    append(view.mid(i, length));
                }
                i += length;
                plain = i;
                continue;
            }
        } else if (c == u'}' && view.mid(i).startsWith(QLatin1String("}}")) && !stack.empty()) {
            append(view.mid(plain, i - plain));
            if (tooDeep > 0) {
                --tooDeep;
                append(view.mid(i, 2));
            } else {
                Deletion d = std::move(stack.back());
                stack.pop_back();
                append(done(d));
            }
            i += 2;
            plain = i;
            continue;
        } else if (c == u':' && !stack.empty() && !stack.back().inHint && tooDeep == 0 &&
                   view.mid(i).startsWith(QLatin1String("::"))) {
            append(view.mid(plain, i - plain));
            stack.back().inHint = true;
            i += 2;
            plain = i;
            continue;
        }
        ++i;
    }
    if (!stack.empty()) {
        // A deletion never closed: from its opening on, the text stays as written.
        return out.append(view.mid(stack.front().start));
    }
    out += view.mid(plain);
    return out;
}

QString clozeAnswers(const QString& text, int cloze) {
    QStringList answers;
    walkClozes(text, [&](const Deletion& d) {
        if (d.numbers.contains(cloze))
            answers << htmlToPlain(d.content);
        return d.content;
    });
    return answers.join(QLatin1String(", "));
}

} // namespace

QString Fields::value(const QString& name) const {
    const qsizetype i = names.indexOf(name);
    return i < 0 ? QString() : values.value(i);
}

QString renderSide(const QString& format, const Fields& fields, int cloze, bool answer,
                   const QString& frontSide) {
    return SideRenderer(fields, cloze, answer, frontSide).render(format);
}

QString answerPart(const QString& renderedBack) {
    const QStringView back(renderedBack);
    qsizetype i = 0;
    while ((i = back.indexOf(QLatin1String("<hr"), i, Qt::CaseInsensitive)) >= 0) {
        const qsizetype end = tagEnd(back, i);
        if (end < 0) {
            i += 3;
            continue;
        }
        const QStringView inside = back.mid(i + 1, end - i - 1);
        if (tagName(inside) == QLatin1String("hr")) {
            for (const auto& [name, value] : attributes(inside.mid(2))) {
                if (name == QLatin1String("id") &&
                    value.compare(QLatin1String("answer"), Qt::CaseInsensitive) == 0)
                    return renderedBack.mid(end + 1);
            }
        }
        i = end + 1;
    }
    return renderedBack;
}

QList<int> clozeNumbers(const QString& text) {
    QList<int> found;
    const QStringView view(text);
    qsizetype i = 0;
    while ((i = view.indexOf(QLatin1String("{{c"), i)) >= 0) {
        const auto [numbers, length] = clozeOpening(view, i);
        for (const int n : numbers) {
            if (!found.contains(n))
                found << n;
        }
        i += length > 0 ? length : 3;
    }
    std::sort(found.begin(), found.end());
    return found;
}

QString renderCloze(const QString& text, int cloze, bool answer) {
    return walkClozes(text, [&](const Deletion& d) -> QString {
        if (answer || !d.numbers.contains(cloze))
            return d.content;
        return d.hint.isEmpty() ? QStringLiteral("[...]")
                                : QLatin1Char('[') + d.hint + QLatin1Char(']');
    });
}

QString htmlToPlain(const QString& html) {
    TextBuilder out;
    const QStringView view(html);
    const qsizetype n = view.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = view[i];
        if (c == u'<') {
            const qsizetype end = tagEnd(view, i);
            const QStringView inside = view.mid(i + 1, end < 0 ? 0 : end - i - 1);
            const QString name = tagName(inside);
            if (end < 0 || (name.isEmpty() && !inside.startsWith(u'!'))) {
                out.text(view.mid(i, 1)); // a lone '<' is text
                ++i;
                continue;
            }
            const bool closing = inside.startsWith(u'/');
            if (!closing && (name == QLatin1String("script") || name == QLatin1String("style"))) {
                const qsizetype close =
                    html.indexOf(QStringLiteral("</") + name, end, Qt::CaseInsensitive);
                const qsizetype after = close < 0 ? -1 : html.indexOf(u'>', close);
                i = after < 0 ? n : after + 1;
                continue;
            }
            if (name == QLatin1String("br"))
                out.lineBreak();
            else if (BlockTags.contains(name))
                out.blockBreak();
            else if (name == QLatin1String("td") || name == QLatin1String("th"))
                out.blank();
            i = end + 1;
        } else if (c == u'&') {
            const auto ref = referenceAt(view, i);
            if (!ref) {
                out.text(view.mid(i, 1));
                ++i;
                continue;
            }
            // A non-breaking space is a blank the writer meant to keep.
            if (ref->first == 0xA0)
                out.text(u" ");
            else if (QChar::isSpace(ref->first))
                out.blank(); // "&#10;" is a blank as a line end in the HTML is
            else
                out.text(QString::fromUcs4(&ref->first, 1));
            i += ref->second;
        } else if (c.isSpace()) {
            out.blank();
            ++i;
        } else {
            qsizetype j = i + 1;
            while (j < n && view[j] != u'<' && view[j] != u'&' && !view[j].isSpace())
                ++j;
            out.text(view.mid(i, j - i));
            i = j;
        }
    }
    return out.result().normalized(QString::NormalizationForm_C);
}

QStringList pictureSources(const QString& html) {
    QStringList sources;
    const QStringView view(html);
    qsizetype i = 0;
    while ((i = view.indexOf(QLatin1String("<img"), i, Qt::CaseInsensitive)) >= 0) {
        const qsizetype end = tagEnd(view, i);
        if (end < 0) {
            i += 4;
            continue;
        }
        const QStringView inside = view.mid(i + 1, end - i - 1);
        if (tagName(inside) == QLatin1String("img")) {
            for (const auto& [name, value] : attributes(inside.mid(3))) {
                if (name == QLatin1String("src")) {
                    const QString source = decodeReferences(value).trimmed();
                    if (!source.isEmpty())
                        sources << source;
                    break;
                }
            }
        }
        i = end + 1;
    }
    return sources;
}

} // namespace quillo::anki
