// What the main window shows of the study, computed in one pure function: the controls' states
// (screenFor), the lists and choices, the captions, the score and where the focus goes. The main
// window renders it in one place whenever the study changes.
#pragma once

#include "session/arrangement.h"
#include "session/screen_state.h"
#include "session/study.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

namespace kovima {

struct ListView {
    QStringList items;
    int current = -1;
    QColor back;
    bool operator==(const ListView&) const = default;
};

// The question on show: its texts as the boxes show them (no sound marks), the fonts its font line
// chooses, its media line and its sounds.
struct QuestionView {
    bool shown = false; // a question is on show (a session runs, no end screen)
    QuestionShowing showing;
    QStringList question, answer;
    FontChoice fonts;
    QString media;
    QStringList questionSounds, answerSounds;
};

struct StudyView {
    // No session: Start waits (not the end screen, which waits for Reset).
    bool idle = true;
    QuestionView question;
    Screen screen;
    ListView subjects, topics, modes, sequences;
    bool optionTicked = false;
    bool swopTicked = false;
    QString topicCaption;
    QString number;
    QColor numberColour;
    // The four figures and the gauge; the bar's colour once something was marked.
    QString correct, incorrect, attempted, percentage;
    int gauge = 0;
    std::optional<QColor> bar;
    ClockPlace clock;
    QString clockCaption;
    // The interval of the last arming, taken when it is armed (the timer keeps it till the next).
    int clockMilliseconds = 0;
    unsigned clockArmings = 0;
    // The idle panels' text colour while the window cannot go on (otherwise the look's).
    std::optional<QColor> haltedPanelText;
    // The sound problem line's caption and its tooltip (the problem in full).
    QString soundProblem, soundProblemTip;
    // What a click on the question box, the answer box and the idle question panel does.
    QString questionTip, answerTip, questionPanelTip;
    // The marking buttons stand at the left while shown.
    bool markingAtLeft = false;
    FocusRequest focus;
};

StudyView view(const Study& study);

// The due entry of the subject list as shown: "DUE FOR REVIEW (25)".
QString dueEntry(qint64 dueToday);

} // namespace kovima
