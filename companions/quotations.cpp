// The built-in collection of quotations with their authors, read once from the resources.
#include "companions/quotations.h"

#include "base/text_codec.h"
#include "companions/companion_resources.h"

#include <QFile>

namespace kovima::quotations {

// Turns the quotation resource into a list of text and author pairs, which collection() loads once
// and hands out by reference. Only the first tab in a line separates the two, so a later tab stays
// inside the author.
std::vector<Quotation> parse(const QByteArray& bytes) {
    std::vector<Quotation> result;
    LineSplitter lines(bytes);
    while (!lines.atEnd()) {
        const QString line = lines.next();
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            result.push_back({line.trimmed(), QString()});
        else
            result.push_back({line.left(tab).trimmed(), line.mid(tab + 1).trimmed()});
    }
    return result;
}

// The static is filled on the first call. If the resource cannot be opened, the empty list is kept
// too and no later call tries again.
const std::vector<Quotation>& collection() {
    static const std::vector<Quotation> loaded = [] {
        ensureCompanionResources();
        QFile file(QStringLiteral(":/kovima/quotations.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return std::vector<Quotation>();
        return parse(file.readAll());
    }();
    return loaded;
}

} // namespace kovima::quotations
