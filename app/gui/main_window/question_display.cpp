// Showing the current question: its lines, its font code and its number.
#include "app/gui/main_window.h"
#include "presentation/font_code.h"
#include "presentation/sound_marks.h"

using namespace kovima;

namespace {

void fillMemo(Memo* memo, const QString& joined) {
    memo->setLines(joined.split(LineSeparator, Qt::KeepEmptyParts));
    memo->scrollToTop();
}

void applyBoxFont(QWidget* box, const BoxFont& font) {
    QFont f(font.family);
    f.setPointSize(font.pointSize);
    box->setFont(f);
}

} // namespace

void TForm1::ShowCurrentQuestion() {
    ShowQuestionTexts();
    FontDecodeAndDisplay();
    // A media file shared with the question before is left as it is (and as the learner set it).
    if (study.session().current().media != state.display.LastMediaFile)
        DisplayMediaFileIfApplicable();
    PrefetchNeighbourPictures();
    CueQuestionSounds();
}

void TForm1::ShowQuestionTexts() {
    MemoQuestion->clearLines();
    MemoAnswer->clearLines();
    const QuestionRow& row = study.session().current();
    // Sound marks are heard, not read.
    fillMemo(MemoQuestion, withoutSoundMarks(row.question));
    fillMemo(MemoAnswer, withoutSoundMarks(row.answer));
}

void TForm1::FontDecodeAndDisplay() {
    DisplayState& d = state.display;
    const FontSettings settings{d.TextBoxSizeSetting, d.QuestionSizeSetting, d.AnswerSizeSetting,
                                d.TextBoxAlignSetting, d.PictureAspectSetting};
    const FontChoice choice =
        chooseFonts(study.session().current().font, study.session().swop(), settings);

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
}
