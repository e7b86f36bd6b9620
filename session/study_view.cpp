// The main window's view of the study.
#include "session/study_view.h"

#include "appearance/colour_table.h"
#include "presentation/sound_cue.h"
#include "presentation/sound_marks.h"
#include "session/sequencing.h"

namespace kovima {

namespace {

// A halt wins over everything else: the items and the mark are dropped, the list is empty on red
// and -1 selects nothing. Otherwise the mark alone decides between yellow and white.
ListView listOf(QStringList items, int current, bool halted, bool marked) {
    if (halted)
        return {{}, -1, colours::Red};
    return {std::move(items), current, marked ? colours::Yellow : QColor(Qt::white)};
}

// Learning leaves the switch by its break, so the return after the switch serves it as well as any
// value outside the three. Every path therefore returns a place.
const ClockPlace& clockPlaceOf(Mode mode) {
    switch (mode) {
    case Mode::Practice:
        return PracticeClock;
    case Mode::Test:
        return TestClock;
    case Mode::Learning:
        break;
    }
    return LearningClock;
}

// The marks go before the split, so that they reach no line. Empty parts are kept because a blank
// line in the text is part of its layout: two separators in a row leave one empty line in the box.
QStringList linesOf(const QString& joined) {
    // Sound marks are heard, not read.
    return withoutSoundMarks(joined).split(LineSeparator, Qt::KeepEmptyParts);
}

QuestionView questionOf(const Study& study) {
    const StudySession& session = study.session();
    QuestionView q;
    q.showing = study.showing();
    q.shown = session.run() != RunState::Idle && !session.endScreenShown();
    // The current row is read only past this point. While idle or on the end screen the texts,
    // fonts and sounds stay empty, and only the showing is filled in.
    if (!q.shown)
        return q;
    const QuestionRow& row = session.current();
    q.question = linesOf(row.question);
    q.answer = linesOf(row.answer);
    q.fonts = chooseFonts(row.font, session.swop(), study.fontSettings());
    q.media = row.media;
    // The sounds come from the raw texts of the row, because the lines made above have already
    // lost their marks. The question may also take sounds from its media line; the answer has only
    // its text.
    q.questionSounds = questionSoundsOf(row.question, row.media);
    q.answerSounds = answerSoundsOf(row.answer);
    return q;
}

QString nextTip(const StudySession& s) {
    return s.nextEnds() ? QStringLiteral("Click = End") : QStringLiteral("Click = Next");
}

// Sets only the tips that apply and relies on v arriving with empty ones, so a box without a tip
// is simply left alone.
void tipsOf(const StudySession& s, StudyView& v) {
    const bool learning = s.isLearning();
    const NextBack moves = s.nextBack();
    if (learning) {
        if (moves.next)
            v.questionTip = nextTip(s);
    } else if (!s.answerShown()) {
        v.questionTip = QStringLiteral("Click = Correct");
    }
    // In regular order the answer box goes back, and has no tip when there is nothing to go back
    // to. In random order it gets the same Next or End text as the question box.
    if (learning && !s.isRandom()) {
        if (moves.back)
            v.answerTip = QStringLiteral("Click = Back");
    } else if (learning) {
        v.answerTip = nextTip(s);
    }
    v.questionPanelTip = s.endScreenShown() ? QString() : QStringLiteral("Click for quotation");
}

} // namespace

QString dueEntry(qint64 dueToday) {
    return QStringLiteral("%1 (%2)").arg(DueSubjectName).arg(dueToday);
}

// Starts from the defaults of StudyView and fills them section by section. The study is const
// here, so whatever must change has to change before this is called.
StudyView view(const Study& study) {
    const StudySession& session = study.session();
    const ScreenFacts& facts = study.facts();
    const Catalogue& catalogue = study.catalogue();
    StudyView v;
    v.idle = session.run() == RunState::Idle;
    v.question = questionOf(study);
    v.screen = screenFor(viewOf(session), facts);
    const bool halted = facts.halt != Halt::None;

    // Works on its own list, so the count appears only in what is shown and the catalogue keeps
    // the plain name. Writing to entry 0 relies on the due entry standing first whenever
    // dueListed() is true.
    QStringList subjects = catalogue.subjects();
    // The due entry says how many cards are due today.
    if (catalogue.dueListed() && study.reviews().dueToday() > 0)
        subjects[0] = dueEntry(study.reviews().dueToday());
    v.subjects = listOf(subjects, catalogue.subjectIndex(), halted, study.subjectListMarked());
    v.topics = listOf(catalogue.topics(), catalogue.topicIndex(), halted, study.topicListMarked());
    // The disk problem leaves the lists as they were made: empty.
    const bool listed = facts.halt == Halt::None;
    // The names must stand in the order of the Mode values, because the value itself becomes the
    // index a few lines down.
    v.modes = listOf(listed ? QStringList{modeName(Mode::Learning), modeName(Mode::Practice),
                                          modeName(Mode::Test)}
                            : QStringList(),
                     0, halted, false);
    // Replaces the 0 handed to listOf. A halted list is empty, so it needs -1 here again.
    v.modes.current = listed ? int(session.mode()) : -1;
    v.sequences = listOf(listed ? QStringList{orderName(Order::Regular), orderName(Order::Random)}
                                : QStringList(),
                         0, halted, false);
    // The same rule as for the modes: the value of the order is its index in the list above.
    v.sequences.current = listed ? int(session.order()) : -1;
    v.optionTicked = session.optionTicked();
    v.swopTicked = session.swop();

    switch (facts.halt) {
    case Halt::DiskNotWritable:
        v.topicCaption = QStringLiteral("Topic");
        v.haltedPanelText = colours::Silver;
        break;
    case Halt::DefaultPictureMissing:
        v.topicCaption = QStringLiteral("TOPIC");
        v.haltedPanelText = colours::Gray;
        break;
    case Halt::None:
        v.topicCaption = study.topicCaption();
        break;
    }

    // The same condition as in questionOf; session.current() is read only when it holds.
    const bool onQuestion = session.run() != RunState::Idle && !session.endScreenShown();
    if (onQuestion) {
        // A due topic's records keep their own topics' labels: its position is counted in it.
        const std::uint16_t due = study.duePosition();
        // Position 0 means that no due topic is being studied, so the record's own label is used.
        // At due position 7 the caption counts from "7", whatever label the record carries.
        v.number = numberCaption(due ? QString::number(due) : session.current().label,
                                 session.topic().NumberOfQuestions);
        v.numberColour = Qt::black;
    } else {
        // The total is optional: without one the caption shows blanks in place of both numbers.
        const auto total = study.restingTotal();
        v.number = total ? restingNumberCaption(*total) : QStringLiteral("__  of  __");
        v.numberColour = colours::Gray;
    }

    const StudySession::Score& score = session.score();
    v.correct = QString::number(score.correct);
    v.incorrect = QString::number(score.incorrect);
    v.attempted = QString::number(score.attempted);
    v.gauge = score.percentage();
    v.percentage = QString::number(v.gauge) + QStringLiteral(" %");
    // With nothing attempted the bar has no colour, so an untouched score does not look like a
    // result of 0 percent.
    if (score.attempted > 0)
        v.bar = barColourFor(v.gauge);

    const bool practice = session.isPractice();
    v.clock = clockPlaceOf(session.mode());
    // The interval's value is used as an index, so IntervalChoices must keep the order of those
    // values.
    v.clockMilliseconds = IntervalChoices[std::size_t(study.clockInterval())].milliseconds;
    v.clockArmings = study.clockArmings();
    // The order of the tests is the precedence: an armed clock shows its interval even while the
    // first caption would still apply, and the unarmed caption comes last.
    if (session.autoAdvance())
        v.clockCaption = armedClockCaption(study.clockInterval(), practice);
    else if (study.firstClockCaption())
        v.clockCaption = FirstClockCaption;
    else
        v.clockCaption = unarmedClockCaption(practice);

    tipsOf(session, v);
    // The caption is padded with a space at each end, while the tooltip has the bare text: "no
    // device" becomes " Sound: no device ". Without a problem both stay empty.
    if (!study.soundProblem().isEmpty()) {
        v.soundProblem = QStringLiteral(" Sound: ") + study.soundProblem() + QLatin1Char(' ');
        v.soundProblemTip = study.soundProblem();
    }
    v.markingAtLeft = !session.isLearning();
    v.focus = study.focusRequest();
    return v;
}

} // namespace kovima
