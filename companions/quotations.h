// The built-in collection of quotations with their authors, read once from the resources.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace kovima::quotations {

struct Quotation {
    QString text;
    QString author;
};

// Lines "text<TAB>author", ending in CR LF or LF. Empty lines are skipped; a line without a tab
// is a quotation without an author.
std::vector<Quotation> parse(const QByteArray& bytes);

// The collection shipped with the program, read on first use and kept.
const std::vector<Quotation>& collection();

} // namespace kovima::quotations
