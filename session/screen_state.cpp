// The main window's controls as a function of the session, the catalogue's verdict and the window.
#include "session/screen_state.h"

#include "appearance/colour_table.h"

namespace kovima {

SessionView viewOf(const StudySession& session) {
    return {session.mode(),        session.order(),       session.run(),
            session.answerShown(), session.autoAdvance(), session.nextBack()};
}

Screen screenFor(const SessionView& s, const ScreenFacts& facts) {
    const bool learning = s.mode == Mode::Learning;
    const bool practice = s.mode == Mode::Practice;
    const bool random = s.order == Order::Random;
    const bool idle = s.run == RunState::Idle;
    const bool endScreen = endScreenShown(s.run, learning);
    const bool halted = facts.halt != Halt::None;
    const CatalogueVerdict verdict = facts.catalogue;
    const bool ready = verdict == CatalogueVerdict::Ready && !halted;
    // The choices are made between sessions only.
    const bool choosing = idle && !halted;
    // The search window holds the window's own buttons still while it is open.
    const bool free = !facts.searchOpen && !halted;

    Screen sc;
    sc.panelLabels.enabled = choosing;
    sc.refresh.enabled = choosing;
    sc.subjectList.enabled = choosing && verdict != CatalogueVerdict::NoSubjects;
    sc.topicList.enabled = choosing && verdict != CatalogueVerdict::NoSubjects &&
                           verdict != CatalogueVerdict::NoTopics;
    sc.modeList.enabled = choosing && ready;
    sc.sequenceList.enabled = choosing && ready && !practice && !facts.sequenceLocked;
    // "Once only" has a meaning in a Random Learning sequence, Eliminator in Practice.
    sc.optionBox.enabled = choosing && ready && (practice || (learning && random));
    sc.optionCaption = learning ? QStringLiteral(" Display each question once only")
                                : QStringLiteral(" Eliminator");

    sc.clock.enabled = choosing && ready && !facts.clockLocked;
    sc.clockFrame = s.autoAdvance && ready ? colours::Lime : buttonFace();

    sc.statistics.visible = !learning;
    sc.statistics.enabled = !learning && !idle && !halted;
    sc.gauge.visible = sc.statistics.visible;
    sc.gauge.enabled = sc.statistics.enabled || (!learning && idle && facts.modeChosen && !halted);
    sc.gaugeBack = !learning && !idle ? QColor(Qt::white) : buttonFace();

    // The search is for Learning without automatic advance, once the session has begun.
    sc.search.visible = learning;
    sc.search.enabled = learning && !idle && !s.autoAdvance && free;

    sc.startStop.enabled = ready && free;
    const RunCaptions captions = runCaptions(s.run, learning);
    sc.startStopCaption = captions.startStop;
    sc.nextCaption = captions.next;

    sc.browser.enabled = free;
    sc.about.enabled = free;
    sc.close.enabled = free;
    sc.setup.enabled = choosing;
    sc.edit.enabled = choosing;
    sc.swop.enabled = choosing && facts.topicUsable;

    // Next and Back move a Learning session; Back only in a Regular sequence, where Next shares
    // its height with it.
    sc.next.visible = learning;
    sc.next.enabled = s.nextBack.next && !facts.searchOpen;
    sc.back.visible = learning && !random;
    sc.back.enabled = s.nextBack.back && !facts.searchOpen;
    sc.nextHeight = learning && random ? NextHeightAlone : NextHeightPaired;
    // Practice and Test mark an answer once it is shown.
    sc.correct.visible = !learning;
    sc.correct.enabled = s.answerShown;
    sc.incorrect = sc.correct;
    // Sounds never stop a session: the speaker and the problem line show only while there is
    // something to play or to tell.
    sc.speaker = {true, facts.questionSounds};
    sc.soundProblem = {true, facts.soundProblem};

    // The text boxes show the question on show; the panels rest and carry the end screen.
    const bool onQuestion = !idle && !endScreen;
    sc.questionBox.visible = onQuestion;
    sc.questionPanel.visible = !onQuestion;
    sc.answerBox.visible = onQuestion && (learning || s.answerShown);
    sc.answerPanel.visible = !sc.answerBox.visible;
    for (Shown* area : {&sc.questionBox, &sc.questionPanel, &sc.answerBox, &sc.answerPanel})
        area->enabled = true;
    if ((endScreen || idle) && facts.doneForToday) {
        sc.questionPanelText = QStringLiteral("Done for today");
        sc.answerPanelText = *facts.doneForToday;
    } else if (endScreen) {
        sc.questionPanelText = s.mode == Mode::Test ? QStringLiteral("End of Test")
                                                    : QStringLiteral("End of Practice");
        sc.answerPanelText = QStringLiteral("Thank You!");
    } else {
        sc.questionPanelText = QStringLiteral("KOVIMA");
        sc.answerPanelText =
            !learning && !idle ? QStringLiteral("SHOW ANSWER") : RestingAnswerCaption;
    }
    return sc;
}

CatalogueVerdict catalogueVerdictAfter(CatalogueVerdict previous, const ProblemVerdict& report) {
    CatalogueVerdict verdict = previous;
    for (ProblemRow row : report.rows) {
        switch (row) {
        case ProblemRow::NoSubjects:
            verdict = CatalogueVerdict::NoSubjects;
            break;
        case ProblemRow::NoTopics:
            verdict = CatalogueVerdict::NoTopics;
            break;
        case ProblemRow::TooFewQuestions:
            verdict = CatalogueVerdict::TooFewQuestions;
            break;
        case ProblemRow::CorruptTopic:
            verdict = CatalogueVerdict::CorruptTopic;
            break;
        case ProblemRow::DefaultPictureMissing:
        case ProblemRow::MediaFiles:
        case ProblemRow::EditorMissing:
            break;
        }
    }
    return verdict;
}

} // namespace kovima
