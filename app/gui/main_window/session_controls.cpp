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
    f.facts.modeChosen = false;
    f.facts.sequenceLocked = f.facts.clockLocked = false;
    f.Timer->stop();
    f.StopSounds();
    f.study.session().setSwop(false);
    f.showChoices();

    f.MemoQuestion->clearLines();
    f.MemoAnswer->clearLines();
    f.PnlPicture->setText(QString());
    f.showRestingNumber();
    f.draw();
    f.ShowDefaultPicture();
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
    f.facts.topicUsable = false;
    stopSession(f);
    f.LblTopic->setCaption(QStringLiteral("TOPIC"));
    f.ShowProblemReport();
}

void startSession(TForm1& f) {
    KovimaState& st = f.state;
    LoadedTopic& topic = f.study.session().topic();
    if (f.isLearning() && !f.study.session().autoAdvance()) {
        std::fill(topic.SearchQuestionText.begin(), topic.SearchQuestionText.end(), QString());
        std::fill(topic.SearchAnswerText.begin(), topic.SearchAnswerText.end(), QString());
    }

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
    if (!f.study.start(seams::now())) {
        refuseEmptyTopic(f);
        return;
    }

    // The media panel is always redrawn at the start, whatever the last session left.
    f.ShowQuestionTexts();
    f.FontDecodeAndDisplay();
    f.DisplayMediaFileIfApplicable();
    f.ShowQuestionNumber();
    f.PrefetchNeighbourPictures();
    f.FinishTopicLoad();
    f.draw();
    f.focusSessionControl();
    // The media files that failed are reported over the first question, the advance held meanwhile.
    if (!st.problems.MediaFilesOk)
        f.ShowProblemReport();
    f.ResumeAutoAdvance();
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
    const bool idle = study.session().run() == RunState::Idle;
    study.stop(seams::now());
    showScore();
    if (idle) {
        startSession(*this);
    } else {
        stopSession(*this);
        RefreshDueSubject();
        draw();
    }
}

void TForm1::CbxModeChange() {
    study.session().setMode(modeFromName(CbxMode->currentText()).value_or(Mode::Learning));
    facts.modeChosen = true;
    facts.sequenceLocked = facts.clockLocked = false;
    MemoQuestion->clearLines();
    MemoAnswer->clearLines();
    DisarmAutoAdvance();
    ResetStatistics();

    if (isLearning()) {
        // "Once only" stands ticked only in a Random sequence.
        if (!isRandom())
            chooseOption(false);
        placeClock(LearningClock, unarmedClockCaption(false));
    } else {
        for (QPushButton* b : {BmbCorrect, BmbIncorrect}) {
            b->move(MarkingButtonsLeft, b->y());
            b->setText(QString());
        }
        if (isPractice()) {
            chooseOrder(Order::Random);
            placeClock(PracticeClock, unarmedClockCaption(true));
        } else {
            chooseOption(false);
            placeClock(TestClock, unarmedClockCaption(false));
        }
    }
    draw();
    focusSessionControl();
}

void TForm1::CbxSequenceChange() {
    study.session().setOrder(orderFromName(CbxSequence->currentText()).value_or(Order::Regular));
    facts.sequenceLocked = facts.clockLocked = false;
    ResetStatistics();
    DisarmAutoAdvance();
    if (isLearning())
        chooseOption(false);
    draw();
    focusSessionControl();
}

void TForm1::CheckBox1Click() {
    study.session().setOptionTicked(CheckBox1->isChecked());
    focusControl(BtnStartStop);
}

void TForm1::showChoices() {
    CbxMode->selectText(modeName(study.session().mode()));
    CbxSequence->selectText(orderName(study.session().order()));
    CheckBox1->setChecked(study.session().optionTicked());
    ChkSwopQA->setChecked(study.session().swop());
}

void TForm1::chooseMode(Mode mode) {
    study.session().setMode(mode);
    showChoices();
}

void TForm1::chooseOrder(Order order) {
    study.session().setOrder(order);
    showChoices();
}

void TForm1::chooseOption(bool ticked) {
    study.session().setOptionTicked(ticked);
    showChoices();
}

void TForm1::showRestingNumber() {
    setTextColour(PnlNumber, Grey);
    PnlNumber->setText(restingNumberCaption(study.session().topic().TotalQuestions));
}

void TForm1::placeClock(const ClockPlace& place, const QString& caption) {
    PnlTimer->setGeometry(place.frame);
    BtnClock->setGeometry(place.button);
    BtnClock->setText(caption);
}
