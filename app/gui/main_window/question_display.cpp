// Showing the question put on show: its lines, its font code, its media and its sounds.
#include "app/gui/main_window.h"
#include "session/study_view.h"

using namespace kovima;

namespace {

void fillMemo(Memo* memo, const QStringList& lines) {
    memo->setLines(lines);
    memo->scrollToTop();
}

void applyBoxFont(QWidget* box, const BoxFont& font) {
    QFont f(font.family);
    f.setPointSize(font.pointSize);
    box->setFont(f);
}

} // namespace

void TForm1::showQuestion(const QuestionView& q) {
    MemoQuestion->clearLines();
    MemoAnswer->clearLines();
    fillMemo(MemoQuestion, q.question);
    fillMemo(MemoAnswer, q.answer);

    DisplayState& d = state.display;
    const FontChoice& choice = q.fonts;
    applyBoxFont(MemoMedia, choice.media);
    d.MediaTextAlignment = choice.mediaAlignment;
    if (choice.fromCode) {
        d.QuestionFontSize = static_cast<std::uint8_t>(choice.question.pointSize);
        d.QuestionFontName = choice.question.family;
        d.QuestionAlign = choice.questionAlign;
        d.AnswerFontSize = static_cast<std::uint8_t>(choice.answer.pointSize);
        d.AnswerFontName = choice.answer.family;
        d.AnswerAlign = choice.answerAlign;
    }
    applyBoxFont(MemoQuestion, choice.question);
    MemoQuestion->setCentred(choice.question.centred);
    applyBoxFont(MemoAnswer, choice.answer);
    MemoAnswer->setCentred(choice.answer.centred);
    d.PictureMode = choice.pictureMode;

    // A media file shared with the question before is left as it is (and as the learner set it).
    if (q.showing.mediaSerial != m_mediaSerial || q.media != d.LastMediaFile)
        DisplayMediaFileIfApplicable();
    m_mediaSerial = q.showing.mediaSerial;
    d.LastMediaFile = q.media;
    PrefetchNeighbourPictures();
    CueQuestionSounds();
    // The search shows the match silently; the replay key or the speaker plays it.
    if (q.showing.soundsHeld)
        HoldQuestionSounds();
}
