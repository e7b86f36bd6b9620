// The most records a topic holds: Kovima's tables have this many rows, and Quillo writes no more.
#pragma once

namespace kovima {

// A topic file with more question lines is reported as corrupt; the editor refuses to save or
// import more, and splits a larger deck.
inline constexpr int MaxQuestions = 1000;

} // namespace kovima
