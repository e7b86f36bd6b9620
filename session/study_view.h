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

struct StudyView {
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
    int clockMilliseconds = 0;
    // The idle panels' text colour while the window cannot go on (otherwise the look's).
    std::optional<QColor> haltedPanelText;
    // The marking buttons stand at the left while shown.
    bool markingAtLeft = false;
    FocusRequest focus;
};

StudyView view(const Study& study);

} // namespace kovima
