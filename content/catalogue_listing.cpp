// Which folder entries become subjects and topics, and in what order.
#include "content/catalogue_listing.h"

#include "base/paths.h"

#include <QCollator>
#include <QDir>
#include <QLocale>
#include <algorithm>

namespace kovima {

void sortNames(QStringList& names) {
    // The learner's alphabet puts "Économie" among the E's. A learner with no language set (the
    // C locale) gets Unicode's default order, the one English uses, rather than character codes.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        const int folded = collator.compare(a, b);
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
