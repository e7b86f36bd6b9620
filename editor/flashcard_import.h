// Question and answer pairs from a tab- or comma-separated flashcard export.
#pragma once

#include "editor/topic_model.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace quillo {

struct ImportResult {
    Topic topic;            // one record per row, labelled 1, 2, 3 ...
    QList<int> skippedRows; // 1-based rows that held fewer than two fields
};

// The text of an export file: UTF-8 or UTF-16 with a byte-order mark, UTF-8 without one when the
// bytes are valid UTF-8, Windows-1252 otherwise.
QString decodeExport(const QByteArray& bytes);

// Splits delimited text into rows of fields. Fields may be quoted with '"'; a quoted field may
// hold the separator, line breaks and doubled quotes. Line ends may be CR LF, LF or CR.
QList<QStringList> splitDelimited(const QString& text, QChar separator);

// The separator of an export: a "#separator:" header line when there is one (Tab, Comma,
// Semicolon), else a tab when the first row holds one outside quotes, else a comma.
QChar detectSeparator(const QString& text);

// Reads the pairs: the first field is the question, the second the answer, further fields are
// ignored. Header lines "#name:value" at the top and empty rows are skipped.
ImportResult importFlashcards(const QString& text);

} // namespace quillo
