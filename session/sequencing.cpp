// The order of questions in a session: random draws, once-only and Eliminator choices, the score.
#include "session/sequencing.h"

#include "appearance/colour_table.h"

#include <algorithm>

namespace kovima {

// Draws again while the draw equals previous. A previous outside 1..n, such as 0, excludes
// nothing, so the first draw stands.
int drawOther(int n, int previous, const Draw& draw) {
    if (n < 2)
        return 1;
    int next = previous;
    while (next == previous)
        next = draw(n);
    return next;
}

bool chooseOnceOnly(int n, OnceOnlyState s, const Draw& draw) {
    const int last = static_cast<int>(s.shownList.size()) - 1;
    const int shown = std::min<int>(s.shownCount, last);
    // The question on show enters the list only now, at the moment of leaving it. The index is
    // held to the last slot, so a large shownCount cannot write past the end.
    if (shown >= 1)
        s.shownList[static_cast<size_t>(shown)] = s.counter;
    auto alreadyLeft = [&](int q) {
        return std::find(s.shownList.begin() + 1, s.shownList.begin() + shown + 1, q) !=
               s.shownList.begin() + shown + 1;
    };
    bool free = false;
    for (int q = 1; q <= n && !free; ++q)
        free = !alreadyLeft(q);

    bool ended = false;
    // The draw stops one short of the end. With n = 3, a call at shownCount 1 still draws, while a
    // call at shownCount 2 goes to the branch below, which takes the lowest clear flag and returns
    // true. If no flag is clear, counter stays as it was and the result is false.
    if (s.shownCount < n - 1 && free) {
        int next = draw(n);
        while (alreadyLeft(next))
            next = draw(n);
        s.counter = static_cast<std::uint16_t>(next);
        s.shownFlags[static_cast<size_t>(next)] = true;
    } else {
        for (int q = 1; q <= n; ++q) {
            if (!s.shownFlags[static_cast<size_t>(q)]) {
                s.counter = static_cast<std::uint16_t>(q);
                s.shownFlags[static_cast<size_t>(q)] = true;
                ended = true;
                break;
            }
        }
    }
    // Stops at 65535, since a wrap to 0 would make the sequence look new.
    if (s.shownCount < UINT16_MAX)
        ++s.shownCount;
    return ended;
}

EliminatorResult chooseEliminator(int n, int previous, const std::vector<EliminatorMark>& marks,
                                  const Draw& draw) {
    auto open = [&marks](int q) {
        return marks[static_cast<size_t>(q)] != EliminatorMark::Correct;
    };
    int openCount = 0;
    int lowestOpen = 0;
    // Counting down makes the last open question found the lowest one.
    for (int q = n; q >= 1; --q) {
        if (open(q)) {
            ++openCount;
            lowestOpen = q;
        }
    }
    EliminatorResult r;
    r.counter = previous;
    if (openCount == 0) {
        r.complete = true;
    } else if (openCount >= 2) {
        // At least one of two open questions differs from previous, so an acceptable draw exists
        // and the loop can end.
        int next = draw(n);
        while (next == previous || !open(next))
            next = draw(n);
        r.counter = next;
    } else {
        r.counter = lowestOpen;
    }
    return r;
}

int roundedPercentage(int correct, int attempted) {
    if (attempted <= 0)
        return 0;
    // Whole-number arithmetic keeps exact halves exact (62.5 -> 62, 37.5 -> 38).
    const long long scaled = 100LL * correct;
    long long whole = scaled / attempted;
    // The rest is doubled to compare it with a half without fractions. 5 of 8 gives whole 62 and
    // rest 4; 8 equals 8 and 62 is even, so it stays. 3 of 8 gives 37 with the same rest, and the
    // odd 37 becomes 38.
    const long long twiceRest = 2 * (scaled % attempted);
    if (twiceRest > attempted || (twiceRest == attempted && whole % 2 != 0))
        ++whole;
    return static_cast<int>(whole);
}

QColor barColourFor(int percentage) {
    if (percentage >= 80)
        return colours::Lime;
    if (percentage >= 60)
        return colours::GreenLight;
    if (percentage >= 40)
        return colours::Green;
    if (percentage >= 20)
        return colours::Yellow;
    return colours::Red;
}

} // namespace kovima
