// The session's rules as plain functions: where a session stands, which of Next and Back may be
// pressed, when the last question is reached, and the captions that show it.
#pragma once

#include <QString>
#include <Qt>
#include <cstdint>

namespace kovima {

// Idle: no session (Start). Running: a session is under way (Stop). Ended: a session reached its
// end and waits for Reset (a Learning once-only sequence on its last question, or the end screen
// of a Practice or Test).
enum class RunState { Idle, Running, Ended };

enum class Order { Regular, Random };

// The answer panel's caption while no question waits for its answer.
inline const QString RestingAnswerCaption = QStringLiteral("KNOWLEDGE SYSTEM");

// What Start/Stop and Next read in each state.
struct RunCaptions {
    QString startStop;
    QString next;
};
RunCaptions runCaptions(RunState run, bool learning);

// A Learning session that has ended: its Next (reading "&End") ends it instead of moving on.
bool nextEndsSession(RunState run, bool learning);

// Only a running Practice or Test has a question whose answer may be revealed.
bool answerCanBeRevealed(RunState run, bool learning);

// A Practice or Test showing its end screen ("End of Practice", "End of Test").
bool endScreenShown(RunState run, bool learning);

// The last question of the sequence is on show: the counter at the end of a Regular sequence,
// or every question shown once in a Random one.
bool lastQuestionReached(Order order, std::uint16_t counter, std::uint16_t shownCount,
                         std::uint16_t count);

// Which of Next and Back may be pressed. Only a Learning session moves by them, Back only in a
// Regular sequence. On the first question Back is off and Next on, on the last the other way
// round; a topic of one question counts as being on its first.
struct NextBack {
    bool next = false;
    bool back = false;
};
NextBack nextBackFor(RunState run, bool learning, Order order, std::uint16_t counter,
                     std::uint16_t count);

// What a key asks of a Practice or Test. Space and Enter reveal the answer; the marking keys mark
// it. Digits, because no control of the main window gives them a meaning of their own and, unlike
// letters, they stand clear of the accelerators (Alt+C is Close). Shift is allowed with a digit,
// as on keyboards whose digits are shifted; a key held down counts once.
enum class StudyKey { None, Reveal, MarkCorrect, MarkIncorrect, UndoMark };
inline constexpr Qt::Key CorrectKey = Qt::Key_1;
inline constexpr Qt::Key IncorrectKey = Qt::Key_2;
// Plays the sounds of the question (or of the answer once shown) again.
inline constexpr Qt::Key ReplaySoundKey = Qt::Key_R;
// Takes the last mark back: Ctrl+Z, or Alt+Backspace as in the Edit menus of old.
inline constexpr Qt::Key UndoMarkKey = Qt::Key_Z;
StudyKey studyKeyFor(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

// The number panel: a question's label, "  of  " and the count.
QString numberCaption(const QString& label, int count);
// While no question is on show the label reads 0 and the count is the topic's total.
QString restingNumberCaption(int total);

} // namespace kovima
