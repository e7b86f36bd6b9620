// Finding a word or phrase among a topic's records, for the editor's find bar.
#pragma once

#include "editor/topic_model.h"

#include <QString>
#include <vector>

namespace quillo {

// The rows whose label, question or answer hold `text`, in order: letter case ignored, and a
// letter with an accent found however it was typed (composed or as letter and accent). None for
// an empty text.
std::vector<int> matchingRecords(const Topic& topic, const QString& text);

// The match after `row` (forward) or before it, going round at the ends; -1 when there is none.
int nextMatch(const std::vector<int>& matches, int row, bool forward);

} // namespace quillo
