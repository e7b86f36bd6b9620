// Which folder entries become subjects and topics, and in what order.
#pragma once

#include <QString>
#include <QStringList>

namespace kovima {

// Names in the alphabetical order of the learner's language, without regard to case; names that
// differ only in case keep a fixed order. Kovima's lists and Quillo's use this one order.
void sortNames(QStringList& names);

// Subject names from the entries of the subjects folder: names without a dot (so hidden
// entries, which start with one, are left out too), sorted.
QStringList subjectNames(const QStringList& entries);

// Topic names from the entries of a subject folder: every entry whose name ends in "TXT" (any
// case), without its last four characters, sorted.
QStringList topicNames(const QStringList& entries);

// The folder's entries (files and folders, no "." or ".."), or none when it cannot be listed.
QStringList listFolder(const QString& relative, bool includeHidden);

} // namespace kovima
