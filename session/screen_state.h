// What each control of the main window shows, computed in one pure function from where the session
// stands, what the catalogue last decided about the chosen topic and the few facts only the window
// knows. The main window applies it in one place after every change.
#pragma once

#include "session/arrangement.h"
#include "session/problem_verdict.h"
#include "session/session_rules.h"
#include "session/study_session.h"

#include <QColor>
#include <QString>
#include <optional>

namespace kovima {

// What the catalogue last reported about the chosen topic: Ready, or the problem that keeps a
// session from starting (it stands until a usable topic is chosen or Refresh finds one).
enum class CatalogueVerdict { Ready, NoSubjects, NoTopics, TooFewQuestions, CorruptTopic };

// The window cannot go on: the working folder is not writable, or the default picture is missing.
enum class Halt { None, DiskNotWritable, DefaultPictureMissing };

// The facts the session does not hold.
struct ScreenFacts {
    CatalogueVerdict catalogue = CatalogueVerdict::Ready;
    // A topic that could not be studied was reported: the sequence list and the clock stay locked
    // past the choice of a good one, until a new mode or sequence, a Refresh that finds a usable
    // topic or the stop of a session (a good subject unlocks the sequence list alone).
    bool sequenceLocked = false;
    bool clockLocked = false;
    // The last check found the chosen topic usable: Swop Q & A may be ticked for it.
    bool topicUsable = false;
    Halt halt = Halt::None;
    // The search window is open over the main window.
    bool searchOpen = false;
    // A mode was chosen since the last session ended: the gauge is drawn lit, the figures greyed.
    bool modeChosen = false;
    // The question on show has sounds to play again.
    bool questionSounds = false;
    // A sound problem is being told (for a few seconds).
    bool soundProblem = false;
    // The day's reviews are done: what comes next ("12 due tomorrow"), shown on the end screen and
    // while DUE FOR REVIEW stays chosen with nothing to start.
    std::optional<QString> doneForToday;
};

// The part of the session the screen depends on.
struct SessionView {
    Mode mode = Mode::Learning;
    Order order = Order::Regular;
    RunState run = RunState::Idle;
    bool answerShown = false;
    bool autoAdvance = false;
    NextBack nextBack;
};
SessionView viewOf(const StudySession& session);

struct Shown {
    bool enabled = false;
    bool visible = true;
    bool operator==(const Shown&) const = default;
};

// One entry per control (or group of controls that always go together).
struct Screen {
    // The options panel: its labels, Refresh and the four lists, the option box.
    Shown panelLabels; // Label6, LblTopic, Label3, Label4
    Shown refresh, subjectList, topicList, modeList, sequenceList, optionBox;
    QString optionCaption;
    // The automatic advance button and the colour of its frame.
    Shown clock;
    QColor clockFrame;
    // The figures and the scale marks; the gauge and its background.
    Shown statistics, gauge;
    QColor gaugeBack;
    Shown search, startStop, browser, setup, swop, about, next, back, correct, incorrect, edit,
        close;
    QString startStopCaption, nextCaption;
    int nextHeight = 0;
    // The question and answer areas: a panel at rest and on the end screen, a text box otherwise.
    Shown questionPanel, questionBox, answerPanel, answerBox;
    QString questionPanelText, answerPanelText;
    // The speaker in the picture's corner and the line that tells a sound problem.
    Shown speaker, soundProblem;
};

Screen screenFor(const SessionView& session, const ScreenFacts& facts);

// The verdict a problem report leaves: its row that keeps a session from starting, or the previous
// verdict when it has none (a media or editor report changes nothing of the catalogue).
CatalogueVerdict catalogueVerdictAfter(CatalogueVerdict previous, const ProblemVerdict& report);

} // namespace kovima
