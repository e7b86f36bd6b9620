// Starting, stopping and resetting sessions; mode and sequence changes.
#include "app/gui/main_window.h"
#include "app/gui/problem_report.h"
#include "app/io_error.h"
#include "app/paths.h"
#include "app/seams.h"
#include "appearance/colour_table.h"

#include <QListWidget>

using namespace kovima;

namespace {

const QColor& Grey = colours::Gray;

constexpr int MarkingButtonsLeft = 476;

// Steps back to the idle window after Stop or Reset.
void stopSession(TForm1& f) {
    f.showRunState();
    f.Timer->stop();
    f.StopSounds();
    f.BtnClock->setEnabled(true);
    if (!f.isLearning()) {
        // The statistics stay in view, greyed, at 0.
        f.Gauge1->setBackColour(buttonFace());
        f.ShowStatistics();
        f.DisableStatistics();
    } else {
        f.BtnSearch->setEnabled(false);
        f.HideStatistics();
    }
    f.updateNextBack();
    f.BtnSetup->setEnabled(true);
    f.ChkSwopQA->setEnabled(true);
    f.study.setSwop(false);
    f.showChoices();
    f.BtnEdit->setEnabled(true);

    f.MemoQuestion->clearLines();
    f.MemoAnswer->clearLines();
    f.PnlPicture->setText(QString());

    f.showRestingNumber();

    f.bringDisplayToRest();
    f.PnlQuestion->setText(QStringLiteral("KOVIMA"));

    f.BmbCorrect->setEnabled(false);
    f.BmbIncorrect->setEnabled(false);
    f.ShowDefaultPicture();

    for (QWidget* w :
         std::initializer_list<QWidget*>{f.Label3, f.Label4, f.Label6, f.LblTopic, f.CbxSubject,
                                         f.CbxTopic, f.CbxMode, f.BtnRefresh})
        w->setEnabled(true);
    f.CbxSequence->setEnabled(!f.isPractice());
    f.CheckBox1->setEnabled(f.isPractice() || (f.isLearning() && f.isRandom()));
    // The session's controls were disabled or hidden under the focus (Next at the end of a
    // Learning session, a marking button or the answer by Alt+S); the focus goes to Start rather
    // than on down the Tab order to Close.
    f.focusSessionControl();
}

// A topic that loaded no question cannot be studied: back to idle and report it.
void refuseEmptyTopic(TForm1& f) {
    stopSession(f);
    ProblemFlags& p = f.state.problems;
    p.NothingToStudy = true;
    p.TopicUnusable = true;
    f.ShowProblemReport();
}

// A topic file that turned out no regular file or too large when loaded: back to idle, and
// reported as the check reports a corrupt topic.
void refuseCorruptTopic(TForm1& f) {
    stopSession(f);
    f.LblTopic->setCaption(QStringLiteral("TOPIC"));
    f.ChkSwopQA->setEnabled(false);
    f.ShowProblemReport();
}

void startSession(TForm1& f) {
    KovimaState& st = f.state;
    LoadedTopic& topic = f.study.topic();
    if (f.isLearning() && !f.study.autoAdvance()) {
        std::fill(topic.SearchQuestionText.begin(), topic.SearchQuestionText.end(), QString());
        std::fill(topic.SearchAnswerText.begin(), topic.SearchAnswerText.end(), QString());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{
             f.Label3, f.Label4, f.Label6, f.LblTopic, f.CbxSubject, f.CbxTopic, f.CbxMode,
             f.CbxSequence, f.CheckBox1, f.BtnRefresh, f.BtnSetup, f.BtnEdit, f.ChkSwopQA})
        w->setEnabled(false);

    st.problems.MediaFilesOk = true;
    f.Form10->ListBox->clear();
    bool loaded = false;
    try {
        loaded = f.LoadTopic();
    } catch (const IoError&) {
        // The error box reports it; the window goes back to idle rather than stay half-started.
        stopSession(f);
        throw;
    }
    if (!loaded) {
        refuseCorruptTopic(f);
        return;
    }
    if (!f.study.start(f.CbxSubject->currentText(), f.CbxTopic->currentText(), seams::now())) {
        refuseEmptyTopic(f);
        return;
    }
    f.showRunState();
    if (!st.problems.MediaFilesOk) {
        f.Timer->stop();
        f.ShowProblemReport();
    }

    f.PnlQuestion->hide();
    f.MemoQuestion->show();
    f.BtnClock->setEnabled(false);
    f.ResumeAutoAdvance();
    f.updateNextBack();

    if (f.isLearning()) {
        f.PnlAnswer->hide();
        f.MemoAnswer->show();
        f.focusSessionControl();
        f.BtnSearch->setEnabled(!f.study.autoAdvance());
        f.HideStatistics();
    } else {
        f.MemoAnswer->hide();
        f.PnlAnswer->show();
        f.PnlAnswer->setEnabled(true);
        f.PnlAnswer->setText(QStringLiteral("SHOW ANSWER"));
        f.Gauge1->setBackColour(Qt::white);
        f.focusSessionControl();
        f.ShowStatistics();
        f.EnableStatistics();
        f.BtnSearch->hide();
    }

    // The media panel is always redrawn at the start, whatever the last session left.
    f.ShowQuestionTexts();
    f.FontDecodeAndDisplay();
    f.DisplayMediaFileIfApplicable();
    f.ShowQuestionNumber();
    f.PrefetchNeighbourPictures();
    f.FinishTopicLoad();
    f.sounds.newSession();
    f.CueQuestionSounds();
}

} // namespace

