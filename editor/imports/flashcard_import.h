// Flashcard exports read into rows of fields: decoding, quoted fields, separators, the header
// lines of the common flashcard program, HTML fields and a first row of column names.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillo {

// What an export file holds, before any choice of columns.
struct ExportFile {
    QChar separator = QLatin1Char(',');
    bool htmlNamed = false;  // a "#html:" header line said whether fields are HTML
    bool html = false;       // fields are HTML: named so, or tags found in them
    QStringList columnNames; // from a "#columns:" header line; may be shorter than a row
    QList<int> metaColumns;  // 0-based columns holding a note type, deck, tags or an id
    QStringList metaNames;   // the name of each of metaColumns ("Deck", "Tags" ...)
    QString deck;            // the deck a "#deck:" header line names, as written
    QList<QStringList> rows; // every non-empty row after the header lines, fields as written
};

// The text of an export file: UTF-8 or UTF-16 with a byte-order mark, UTF-8 without one when the
// bytes are valid UTF-8, Windows-1252 otherwise.
QString decodeExport(const QByteArray& bytes);

// Splits delimited text into rows of fields. Fields may be quoted with '"'; a quoted field may
// hold the separator, line breaks and doubled quotes. Line ends may be CR LF, LF or CR.
QList<QStringList> splitDelimited(const QString& text, QChar separator);

// The separator of an export: a "#separator:" header line when there is one, else a tab when the
// first row holds one outside quotes, a semicolon when it holds neither a comma nor a tab but a
// semicolon, else a comma.
QChar detectSeparator(const QString& text);

// Reads the header lines ("#separator:tab", "#html:true", "#columns:...", "#deck column:2", ...)
// and the rows after them.
ExportFile readExport(const QString& text);

// The text a person sees in an HTML field: tags removed, <br> and block ends as line breaks,
// runs of blanks as one, character references decoded (anki::htmlToPlain, the one reader).
QString htmlToText(const QString& html);

// True when the first row plainly holds column names: short, distinct fields that are column
// words ("Front", "english", "German explanation") or unlike the rest of their column (Latin
// letters above Korean ones, a word above numbers), while the rest of the rows are not like it.
// `html` says whether the fields are compared as HTML text.
bool firstRowIsHeader(const ExportFile& file, bool html);

} // namespace quillo
