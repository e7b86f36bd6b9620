// What the main window's controls show for each state of the session, verdict of the catalogue and
// fact of the window.
#include "session/screen_state.h"

#include "appearance/colour_table.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace kovima;

namespace {

// The controls by their objectName ("Labels" for the four labels of the options panel,
// "Statistics" for the figures and the scale marks).
std::vector<std::pair<QString, Shown>> controls(const Screen& s) {
    // The order here fixes the order of names in the strings built below, so the expected lists in
    // the tables must follow it. Moving an entry breaks the rows that name it next to a control it
    // has passed, even if the screen itself is unchanged.
    return {{"Labels", s.panelLabels},
            {"BtnRefresh", s.refresh},
            {"CbxSubject", s.subjectList},
            {"CbxTopic", s.topicList},
            {"CbxMode", s.modeList},
            {"CbxSequence", s.sequenceList},
            {"CheckBox1", s.optionBox},
            {"BtnClock", s.clock},
            {"Statistics", s.statistics},
            {"Gauge1", s.gauge},
            {"BtnSearch", s.search},
            {"BtnStartStop", s.startStop},
            {"BtnBrowser", s.browser},
            {"BtnSetup", s.setup},
            {"ChkSwopQA", s.swop},
            {"BtnAbout", s.about},
            {"BtnNext", s.next},
            {"BtnPrevious", s.back},
            {"BmbCorrect", s.correct},
            {"BmbIncorrect", s.incorrect},
            {"BtnEdit", s.edit},
            {"BtnClose", s.close},
            {"PnlQuestion", s.questionPanel},
            {"MemoQuestion", s.questionBox},
            {"PnlAnswer", s.answerPanel},
            {"MemoAnswer", s.answerBox}};
}

// The question and answer areas take clicks whenever they are on screen; they are left out of the
// enabled lists.
const QStringList Areas = {"PnlQuestion", "MemoQuestion", "PnlAnswer", "MemoAnswer"};

// Collects the names in the order of `controls` and joins them with single spaces. It looks at the
// enabled flag alone, so a control that is greyed but visible appears neither here nor in the
// result of `hiddenNames`.
QString enabledNames(const Screen& s) {
    QStringList out;
    for (const auto& [name, shown] : controls(s)) {
        // The enabled flag of the four areas is dropped here, so the table checks their visibility
        // and nothing else about them.
        if (shown.enabled && !Areas.contains(name))
            out << name;
    }
    return out.join(' ');
}

// Unlike `enabledNames`, this keeps the question and answer areas, because which of panel and box
// is on screen tells the states apart. In Practice before the reveal MemoAnswer is listed as
// hidden, and after it PnlAnswer is.
QString hiddenNames(const Screen& s) {
    QStringList out;
    for (const auto& [name, shown] : controls(s)) {
        if (!shown.visible)
            out << name;
    }
    return out.join(' ');
}

// A session of 10 questions standing on `counter`.
SessionView view(Mode mode, Order order, RunState run, std::uint16_t counter = 1,
                 bool answerShown = false, bool autoAdvance = false) {
    // The values are positional and must match the member order of `SessionView`. `counter` is not
    // stored itself: it reaches the view through `nextBackFor`, with 10 as the total, so in
    // Learning Regular 1 stands for the first question, 5 for one in the middle and 10 for the
    // last.
    return {mode,        order,       run,
            answerShown, autoAdvance, nextBackFor(run, mode == Mode::Learning, order, counter, 10)};
}

// The base most cases start from. Facts other than `topicUsable` keep the defaults of
// `ScreenFacts`, so a case that needs one more fact copies this and changes that single field.
ScreenFacts ready() {
    ScreenFacts f;
    f.topicUsable = true;
    return f;
}

// `topicUsable` is false unless asked for, which greys the Swop box. With the Ready verdict that
// is the one difference between the row about an unusable topic and the first idle Learning row:
// ChkSwopQA is missing from its enabled list.
ScreenFacts verdict(CatalogueVerdict v, bool topicUsable = false) {
    ScreenFacts f;
    f.catalogue = v;
    f.topicUsable = topicUsable;
    return f;
}

// One row of the table: the inputs of `screenFor` and the two lists expected from it. A control
// named in neither list must be visible but greyed, so leaving a name out is itself an
// expectation.
struct Case {
    const char* what;
    SessionView session;
    ScreenFacts facts;
    const char* enabled; // every enabled control, in the order of `controls`
    const char* hidden;  // every hidden control
};

constexpr auto L = Mode::Learning;
constexpr auto P = Mode::Practice;
constexpr auto T = Mode::Test;
constexpr auto Reg = Order::Regular;
constexpr auto Rnd = Order::Random;
constexpr auto Idle = RunState::Idle;
constexpr auto Running = RunState::Running;
constexpr auto Ended = RunState::Ended;

// In the first row CheckBox1, BtnSearch, BtnNext and BtnPrevious are in neither list: they are on
// screen, greyed. PnlQuestion and PnlAnswer are missing from the hidden list, so the panels are
// showing while both memo boxes are not.
const Case Cases[] = {
    // Between sessions, the choices by mode and sequence.
    {"idle Learning Regular", view(L, Reg, Idle), ready(),
     "Labels BtnRefresh CbxSubject CbxTopic CbxMode CbxSequence BtnClock BtnStartStop BtnBrowser "
     "BtnSetup ChkSwopQA BtnAbout BtnEdit BtnClose",
     "Statistics Gauge1 BmbCorrect BmbIncorrect MemoQuestion MemoAnswer"},
    {"idle Learning Random: once only, Next alone", view(L, Rnd, Idle), ready(),
     "Labels BtnRefresh CbxSubject CbxTopic CbxMode CbxSequence CheckBox1 BtnClock BtnStartStop "
     "BtnBrowser BtnSetup ChkSwopQA BtnAbout BtnEdit BtnClose",
     "Statistics Gauge1 BtnPrevious BmbCorrect BmbIncorrect MemoQuestion MemoAnswer"},
    {"idle Practice: always Random, Eliminator", view(P, Rnd, Idle), ready(),
     "Labels BtnRefresh CbxSubject CbxTopic CbxMode CheckBox1 BtnClock BtnStartStop BtnBrowser "
     "BtnSetup ChkSwopQA BtnAbout BtnEdit BtnClose",
     "BtnSearch BtnNext BtnPrevious MemoQuestion MemoAnswer"},
    {"idle Practice just chosen: the gauge lit, the figures greyed", view(P, Rnd, Idle),
     [] {
         // The lambda is called on the spot, which lets a row change one fact inside the
         // initialiser.
         ScreenFacts f = ready();
         // Compared with the row before, this fact adds Gauge1 to the enabled list and changes
         // nothing else. Statistics stays greyed, so the gauge and the figures cannot share one
         // enabled rule.
         f.modeChosen = true;
         return f;
     }(),
     "Labels BtnRefresh CbxSubject CbxTopic CbxMode CheckBox1 BtnClock Gauge1 BtnStartStop "
     "BtnBrowser BtnSetup ChkSwopQA BtnAbout BtnEdit BtnClose",
     "BtnSearch BtnNext BtnPrevious MemoQuestion MemoAnswer"},
    {"idle Test: no option", view(T, Reg, Idle), ready(),
     "Labels BtnRefresh CbxSubject CbxTopic CbxMode CbxSequence BtnClock BtnStartStop BtnBrowser "
     "BtnSetup ChkSwopQA BtnAbout BtnEdit BtnClose",
     "BtnSearch BtnNext BtnPrevious MemoQuestion MemoAnswer"},
    {"idle, the chosen topic unusable for Swop", view(L, Reg, Idle),
     verdict(CatalogueVerdict::Ready),
     "Labels BtnRefresh CbxSubject CbxTopic CbxMode CbxSequence BtnClock BtnStartStop BtnBrowser "
     "BtnSetup BtnAbout BtnEdit BtnClose",
     "Statistics Gauge1 BmbCorrect BmbIncorrect MemoQuestion MemoAnswer"},

    // Learning under way: Next and Back by where it stands, the search without automatic advance.
    {"Learning Regular on the first question", view(L, Reg, Running, 1), ready(),
     "BtnSearch BtnStartStop BtnBrowser BtnAbout BtnNext BtnClose",
     "Statistics Gauge1 BmbCorrect BmbIncorrect PnlQuestion PnlAnswer"},
    {"Learning Regular in the middle", view(L, Reg, Running, 5), ready(),
     "BtnSearch BtnStartStop BtnBrowser BtnAbout BtnNext BtnPrevious BtnClose",
     "Statistics Gauge1 BmbCorrect BmbIncorrect PnlQuestion PnlAnswer"},
    {"Learning Regular on the last question", view(L, Reg, Running, 10), ready(),
     "BtnSearch BtnStartStop BtnBrowser BtnAbout BtnPrevious BtnClose",
     "Statistics Gauge1 BmbCorrect BmbIncorrect PnlQuestion PnlAnswer"},
    {"Learning with automatic advance: no search", view(L, Reg, Running, 5, false, true), ready(),
     "BtnStartStop BtnBrowser BtnAbout BtnNext BtnPrevious BtnClose",
     "Statistics Gauge1 BmbCorrect BmbIncorrect PnlQuestion PnlAnswer"},
    {"Learning Random", view(L, Rnd, Running, 3), ready(),
     "BtnSearch BtnStartStop BtnBrowser BtnAbout BtnNext BtnClose",
     "Statistics Gauge1 BtnPrevious BmbCorrect BmbIncorrect PnlQuestion PnlAnswer"},
    {"Learning once only at its end", view(L, Rnd, Ended, 3), ready(),
     "BtnSearch BtnStartStop BtnBrowser BtnAbout BtnNext BtnClose",
     "Statistics Gauge1 BtnPrevious BmbCorrect BmbIncorrect PnlQuestion PnlAnswer"},
    {"the search open over Learning", view(L, Reg, Running, 5),
     [] {
         ScreenFacts f = ready();
         // The session is the one from the row in the middle of Learning, and the hidden list is
         // the same too: opening the search must not show or hide any control listed by
         // `controls`.
         f.searchOpen = true;
         return f;
     }(),
     "", "Statistics Gauge1 BmbCorrect BmbIncorrect PnlQuestion PnlAnswer"},

    // Practice and Test: the answer panel until the reveal, the marks after it, the end screen.
    {"Practice, answer hidden", view(P, Rnd, Running), ready(),
     "Statistics Gauge1 BtnStartStop BtnBrowser BtnAbout BtnClose",
     "BtnSearch BtnNext BtnPrevious PnlQuestion MemoAnswer"},
    {"Practice, answer shown", view(P, Rnd, Running, 1, true), ready(),
     "Statistics Gauge1 BtnStartStop BtnBrowser BtnAbout BmbCorrect BmbIncorrect BtnClose",
     "BtnSearch BtnNext BtnPrevious PnlQuestion PnlAnswer"},
    {"Test Regular, answer shown", view(T, Reg, Running, 4, true), ready(),
     "Statistics Gauge1 BtnStartStop BtnBrowser BtnAbout BmbCorrect BmbIncorrect BtnClose",
     "BtnSearch BtnNext BtnPrevious PnlQuestion PnlAnswer"},
    {"Test end screen", view(T, Reg, Ended, 10), ready(),
     "Statistics Gauge1 BtnStartStop BtnBrowser BtnAbout BtnClose",
     "BtnSearch BtnNext BtnPrevious MemoQuestion MemoAnswer"},

    // The catalogue's verdicts: no session can start; the lists stay open as far as they help.
    {"no subjects", view(L, Reg, Idle), verdict(CatalogueVerdict::NoSubjects),
     "Labels BtnRefresh BtnBrowser BtnSetup BtnAbout BtnEdit BtnClose",
     "Statistics Gauge1 BmbCorrect BmbIncorrect MemoQuestion MemoAnswer"},
    {"no topics in the subject", view(L, Reg, Idle), verdict(CatalogueVerdict::NoTopics),
     "Labels BtnRefresh CbxSubject BtnBrowser BtnSetup BtnAbout BtnEdit BtnClose",
     "Statistics Gauge1 BmbCorrect BmbIncorrect MemoQuestion MemoAnswer"},
    {"too few questions", view(L, Rnd, Idle), verdict(CatalogueVerdict::TooFewQuestions),
     "Labels BtnRefresh CbxSubject CbxTopic BtnBrowser BtnSetup BtnAbout BtnEdit BtnClose",
     "Statistics Gauge1 BtnPrevious BmbCorrect BmbIncorrect MemoQuestion MemoAnswer"},
    {"corrupt topic in Practice", view(P, Rnd, Idle), verdict(CatalogueVerdict::CorruptTopic),
     "Labels BtnRefresh CbxSubject CbxTopic BtnBrowser BtnSetup BtnAbout BtnEdit BtnClose",
     "BtnSearch BtnNext BtnPrevious MemoQuestion MemoAnswer"},

    // The window cannot go on: nothing is left to press.
    {"working folder not writable", view(L, Reg, Idle),
     [] {
         ScreenFacts f = ready();
         // The session and the other facts would allow a start, as in the first row, so this shows
         // the halt taking precedence over them. What is hidden still follows the mode and stays
         // as it was without the halt.
         f.halt = Halt::DiskNotWritable;
         return f;
     }(),
     "", "Statistics Gauge1 BmbCorrect BmbIncorrect MemoQuestion MemoAnswer"},
    {"default picture missing", view(P, Rnd, Idle),
     [] {
         ScreenFacts f = ready();
         // The second halt is tried in Practice, where the hidden list is that of the ordinary
         // idle Practice row.
         f.halt = Halt::DefaultPictureMissing;
         return f;
     }(),
     "", "BtnSearch BtnNext BtnPrevious MemoQuestion MemoAnswer"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// `Case`. Without it a failing parameter would be printed as raw bytes instead of its description.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class ScreenControls : public testing::TestWithParam<Case> {};

// Comparing whole strings catches a control that is wrongly present as well as one that is
// missing. Both checks are non-fatal, so a failing row reports its enabled and hidden lists
// together.
TEST_P(ScreenControls, EnabledAndHiddenAsTheStateCallsFor) {
    const Case& c = GetParam();
    const Screen s = screenFor(c.session, c.facts);
    EXPECT_EQ(enabledNames(s), QString::fromLatin1(c.enabled));
    EXPECT_EQ(hiddenNames(s), QString::fromLatin1(c.hidden));
}

INSTANTIATE_TEST_SUITE_P(States, ScreenControls, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique, so the index is used and not `what`, which has spaces
                             // and colons. The index starts at 0, so inserting a row renumbers the
                             // tests after it.
                             return "Case" + std::to_string(info.index);
                         });

// The captions of Start/Stop, Next and the two panels, and the height of Next.
struct CaptionCase {
    SessionView session;
    const char* startStop;
    const char* next;
    const char* questionPanel;
    const char* answerPanel;
    // Compared with the named constants of the header, so a change to the pixel values there needs
    // no edit here.
    int nextHeight;
};

// Next has its lone height in Learning Random, where `Cases` expects BtnPrevious to be hidden.
// Practice and Test keep the paired height even in Random order, since Next is hidden there as
// well. The answer panel keeps "SHOW ANSWER" after the reveal, when the panel itself is off
// screen.
const CaptionCase CaptionCases[] = {
    {view(L, Reg, Idle), "&Start", "&Next", "KOVIMA", "KNOWLEDGE SYSTEM", NextHeightPaired},
    {view(L, Rnd, Running), "&Stop", "&Next", "KOVIMA", "KNOWLEDGE SYSTEM", NextHeightAlone},
    {view(L, Rnd, Ended), "&Reset", "&End", "KOVIMA", "KNOWLEDGE SYSTEM", NextHeightAlone},
    {view(P, Rnd, Idle), "&Start", "&Next", "KOVIMA", "KNOWLEDGE SYSTEM", NextHeightPaired},
    {view(P, Rnd, Running), "&Stop", "&Next", "KOVIMA", "SHOW ANSWER", NextHeightPaired},
    {view(P, Rnd, Ended), "&Reset", "&Next", "End of Practice", "Thank You!", NextHeightPaired},
    {view(T, Reg, Running, 2, true), "&Stop", "&Next", "KOVIMA", "SHOW ANSWER", NextHeightPaired},
    {view(T, Rnd, Ended), "&Reset", "&Next", "End of Test", "Thank You!", NextHeightPaired},
};

TEST(ScreenCaptions, FollowTheRunStateAndMode) {
    for (const CaptionCase& c : CaptionCases) {
        const Screen s = screenFor(c.session, ready());
        // Identifies the failing row in the messages below, as the loop gives the rows no test
        // names of their own. The run state is printed as its enum number.
        const QString at = modeName(c.session.mode) + ' ' + orderName(c.session.order) + ' ' +
                           QString::number(int(c.session.run));
        EXPECT_EQ(s.startStopCaption, QString::fromLatin1(c.startStop)) << at.toStdString();
        EXPECT_EQ(s.nextCaption, QString::fromLatin1(c.next)) << at.toStdString();
        EXPECT_EQ(s.questionPanelText, QString::fromLatin1(c.questionPanel)) << at.toStdString();
        EXPECT_EQ(s.answerPanelText, QString::fromLatin1(c.answerPanel)) << at.toStdString();
        EXPECT_EQ(s.nextHeight, c.nextHeight) << at.toStdString();
    }
}

// The leading space belongs to each expected caption. Test is checked although its option cannot
// be chosen: the box stays on screen greyed, so its text can still be read.
TEST(ScreenCaptions, OptionBoxNamesItsMeaningByMode) {
    EXPECT_EQ(screenFor(view(L, Rnd, Idle), ready()).optionCaption,
              QStringLiteral(" Display each question once only"));
    EXPECT_EQ(screenFor(view(P, Rnd, Idle), ready()).optionCaption, QStringLiteral(" Eliminator"));
    EXPECT_EQ(screenFor(view(T, Reg, Idle), ready()).optionCaption, QStringLiteral(" Eliminator"));
}

// The frame needs both conditions. Armed with Ready gives Lime; taking away either the arming or
// the Ready verdict gives the plain button colour.
TEST(ScreenColours, ClockFrameLitOnlyWhileArmedForAStudiableTopic) {
    struct Row {
        bool armed;
        CatalogueVerdict verdict;
        bool lit;
    };
    for (const Row& r :
         {Row{false, CatalogueVerdict::Ready, false}, Row{true, CatalogueVerdict::Ready, true},
          Row{true, CatalogueVerdict::TooFewQuestions, false},
          Row{true, CatalogueVerdict::CorruptTopic, false}}) {
        // `armed` goes in as the automatic advance flag of the view. The topic is passed as usable
        // in each row, so the verdict and the flag are the only inputs that vary.
        const Screen s = screenFor(view(L, Reg, Idle, 1, false, r.armed), verdict(r.verdict, true));
        EXPECT_EQ(s.clockFrame, r.lit ? colours::Lime : buttonFace())
            << r.armed << ' ' << int(r.verdict);
    }
}

// The end screen counts as under way, so Test in the Ended state is still white. Learning has the
// button colour even while running, as its gauge is hidden.
TEST(ScreenColours, GaugeWhiteWhilePracticeOrTestIsUnderWay) {
    EXPECT_EQ(screenFor(view(P, Rnd, Running), ready()).gaugeBack, QColor(Qt::white));
    EXPECT_EQ(screenFor(view(T, Reg, Ended, 10), ready()).gaugeBack, QColor(Qt::white));
    EXPECT_EQ(screenFor(view(T, Reg, Idle), ready()).gaugeBack, buttonFace());
    EXPECT_EQ(screenFor(view(L, Reg, Running), ready()).gaugeBack, buttonFace());
}

// A report's verdict stands until another report or a usable topic replaces it.
TEST(CatalogueVerdictAfterReport, TakesTheBlockingRowOrKeepsThePrevious) {
    struct Row {
        CatalogueVerdict previous;
        std::vector<ProblemRow> rows;
        CatalogueVerdict after;
    };
    // Four problem rows block study and map to the verdict of the same name, replacing what stood
    // before: NoTopics followed by TooFewQuestions gives TooFewQuestions. EditorMissing,
    // MediaFiles and DefaultPictureMissing leave the previous verdict alone, so CorruptTopic
    // survives a report of EditorMissing.
    const Row rows[] = {
        {CatalogueVerdict::Ready, {ProblemRow::NoSubjects}, CatalogueVerdict::NoSubjects},
        {CatalogueVerdict::Ready, {ProblemRow::NoTopics}, CatalogueVerdict::NoTopics},
        {CatalogueVerdict::NoTopics,
         {ProblemRow::TooFewQuestions, ProblemRow::EditorMissing},
         CatalogueVerdict::TooFewQuestions},
        {CatalogueVerdict::Ready,
         {ProblemRow::CorruptTopic, ProblemRow::MediaFiles},
         CatalogueVerdict::CorruptTopic},
        {CatalogueVerdict::Ready, {ProblemRow::MediaFiles}, CatalogueVerdict::Ready},
        {CatalogueVerdict::CorruptTopic,
         {ProblemRow::EditorMissing},
         CatalogueVerdict::CorruptTopic},
        {CatalogueVerdict::Ready, {ProblemRow::DefaultPictureMissing}, CatalogueVerdict::Ready},
    };
    for (const Row& r : rows) {
        ProblemVerdict report;
        report.rows = r.rows;
        // The previous verdict is printed as its enum number; several rows share Ready, so the
        // expected value is needed as well to tell which row failed.
        EXPECT_EQ(catalogueVerdictAfter(r.previous, report), r.after) << int(r.previous);
    }
}

// A Test of three questions run through the session itself: what the window shows at each step.
TEST(ScreenOfASession, TestFromStartToItsEndScreen) {
    // The number source returns 1 whatever it is asked for, so the run is the same each time.
    StudySession session([](int) { return 1; });
    session.setMode(Mode::Test);
    // The count is set directly instead of loading a topic. It must agree with the loop below,
    // which marks three questions and then expects the end screen.
    session.topic().NumberOfQuestions = 3;
    const QDateTime now(QDate(2024, 5, 6), QTime(14, 0));
    // Fatal on failure, because the screens checked below have no meaning for a session that did
    // not start.
    ASSERT_TRUE(session.start(QStringLiteral("Sub"), QStringLiteral("Topic"), now));

    for (int q = 1; q <= 3; ++q) {
        // A `Screen` is a snapshot of the session at this moment. It has to be built again after
        // `reveal`, or the checks on the answer box would read the state from before it.
        Screen s = screenFor(viewOf(session), ready());
        EXPECT_TRUE(s.answerPanel.visible) << q;
        EXPECT_FALSE(s.correct.enabled) << q;
        EXPECT_EQ(s.startStopCaption, QStringLiteral("&Stop"));
        ASSERT_TRUE(session.reveal());
        s = screenFor(viewOf(session), ready());
        EXPECT_TRUE(s.answerBox.visible) << q;
        EXPECT_TRUE(s.correct.enabled && s.incorrect.enabled) << q;
        // Marking moves the session on by itself: the next pass expects the answer panel back and
        // the marks greyed. After the third mark no further call is made before the end screen is
        // checked.
        EXPECT_TRUE(session.markCorrect(now).marked);
    }
    const Screen end = screenFor(viewOf(session), ready());
    EXPECT_EQ(end.questionPanelText, QStringLiteral("End of Test"));
    EXPECT_EQ(end.startStopCaption, QStringLiteral("&Reset"));
    EXPECT_TRUE(end.startStop.enabled);
    // Ended is not yet idle, so the mode stays locked until `stop` is called.
    EXPECT_FALSE(end.modeList.enabled);
    EXPECT_FALSE(end.correct.enabled);

    // This takes the session from the end screen back to idle, where the caption turns from
    // "&Reset" to "&Start" and the lists open again.
    session.stop(now);
    const Screen idle = screenFor(viewOf(session), ready());
    EXPECT_TRUE(idle.modeList.enabled);
    EXPECT_TRUE(idle.statistics.visible);
    // The figures of the finished Test stay readable but greyed, which is why visible and enabled
    // are checked apart.
    EXPECT_FALSE(idle.statistics.enabled);
    EXPECT_EQ(idle.startStopCaption, QStringLiteral("&Start"));
}

TEST(ScreenSounds, SpeakerAndProblemLineShowOnlyWithSomethingToPlayOrTell) {
    // Hides the `Case` of the enclosing namespace inside this test; the two have nothing in common
    // but the name.
    struct Case {
        const char* what;
        bool questionSounds;
        bool soundProblem;
    };
    const std::vector<Case> cases = {
        {"a question without sounds", false, false},
        {"a question with sounds", true, false},
        {"a problem told, nothing to play", false, true},
        {"both", true, true},
    };
    for (const Case& c : cases) {
        // Four combinations in three modes give twelve screens, showing that neither control
        // depends on the mode.
        for (const Mode mode : {Mode::Learning, Mode::Practice, Mode::Test}) {
            // Adds the description to any failure in this pass. It does not name the mode.
            SCOPED_TRACE(c.what);
            ScreenFacts facts = ready();
            facts.questionSounds = c.questionSounds;
            facts.soundProblem = c.soundProblem;
            const Screen s = screenFor(view(mode, Order::Regular, RunState::Running), facts);
            EXPECT_EQ(s.speaker.visible, c.questionSounds);
            EXPECT_EQ(s.soundProblem.visible, c.soundProblem);
            // Holds even in the rows where the speaker is hidden: it is switched by visibility
            // alone and is not greyed.
            EXPECT_TRUE(s.speaker.enabled);
        }
    }
}

} // namespace
