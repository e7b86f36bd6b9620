// Which folder entries become subjects and topics, and in what order.
#include "content/catalogue_listing.h"

#include "app/paths.h"

#include <QDir>
#include <algorithm>

namespace kovima {

void sortNames(QStringList& names) {
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

QStringList subjectNames(const QStringList& entries) {
    QStringList names;
    for (const QString& entry : entries) {
        if (!entry.contains(QLatin1Char('.')))
            names << entry;
    }
    sortNames(names);
    return names;
}

QStringList topicNames(const QStringList& entries) {
    QStringList names;
    for (const QString& entry : entries) {
        if (entry.right(3).toUpper() == QLatin1String("TXT"))
            names << entry.left(std::max<qsizetype>(0, entry.size() - 4));
    }
    sortNames(names);
    return names;
}

QStringList listFolder(const QString& relative, bool includeHidden) {
    const auto folder = paths::resolve(relative);
    if (!folder)
        return {};
    QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot;
    if (includeHidden)
        filters |= QDir::Hidden | QDir::System;
    return QDir(*folder).entryList(filters, QDir::Unsorted);
}

} // namespace kovima
