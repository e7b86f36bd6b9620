// Showing the question put on show: its lines, its font code, its media and its sounds.
#include "app/gui/main_window.h"
#include "session/study_view.h"

using namespace kovima;

namespace {

void fillMemo(Memo* memo, const QStringList& lines, const BoxFont& font) {
    memo->setLines(lines);
    memo->scrollToTop();
    QFont f(font.family);
    f.setPointSize(font.pointSize);
    memo->setFont(f);
    memo->setCentred(font.centred());
}

} // namespace

void TForm1::showQuestion(const QuestionView& q) {
    MemoQuestion->clearLines();
    MemoAnswer->clearLines();
    fillMemo(MemoQuestion, q.question, q.fonts.question);
    fillMemo(MemoAnswer, q.answer, q.fonts.answer);
    media->showQuestion(q, study.session());
    sounds.questionShown(q.questionSounds, q.answerSounds);
    // The search shows the match silently; the replay key or the speaker plays it.
    if (q.showing.soundsHeld)
        sounds.hold();
}
