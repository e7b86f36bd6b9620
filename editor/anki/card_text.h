// The text of a flashcard program's card: its templates filled with a note's fields, cloze
// deletions, and the HTML turned into a topic's plain text. Widget-free.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quillo::anki {

// A note's fields by name, as the templates refer to them.
struct Fields {
    QStringList names;
    QStringList values;                       // HTML
    QString value(const QString& name) const; // empty when there is no such field
};

// One side of a card as HTML. `{{Field}}`, `{{#Field}}…{{/Field}}`, `{{^Field}}…{{/Field}}`,
// filters (`text:`, `type:`, `hint:`, `cloze:`, chains of them; an unknown filter gives the
// field's text), `{{FrontSide}}` (the front as rendered, given). `cloze` is the card's cloze
// number (1-based) for cloze note types, 0 otherwise; `answer` says which side is rendered.
// Field names are matched as written (case counts); a name the note lacks gives nothing, so the
// caller adds "Tags", "Deck" and the like to `fields` when it knows them. A section shows when
// its field has text or a picture. Tags that are broken or never closed stay as text. A side
// stops at 32 Mi characters.
QString renderSide(const QString& format, const Fields& fields, int cloze, bool answer,
                   const QString& frontSide = {});

// The answer side without its copy of the question: what follows `<hr id=answer>` (any
// quoting), or the whole side when it has no such line.
QString answerPart(const QString& renderedBack);

// The cloze numbers a text uses ({{c1::…}}, {{c2::…::hint}}), ascending, each once.
QList<int> clozeNumbers(const QString& text);

// A text's cloze deletions rendered: on the question the deletions numbered `cloze` shown as
// "[...]" (or "[hint]") and the others as their text; on the answer every deletion as its text.
QString renderCloze(const QString& text, int cloze, bool answer);

// HTML as a topic's plain text: <br>, <div>, <p>, <li>, <tr> and headings break lines, entities
// decoded, other tags and <script>/<style> contents dropped, blanks at line ends trimmed, runs of
// blank lines collapsed to one, the text composed (NFC). `[sound:…]` marks stay as they are.
QString htmlToPlain(const QString& html);

// The picture files a side shows (`<img src="…">`, entity-decoded), in order.
QStringList pictureSources(const QString& html);

} // namespace quillo::anki
