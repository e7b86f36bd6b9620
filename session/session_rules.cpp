// The session's rules as plain functions.
#include "session/session_rules.h"

namespace kovima {

// Ended leaves the switch by break, so the return below serves it and also gives the function a
// value on every path.
RunCaptions runCaptions(RunState run, bool learning) {
    switch (run) {
    case RunState::Idle:
        return {QStringLiteral("&Start"), QStringLiteral("&Next")};
    case RunState::Running:
        return {QStringLiteral("&Stop"), QStringLiteral("&Next")};
    case RunState::Ended:
        break;
    }
    return {QStringLiteral("&Reset"), learning ? QStringLiteral("&End") : QStringLiteral("&Next")};
}

bool nextEndsSession(RunState run, bool learning) {
    return learning && run == RunState::Ended;
}

bool answerCanBeRevealed(RunState run, bool learning) {
    return !learning && run == RunState::Running;
}

bool endScreenShown(RunState run, bool learning) {
    return !learning && run == RunState::Ended;
}

bool lastQuestionReached(Order order, std::uint16_t counter, std::uint16_t shownCount,
                         std::uint16_t count) {
    // In a Random order the counter jumps about, so reaching the highest row says nothing about
    // the end; the number of questions shown does.
    return order == Order::Regular ? counter == count : shownCount == count;
}

NextBack nextBackFor(RunState run, bool learning, Order order, std::uint16_t counter,
                     std::uint16_t count) {
    if (!learning || run == RunState::Idle)
        return {};
    if (order == Order::Random)
        return {true, false};
    // This test must come before the one against count. With a single question, counter 1
    // satisfies both, and the first gives Next on and Back off.
    if (counter <= 1)
        return {true, false};
    if (counter >= count)
        return {false, true};
    return {true, true};
}

StudyKey studyKeyFor(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    if (autoRepeat)
        return StudyKey::None;
    // The keypad bit is masked out because Qt sets it for keys of the numeric pad, whose Enter and
    // digits should work like the main ones.
    const bool plain = (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool digit = (modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter))
        return StudyKey::Reveal;
    if (digit && key == CorrectKey)
        return StudyKey::MarkCorrect;
    if (digit && key == IncorrectKey)
        return StudyKey::MarkIncorrect;
    // Compared for equality, so exactly one modifier must be held: Ctrl+Z takes a mark back,
    // Ctrl+Shift+Z does nothing here.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if ((held == Qt::ControlModifier && key == UndoMarkKey) ||
        (held == Qt::AltModifier && key == Qt::Key_Backspace))
        return StudyKey::UndoMark;
    return StudyKey::None;
}

QString numberCaption(const QString& label, int count) {
    return label + QStringLiteral("  of  ") + QString::number(count);
}

QString restingNumberCaption(int total) {
    // A total of 12 reads "0  of  12".
    return numberCaption(QStringLiteral("0"), total);
}

} // namespace kovima
