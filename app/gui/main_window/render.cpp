// The one place the main window's controls take what the study's view shows.
#include "app/gui/main_window.h"

#include "appearance/colour_table.h"
#include "session/study_view.h"

using namespace kovima;

namespace {

void apply(QWidget* w, const Shown& shown) {
    w->setEnabled(shown.enabled);
    w->setVisible(shown.visible);
}

// Between the picture and the speaker beside it.
constexpr int SpeakerGap = 4;

constexpr int MarkingButtonsLeft = 476;

void applyList(ComboBox* list, const ListView& shown) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    if (items != shown.items) {
        list->clear();
        list->addItems(shown.items);
    }
    list->setCurrentIndex(shown.current);
    setBackground(list, shown.back);
}

} // namespace

void TForm1::render() {
    const StudyView v = view(study);
    const Screen& s = v.screen;

    applyList(CbxSubject, v.subjects);
    applyList(CbxTopic, v.topics);
    applyList(CbxMode, v.modes);
    applyList(CbxSequence, v.sequences);
    CheckBox1->setChecked(v.optionTicked);
    ChkSwopQA->setChecked(v.swopTicked);
    LblTopic->setCaption(v.topicCaption);
    PnlNumber->setText(v.number);
    setTextColour(PnlNumber, v.numberColour);
    LblCorrect->setCaption(v.correct);
    LblIncorrect->setCaption(v.incorrect);
    LblAttempted->setCaption(v.attempted);
    LblPercentage->setCaption(v.percentage);
    Gauge1->setValue(v.gauge);
    if (v.bar)
        Gauge1->setBarColour(*v.bar);
    PnlTimer->setGeometry(v.clock.frame);
    BtnClock->setGeometry(v.clock.button);
    BtnClock->setText(v.clockCaption);
    if (v.clockArmings != m_clockArmings) {
        m_clockArmings = v.clockArmings;
        Timer->setInterval(v.clockMilliseconds);
    }
    if (v.haltedPanelText) {
        setTextColour(PnlQuestion, *v.haltedPanelText);
        setTextColour(PnlAnswer, *v.haltedPanelText);
    }
    MemoQuestion->setToolTip(v.questionTip);
    MemoAnswer->setToolTip(v.answerTip);
    PnlQuestion->setToolTip(v.questionPanelTip);
    if (v.markingAtLeft) {
        for (QPushButton* b : {BmbCorrect, BmbIncorrect}) {
            b->move(MarkingButtonsLeft, b->y());
            b->setText(QString());
        }
    }

    for (QWidget* w : std::initializer_list<QWidget*>{Label6, LblTopic, Label3, Label4})
        apply(w, s.panelLabels);
    apply(BtnRefresh, s.refresh);
    apply(CbxSubject, s.subjectList);
    apply(CbxTopic, s.topicList);
    apply(CbxMode, s.modeList);
    apply(CbxSequence, s.sequenceList);
    apply(CheckBox1, s.optionBox);
    CheckBox1->setText(s.optionCaption);

    apply(BtnClock, s.clock);
    setBackground(PnlTimer, s.clockFrame);

    for (QWidget* w :
         std::initializer_list<QWidget*>{Label7, LblCorrect, Label8, LblIncorrect, Label10,
                                         LblAttempted, Label9, LblPercentage, Gauge1})
        apply(w, s.statistics);
    for (size_t i = 1; i < Shape.size(); ++i)
        apply(Shape[i], s.statistics);
    apply(Gauge1, s.gauge);
    Gauge1->setBackColour(s.gaugeBack);

    apply(BtnSearch, s.search);
    apply(BtnStartStop, s.startStop);
    BtnStartStop->setText(s.startStopCaption);
    apply(BtnBrowser, s.browser);
    apply(BtnSetup, s.setup);
    apply(ChkSwopQA, s.swop);
    apply(BtnAbout, s.about);
    apply(BtnEdit, s.edit);
    apply(BtnClose, s.close);

    apply(BtnNext, s.next);
    BtnNext->setText(s.nextCaption);
    BtnNext->resize(BtnNext->width(), s.nextHeight);
    apply(BtnPrevious, s.back);
    apply(BmbCorrect, s.correct);
    apply(BmbIncorrect, s.incorrect);

    // The text boxes first, so that the panel they replace is never hidden with nothing in its
    // place.
    apply(MemoQuestion, s.questionBox);
    apply(PnlQuestion, s.questionPanel);
    PnlQuestion->setText(s.questionPanelText);
    apply(MemoAnswer, s.answerBox);
    apply(PnlAnswer, s.answerPanel);
    PnlAnswer->setText(s.answerPanelText);

    if (!v.soundProblem.isEmpty()) {
        LblSoundProblem->setCaption(v.soundProblem);
        LblSoundProblem->setToolTip(v.soundProblemTip);
        LblSoundProblem->raise();
    }
    apply(LblSoundProblem, s.soundProblem);
    if (BtnSound->isHidden() == s.speaker.visible) {
        apply(BtnSound, s.speaker);
        // The speaker sits in the picture's bottom right corner; while it shows, the picture is
        // drawn beside it rather than under it.
        const int right =
            s.speaker.visible ? BtnSound->x() - SpeakerGap : BtnSound->geometry().right() + 1;
        Image1->resize(right - Image1->x(), Image1->height());
    }

    // No session, no period of the automatic advance (a tick pending on the end screen finds
    // nothing to do, and Reset ends it).
    if (v.idle)
        Timer->stop();
    // The question leaves the screen (Stop, Reset, the end screen): nothing plays, the boxes empty
    // and the default picture back in the media panel.
    if (std::exchange(m_questionShown, v.question.shown) && !v.question.shown) {
        sounds.stop();
        MemoQuestion->clearLines();
        MemoAnswer->clearLines();
        media->showDefaultPicture();
    }
    // Taken before it is drawn: drawing it (its speaker) changes the study, which renders again.
    if (std::exchange(m_questionSerial, v.question.showing.serial) != v.question.showing.serial &&
        v.question.shown)
        showQuestion(v.question);

    if (v.focus.serial != m_focusSerial) {
        m_focusSerial = v.focus.serial;
        focusTarget(v.focus.target);
    }
}

void TForm1::focusTarget(FocusTarget target) {
    switch (target) {
    case FocusTarget::None:
        return;
    case FocusTarget::Session:
        focusSessionControl();
        return;
    case FocusTarget::StartStop:
        focusControl(BtnStartStop);
        return;
    case FocusTarget::Subject:
        focusControl(CbxSubject);
        return;
    case FocusTarget::Topic:
        focusControl(CbxTopic);
        return;
    case FocusTarget::Edit:
        focusControl(BtnEdit);
        return;
    }
}

void TForm1::focusSessionControl() {
    switch (study.session().run()) {
    case RunState::Idle:
        focusControl(BtnStartStop->isEnabled() ? static_cast<QWidget*>(BtnStartStop)
                                               : static_cast<QWidget*>(CbxSubject));
        return;
    case RunState::Running:
    case RunState::Ended:
        break;
    }
    if (study.session().isLearning())
        focusControl(study.session().nextBack().next ? BtnNext : BtnPrevious);
    else if (study.session().endScreenShown())
        focusControl(BtnStartStop);
    else
        focusControl(study.session().answerShown() ? static_cast<QWidget*>(MemoAnswer)
                                                   : static_cast<QWidget*>(PnlAnswer));
}