void TForm1::BtnStartStopClick() {
    // Only a vanished topic re-reads the library; an entry that is there but no file is left to
    // the load, which reports it as corrupt.
    if (!dueSubjectChosen() && !paths::exists(topicPath())) {
        BtnRefreshClick();
        return;
    }
    // Stop and Reset end the session (a Practice or Test with marks is written down); Start
    // begins from the same cleared state.
    const bool idle = study.run() == RunState::Idle;
    study.stop(seams::now());
    showScore();
    if (idle) {
        startSession(*this);
    } else {
        stopSession(*this);
        RefreshDueSubject();
    }
    writeEndedSessions();
}

void TForm1::CbxModeChange() {
    study.setMode(modeFromName(CbxMode->currentText()).value_or(Mode::Learning));
    focusSessionControl();
    updateNextBack();
    MemoQuestion->clearLines();
    MemoAnswer->clearLines();
    bringDisplayToRest();
    DisarmAutoAdvance();
    BtnClock->setEnabled(true);
    ResetStatistics();

    const bool learning = isLearning();
    if (learning) {
        HideStatistics();
    } else {
        ShowStatistics();
        Gauge1->setEnabled(true);
        Gauge1->setBackColour(buttonFace());
    }
    BtnSearch->setVisible(learning);
    BtnSearch->setEnabled(false);
    BmbCorrect->setVisible(!learning);
    BmbIncorrect->setVisible(!learning);
    if (!learning) {
        BtnNext->hide();
        BtnPrevious->hide();
        for (QPushButton* b : {BmbCorrect, BmbIncorrect}) {
            b->move(MarkingButtonsLeft, b->y());
            b->setText(QString());
        }
    }

    if (learning) {
        CheckBox1->setText(QStringLiteral(" Display each question once only"));
        CbxSequence->setEnabled(true);
        ApplySequenceRule();
        placeClock(LearningClock, unarmedClockCaption(false));
    } else if (isPractice()) {
        CheckBox1->setText(QStringLiteral(" Eliminator"));
        CheckBox1->setEnabled(true);
        chooseOrder(Order::Random);
        CbxSequence->setEnabled(false);
        placeClock(PracticeClock, unarmedClockCaption(true));
    } else {
        CheckBox1->setText(QStringLiteral(" Eliminator"));
        chooseOption(false);
        CheckBox1->setEnabled(false);
        CbxSequence->setEnabled(true);
        placeClock(TestClock, unarmedClockCaption(false));
    }
}

void TForm1::CbxSequenceChange() {
    study.setOrder(orderFromName(CbxSequence->currentText()).value_or(Order::Regular));
    focusSessionControl();
    bringDisplayToRest();
    ResetStatistics();
    DisarmAutoAdvance();
    BtnClock->setEnabled(true);
    if (isLearning()) {
        chooseOption(false);
        ApplySequenceRule();
    }
}

void TForm1::CheckBox1Click() {
    study.setOptionTicked(CheckBox1->isChecked());
    focusControl(BtnStartStop);
}

void TForm1::ApplySequenceRule() {
    const bool random = isRandom();
    CheckBox1->setEnabled(random);
    if (!random)
        chooseOption(false);
    BtnPrevious->setVisible(!random);
    BtnNext->show();
    BtnNext->resize(BtnNext->width(), random ? NextHeightAlone : NextHeightPaired);
}

void TForm1::showRunState() {
    const RunCaptions captions = runCaptions(study.run(), isLearning());
    BtnStartStop->setText(captions.startStop);
    BtnNext->setText(captions.next);
}

void TForm1::updateNextBack() {
    const NextBack enabled = nextBack();
    BtnNext->setEnabled(enabled.next);
    BtnPrevious->setEnabled(enabled.back);
}

void TForm1::showChoices() {
    CbxMode->selectText(modeName(study.mode()));
    CbxSequence->selectText(orderName(study.order()));
    CheckBox1->setChecked(study.optionTicked());
    ChkSwopQA->setChecked(study.swop());
}

void TForm1::chooseMode(Mode mode) {
    study.setMode(mode);
    showChoices();
}

void TForm1::chooseOrder(Order order) {
    study.setOrder(order);
    showChoices();
}

void TForm1::chooseOption(bool ticked) {
    study.setOptionTicked(ticked);
    showChoices();
}

void TForm1::bringDisplayToRest() {
    MemoQuestion->hide();
    MemoAnswer->hide();
    PnlQuestion->show();
    PnlAnswer->setText(RestingAnswerCaption);
    PnlAnswer->show();
}

void TForm1::showRestingNumber() {
    setTextColour(PnlNumber, Grey);
    PnlNumber->setText(restingNumberCaption(study.topic().TotalQuestions));
}

void TForm1::placeClock(const ClockPlace& place, const QString& caption) {
    PnlTimer->setGeometry(place.frame);
    BtnClock->setGeometry(place.button);
    BtnClock->setText(caption);
}
