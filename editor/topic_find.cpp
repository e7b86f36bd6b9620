// Finding a word or phrase among a topic's records.
#include "editor/topic_find.h"

#include <algorithm>

namespace quillo {

// Both functions deal in row numbers counted from 0. The first collects them in ascending order,
// and the second relies on that order, because it finds its place by binary search.
std::vector<int> matchingRecords(const Topic& topic, const QString& text) {
    std::vector<int> rows;
    const QString wanted = text.normalized(QString::NormalizationForm_C);
    if (wanted.isEmpty())
        return rows;
    const auto holds = [&wanted](const QString& field) {
        return field.normalized(QString::NormalizationForm_C).contains(wanted, Qt::CaseInsensitive);
    };
    for (std::size_t i = 0; i < topic.records.size(); ++i) {
        const Record& r = topic.records[i];
        if (holds(r.label) || holds(r.question) || holds(r.answer))
            rows.push_back(int(i));
    }
    return rows;
}

int nextMatch(const std::vector<int>& matches, int row, bool forward) {
    if (matches.empty())
        return -1;
    if (forward) {
        const auto after = std::upper_bound(matches.begin(), matches.end(), row);
        return after == matches.end() ? matches.front() : *after;
    }
    // This is the first match not below `row`, so the one before it is the answer: with matches 2,
    // 5 and 9, row 5 gives 2, and row 2 goes round to 9.
    const auto at = std::lower_bound(matches.begin(), matches.end(), row);
    return at == matches.begin() ? matches.back() : *(at - 1);
}

} // namespace quillo
