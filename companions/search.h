// The search over the loaded topic: the pattern rule, the first-character rule and the label texts.
#pragma once

#include <QChar>
#include <QString>
#include <cstdint>
#include <vector>

namespace kovima::search {

// Only the letters a to z become A to Z; accented and other letters keep their case.
QString upperAsciiLetters(const QString& text);

// The question numbers 1..count whose question or answer text contains `text`, compared with
// upperAsciiLetters on both sides, in ascending order and each number once.
// Both tables are 1-based (index 0 unused); count is clamped to what the tables hold.
std::vector<std::uint16_t> findMatches(const std::vector<QString>& questionTexts,
                                       const std::vector<QString>& answerTexts, int count,
                                       const QString& text);

// Whether `c` may be typed as the first character of an empty search box.
bool acceptsFirstCharacter(QChar c);

// The label under the search box: its text and left edge.
struct LabelPlace {
    QString text;
    int left;
};
// Before any search (opened, or the text changed).
LabelPlace promptLabel();
// After a search that found `matches` questions.
LabelPlace resultLabel(int matches);

// The window title while match `position` of `count` is on show.
QString foundTitle(int position, int count);

} // namespace kovima::search
