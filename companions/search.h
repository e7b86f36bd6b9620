// The search over the loaded topic: the pattern rule, the first-character rule and the label texts.
#pragma once

#include "base/text_codec.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace kovima::search {

// Only the letters a to z become A to Z; accented and other letters keep their case.
QString upperAsciiLetters(const QString& text);

// The form in which texts of a topic are compared without regard to case: a Windows-1252 topic
// keeps the older program's rule (a to z only); in a UTF-8 topic the letters of every script
// are case-folded.
QString caseKey(const QString& text, TextEncoding topicEncoding);

// The question numbers 1..count whose question or answer text contains `text`, compared by
// their caseKey, in ascending order and each number once.
// Both tables are 1-based (index 0 unused); count is clamped to what the tables hold.
std::vector<std::uint16_t> findMatches(const std::vector<QString>& questionTexts,
                                       const std::vector<QString>& answerTexts, int count,
                                       const QString& text, TextEncoding topicEncoding);

// Whether `c` may be typed as the first character of an empty search box: a letter of any
// script, a digit 0 to 9 or one of a few symbols; never a blank or a control character.
bool acceptsFirstCharacter(char32_t c);
// What an empty search box takes of `typed` (one key's text or an input method's commit): the
// characters from the first one it accepts on.
QString acceptedStart(const QString& typed);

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
