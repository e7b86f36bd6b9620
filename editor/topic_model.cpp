// Combining and renumbering the editor's topics.
#include "editor/topic_model.h"

namespace quillo {

// Labels come from position alone, so whatever labels the records had are lost.
void renumber(Topic& topic) {
    for (std::size_t i = 0; i < topic.records.size(); ++i)
        topic.records[i].label = QString::number(i + 1);
}

Topic combine(const std::vector<Topic>& parts) {
    Topic all;
    for (const Topic& part : parts)
        all.records.insert(all.records.end(), part.records.begin(), part.records.end());
    // Done after joining, since two parts may both have a record 1.
    renumber(all);
    return all;
}

} // namespace quillo
