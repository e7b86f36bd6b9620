// The order of questions in a session: random draws, once-only and Eliminator choices, the score.
#pragma once

#include "content/loaded_topic.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace kovima {

// A uniform draw from 1 to n; the program passes seams::randomInt, tests a seeded generator.
using Draw = std::function<int(int n)>;

// A random question other than `previous` (1..n). With fewer than two questions there is nothing
// else to choose, and the only question (1) is returned instead of drawing for ever.
int drawOther(int n, int previous, const Draw& draw);

// The state the once-only choice works on (1-based vectors, index 0 unused).
struct OnceOnlyState {
    std::uint16_t& counter;
    std::uint16_t& shownCount;
    std::vector<std::uint16_t>& shownList;
    std::vector<bool>& shownFlags;
};

// Moves `counter` to a question not yet shown in this sequence. Returns true when the last open
// question was taken (the lowest one whose flag is still clear): that question ends the sequence.
bool chooseOnceOnly(int n, OnceOnlyState s, const Draw& draw);

// The Eliminator choice after a marking. `marks` holds column 6 per row (1-based).
struct EliminatorResult {
    int counter = 1;
    bool complete = false; // every question has been marked correct
};
// With two or more questions still open, draws one that is open and differs from `previous`;
// with one left, returns it (it may be the question just marked incorrect).
EliminatorResult chooseEliminator(int n, int previous, const std::vector<EliminatorMark>& marks,
                                  const Draw& draw);

// correct / attempted as a whole per cent, an exact half rounded to the even neighbour.
// Returns 0 when nothing has been attempted.
int roundedPercentage(int correct, int attempted);

// The gauge's bar colour for a percentage, in bands of 20.
QColor barColourFor(int percentage);

} // namespace kovima
