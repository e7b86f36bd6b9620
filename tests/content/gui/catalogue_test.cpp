// The subject and topic lists in the running program: listing, choices, Refresh, problem reports.
#include "app/gui/problem_report.h"
#include "base/text_codec.h"
#include "content/catalogue_listing.h"
#include "session/arrangement.h"
#include "support/fixture.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QTimer>
#include <functional>
#include <unistd.h>

using namespace kovima;
using namespace kovima::test;

namespace {

// The four messages are compared whole with what the problem reports show, so a change of wording
// in the program has to be repeated here.
const QString NoSubjects = QStringLiteral("No sub-folders were found in the Subjects folder.");
const QString NoTopicsText = QStringLiteral("No Topics have been created for this Subject.");
const QString TooFew = QStringLiteral("This Topic has less than 2 questions (must be 2 or more).");
const QString Corrupt =
    QStringLiteral("Corrupt or invalid Topic file. This Topic cannot be loaded.");

// The colour expected behind the topic list while the chosen topic or subject has a problem; the
// tests expect white again once a usable topic is chosen.
const QColor Yellow(0xFF, 0xFF, 0x00);

// A free function, so that a row of problemCases can call it without a fixture at hand. A failed
// ASSERT returns from this helper only, and the calling test runs on.
void removeInside(const WorkingFolder& folder, const QString& relative) {
    ASSERT_TRUE(QDir(folder.path() + QLatin1Char('/') + relative).removeRecursively());
}

QStringList corruptLines() {
    QStringList lines = WorkingFolder::topicLines(3);
    lines.removeLast(); // no end mark
    return lines;
}

// Set-up leaves an empty subjects folder and starts nothing. Each test first writes the files it
// needs and then calls startProgram, because the lists are filled at start-up; what changes on
// disk later is there to test how the program copes.
class CatalogueTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        folder.addDefaultJpg();
        folder.mkdir(QStringLiteral("subjects"));
    }
    // Adds ".txt" itself, so a test that needs another ending or its own capitals writes through
    // the folder instead.
    void topic(const QString& subjectAndTopic, const QStringList& lines) {
        folder.writeLines(QStringLiteral("subjects/") + subjectAndTopic + QStringLiteral(".txt"),
                          lines);
    }
    QStringList items(ComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Without a focused widget the name is empty, so a comparison fails with a readable message
    // instead of a crash.
    QString focusName() {
        QWidget* w = form().focusWidget();
        return w ? w->objectName() : QString();
    }
    void removeFolder(const QString& relative) { removeInside(folder, relative); }
    // Its reports pile up over a whole test, as nothing here clears them. Tests that cause several
    // therefore look at the last one, at the number, or at those added since a noted count.
    ModalWatch watch;
};

// ---- Listing

// The learner's locale for one test.
class LocaleForTest {
  public:
    explicit LocaleForTest(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleForTest() { QLocale::setDefault(m_saved); }

  private:
    // A default-constructed QLocale takes the default in force at that moment. Members are
    // initialised before the constructor's body runs, so this holds the previous locale by the
    // time the new one is set.
    QLocale m_saved;
};

TEST(NameOrder, TheLearnersAlphabetWithoutRegardToCase) {
    struct Case {
        QLocale locale;
        QStringList names;
        QStringList expected;
    };
    const QStringList french = {"Zoologie", "économie", "Économie", "Biologie",
                                "algèbre",  "Algebra",  "ALGEBRA"};
    // Case and accents only settle ties: the three forms of algebra stay together, capitals first
    // and the accented one last. By character codes both forms of "économie" would come after
    // "Zoologie".
    const QStringList inFrench = {"ALGEBRA",  "Algebra",  "algèbre", "Biologie",
                                  "Économie", "économie", "Zoologie"};
    // The same three names part the languages. English treats Ö as a kind of O, so "Örebro" goes
    // before "Oslo" because r precedes s; Swedish has Ö as a letter of its own after Z.
    const QStringList nordic = {"Zürich", "Örebro", "Oslo"};
    const Case cases[] = {
        {QLocale(QLocale::French, QLocale::France), french, inFrench},
        // No language set: Unicode's order, not character codes.
        {QLocale::c(), french, inFrench},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), nordic, {"Örebro", "Oslo", "Zürich"}},
        {QLocale(QLocale::Swedish, QLocale::Sweden), nordic, {"Oslo", "Zürich", "Örebro"}},
    };
    for (const Case& c : cases) {
        // Must be set before sortNames runs. It is undone at the end of each round, so no case
        // inherits the locale of the one before.
        const LocaleForTest locale(c.locale);
        QStringList names = c.names;
        sortNames(names);
        EXPECT_EQ(names, c.expected) << c.locale.name().toStdString();
    }
}

// Six subject folders are written and four are listed: "Unit 1.5" falls out for the dot inside its
// name and ".hidden" for the one in front.
TEST_F(CatalogueTest, SubjectsSortedWithoutCaseLeavingOutDottedAndHiddenNames) {
    for (const char* s : {"beta", "Économie", "Alpha", "gamma", "Unit 1.5", ".hidden"})
        topic(QString::fromUtf8(s) + QStringLiteral("/t"), WorkingFolder::topicLines(2));
    // A plain file directly in the subjects folder must not turn up as a subject either.
    folder.writeBytes(QStringLiteral("subjects/readme.txt"), "x");
    startProgram();
    EXPECT_EQ(items(find<ComboBox>("CbxSubject")),
              QStringList({"Alpha", "beta", "Économie", "gamma"}));
    EXPECT_EQ(find<ComboBox>("CbxSubject")->currentText(), "Alpha");

    choose(find<ComboBox>("CbxSubject"), QStringLiteral("gamma"));
    EXPECT_EQ(find<ComboBox>("CbxSubject")->currentText(), "gamma");
    // Refresh does not keep the choice of "gamma" but goes back to the first subject in the list.
    click(find<QPushButton>("BtnRefresh"));
    EXPECT_EQ(find<ComboBox>("CbxSubject")->currentText(), "Alpha");
    EXPECT_TRUE(watch.windows.isEmpty());
}

TEST_F(CatalogueTest, TopicsAreTxtEntriesInAnyCaseIncludingFolders) {
    topic(QStringLiteral("Maths/b"), WorkingFolder::topicLines(2));
    folder.writeLines(QStringLiteral("subjects/Maths/a.TXT"), WorkingFolder::topicLines(2));
    folder.writeLines(QStringLiteral("subjects/Maths/D.Txt"), WorkingFolder::topicLines(2));
    folder.writeLines(QStringLiteral("subjects/Maths/notes.doc"), WorkingFolder::topicLines(2));
    // The list goes by the name of an entry, so a folder ending in ".txt" shows up as topic "c".
    // The file "notes.doc" does not appear.
    folder.mkdir(QStringLiteral("subjects/Maths/c.txt"));
    startProgram();
    EXPECT_EQ(items(find<ComboBox>("CbxTopic")), QStringList({"a", "b", "c", "D"}));
    EXPECT_EQ(find<ComboBox>("CbxTopic")->currentText(), "a");
}

// ---- A usable topic

TEST_F(CatalogueTest, ChoosingAUsableTopicShowsItsCountAndFocusesStart) {
    topic(QStringLiteral("Maths/Algebra"), WorkingFolder::topicLines(3));
    topic(QStringLiteral("Maths/Geometry"), WorkingFolder::topicLines(12));
    QStringList coded = WorkingFolder::topicLines(5);
    // Only the third line of the first record differs from a regular topic, and that is enough for
    // the star after the count: "5  QUESTIONS *".
    coded[2] = QStringLiteral("AB12CD34EF");
    topic(QStringLiteral("Maths/Trigonometry"), coded);
    startProgram();
    EXPECT_EQ(find<Label>("LblTopic")->text(), "TOPIC  ...  3  QUESTIONS");
    EXPECT_EQ(find<Panel>("PnlNumber")->text(), "0  of  3");

    choose(find<ComboBox>("CbxTopic"), QStringLiteral("Geometry"));
    EXPECT_EQ(find<Label>("LblTopic")->text(), "TOPIC  ...  12  QUESTIONS");
    EXPECT_EQ(find<Panel>("PnlNumber")->text(), "0  of  12");
    // The total is already known once the topic is chosen, before any session is started.
    EXPECT_EQ(topicOf(form()).TotalQuestions, 12);
    EXPECT_TRUE(find<QPushButton>("BtnStartStop")->isEnabled());
    EXPECT_EQ(focusName(), "BtnStartStop");
    EXPECT_TRUE(find<QCheckBox>("ChkSwopQA")->isEnabled());
    EXPECT_EQ(find<Panel>("PnlAnswer")->text(), "KNOWLEDGE SYSTEM");

    choose(find<ComboBox>("CbxTopic"), QStringLiteral("Trigonometry"));
    EXPECT_EQ(find<Label>("LblTopic")->text(), "TOPIC  ...  5  QUESTIONS *");
    EXPECT_TRUE(watch.windows.isEmpty());
}

TEST_F(CatalogueTest, SubjectChoiceFocusesTopicsAndKeepsPracticeSequenceLocked) {
    topic(QStringLiteral("Alpha/t"), WorkingFolder::topicLines(2));
    topic(QStringLiteral("Beta/u"), WorkingFolder::topicLines(4));
    startProgram();
    // Practice mode locks the sequence list. The point of the test is that choosing another
    // subject afterwards, which refills the topics, does not unlock it by the way.
    choose(find<ComboBox>("CbxMode"), QStringLiteral("Practice"));
    choose(find<ComboBox>("CbxSubject"), QStringLiteral("Beta"));
    EXPECT_EQ(find<Panel>("PnlNumber")->text(), "0  of  4");
    EXPECT_EQ(focusName(), "CbxTopic");
    EXPECT_FALSE(find<ComboBox>("CbxSequence")->isEnabled());
    EXPECT_EQ(background(find<ComboBox>("CbxTopic")), QColor(Qt::white));

    // Refresh brings back Learning mode and everything that goes with it: the free sequence list,
    // the clock button's text and place, and the buttons on show. Each is checked by itself
    // because Practice had changed the mode first.
    click(find<QPushButton>("BtnRefresh"));
    EXPECT_EQ(find<ComboBox>("CbxMode")->currentText(), "Learning");
    EXPECT_EQ(find<ComboBox>("CbxSequence")->currentText(), "Regular");
    EXPECT_TRUE(find<ComboBox>("CbxSequence")->isEnabled());
    EXPECT_FALSE(find<QCheckBox>("CheckBox1")->isEnabled());
    EXPECT_EQ(find<QCheckBox>("CheckBox1")->text(), " Display each question once only");
    EXPECT_EQ(find<QPushButton>("BtnClock")->text(), "Au&tomatic  Advance");
    EXPECT_EQ(find<QPushButton>("BtnClock")->geometry(), LearningClock.button)
        << "back in its Learning place";
    EXPECT_TRUE(find<QPushButton>("BtnNext")->isVisible());
    EXPECT_FALSE(find<QPushButton>("BmbCorrect")->isVisible());
    EXPECT_EQ(focusName(), "CbxSubject");
}

// ---- Problems, reached from each kind of choice

enum class Trigger { SubjectChoice, TopicChoice, Refresh };

// One row of the table: how the problem is made, which action meets it, and the state in which the
// program must be left.
struct ProblemCase {
    // Goes into the trace of a failure, since the test's own name carries only a number.
    const char* name;
    Trigger trigger;
    // Writes the problem: for a subject choice into subject "Zeta", for a topic choice as topic
    // "Alpha/Zeta", for Refresh into subject "Aaa" (listed first) or by emptying the subjects.
    std::function<void(WorkingFolder&)> make;
    // Exactly this one report is expected. The test also compares it with Corrupt to decide
    // whether the stricter locks apply.
    QString description;
    const char* focus; // where the focus ends up, or nullptr when the report leaves it alone
    // False in the rows that leave no topic to list, true where a topic is listed but cannot be
    // studied, so that the learner can pick another.
    bool topicListEnabled;
};

// The parameter is an index into problemCases, and each test builds the table afresh to fetch its
// row.
class CatalogueProblemTest : public CatalogueTest, public ::testing::WithParamInterface<int> {};

std::vector<ProblemCase> problemCases() {
    // The closures outlive this function, so they capture by copy. For the path that copies only a
    // pointer, which holds because the callers pass string literals.
    const auto write = [](const char* relative, const QStringList& lines) {
        return [relative, lines](WorkingFolder& f) {
            f.writeLines(QStringLiteral("subjects/") + QString::fromLatin1(relative), lines);
        };
    };
    // A folder alone makes a subject that is listed but has no topics.
    const auto emptyFolder = [](const char* relative) {
        return [relative](WorkingFolder& f) {
            f.mkdir(QStringLiteral("subjects/") + QString::fromLatin1(relative));
        };
    };
    // Four complete records follow the empty line, yet the expected report is that of too few
    // questions: the empty first line decides, not what comes after it.
    QStringList emptyFirst = WorkingFolder::topicLines(4);
    emptyFirst.prepend(QString());
    // Differs from the proper end mark "[[qend" in its capitals only, which shows that the mark is
    // matched with regard to case.
    QStringList capitalEnd = WorkingFolder::topicLines(4);
    capitalEnd.last() = QStringLiteral("[[QEND");
    return {
        {"subject without topics", Trigger::SubjectChoice, emptyFolder("Zeta"), NoTopicsText,
         "CbxSubject", false},
        {"subject whose first topic has one question", Trigger::SubjectChoice,
         write("Zeta/One.txt", WorkingFolder::topicLines(1)), TooFew, nullptr, true},
        {"subject whose first topic is corrupt", Trigger::SubjectChoice,
         write("Zeta/Bad.txt", corruptLines()), Corrupt, nullptr, true},
        {"topic of only empty lines", Trigger::TopicChoice, write("Alpha/Zeta.txt", {"", ""}),
         TooFew, nullptr, true},
        {"topic with an empty first line", Trigger::TopicChoice,
         write("Alpha/Zeta.txt", emptyFirst), TooFew, nullptr, true},
        {"topic with a capital end mark", Trigger::TopicChoice, write("Alpha/Zeta.txt", capitalEnd),
         Corrupt, nullptr, true},
        {"refresh with no subjects", Trigger::Refresh,
         [](WorkingFolder& f) { removeInside(f, QStringLiteral("subjects/Alpha")); }, NoSubjects,
         "BtnEdit", false},
        {"refresh with an empty first subject", Trigger::Refresh, emptyFolder("Aaa"), NoTopicsText,
         "CbxSubject", false},
        {"refresh with a one-question first topic", Trigger::Refresh,
         write("Aaa/t.txt", WorkingFolder::topicLines(1)), TooFew, "CbxSubject", true},
        {"refresh with a corrupt first topic", Trigger::Refresh, write("Aaa/t.txt", corruptLines()),
         Corrupt, nullptr, true},
    };
}

// Each row starts from a working program, meets its problem through one action, and is then
// checked for a single report and a locked Start button.
TEST_P(CatalogueProblemTest, ReportsTheProblemAndLocksStart) {
    const ProblemCase c = problemCases().at(static_cast<size_t>(GetParam()));
    SCOPED_TRACE(c.name);
    // A usable topic that start-up lands on. "Zeta" sorts after "Alpha" and so waits to be chosen,
    // while "Aaa" sorts before it, which is how a Refresh comes upon it first.
    topic(QStringLiteral("Alpha/Algebra"), WorkingFolder::topicLines(3));
    // Only the first subject's first topic is checked at start-up, so a later one can wait.
    if (c.trigger != Trigger::Refresh)
        c.make(folder);
    startProgram();
    // Makes sure that start-up itself reported nothing, so the report counted below can only come
    // from the trigger.
    ASSERT_TRUE(watch.windows.isEmpty()) << watch.descriptions.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(find<QPushButton>("BtnStartStop")->isEnabled());

    switch (c.trigger) {
    case Trigger::SubjectChoice:
        choose(find<ComboBox>("CbxSubject"), QStringLiteral("Zeta"));
        break;
    case Trigger::TopicChoice:
        choose(find<ComboBox>("CbxTopic"), QStringLiteral("Zeta"));
        break;
    case Trigger::Refresh:
        // Made only now: had "Aaa" existed at start-up, its problem would have been reported then
        // and the Refresh would not be what is tested.
        c.make(folder);
        click(find<QPushButton>("BtnRefresh"));
        break;
    }

    EXPECT_EQ(watch.descriptions, QStringList{c.description});
    EXPECT_FALSE(find<QPushButton>("BtnStartStop")->isEnabled());
    // The question count is gone from the label, so no number of an earlier topic stays on show.
    EXPECT_EQ(find<Label>("LblTopic")->text(), "TOPIC");
    EXPECT_EQ(find<ComboBox>("CbxTopic")->isEnabled(), c.topicListEnabled);
    EXPECT_EQ(background(find<ComboBox>("CbxTopic")), Yellow);
    if (c.focus) {
        EXPECT_EQ(focusName(), QString::fromLatin1(c.focus));
    }
    // A corrupt topic locks the mode and the clock besides Start. For the other problems these two
    // are left unchecked here.
    if (c.description == Corrupt) {
        EXPECT_FALSE(find<ComboBox>("CbxMode")->isEnabled());
        EXPECT_FALSE(find<QPushButton>("BtnClock")->isEnabled());
    }
    EXPECT_FALSE(program().ended());
}

// The end of the range is exclusive, so ten rows give the indexes 0 to 9, and a row added to the
// table is run without a change here.
INSTANTIATE_TEST_SUITE_P(Rows, CatalogueProblemTest,
                         ::testing::Range(0, static_cast<int>(problemCases().size())));

TEST_F(CatalogueTest, UsableTopicAfterAProblemUnlocksStartAgain) {
    topic(QStringLiteral("Alpha/Algebra"), WorkingFolder::topicLines(3));
    topic(QStringLiteral("Alpha/Broken"), corruptLines());
    startProgram();
    choose(find<ComboBox>("CbxTopic"), QStringLiteral("Broken"));
    ASSERT_EQ(watch.descriptions, QStringList{Corrupt});
    choose(find<ComboBox>("CbxTopic"), QStringLiteral("Algebra"));
    // Still the one report for "Broken": going back to the good topic must not raise another.
    EXPECT_EQ(watch.descriptions.size(), 1);
    EXPECT_TRUE(find<QPushButton>("BtnStartStop")->isEnabled());
    EXPECT_TRUE(find<ComboBox>("CbxMode")->isEnabled());
    EXPECT_EQ(background(find<ComboBox>("CbxTopic")), QColor(Qt::white));
    EXPECT_EQ(find<Label>("LblTopic")->text(), "TOPIC  ...  3  QUESTIONS");
}

// After a topic that could not be studied, a good one chosen unlocks Start and the mode, but the
// sequence list and the clock stay locked until a new mode, a Refresh that finds a usable topic or
// the stop of a session; a good subject unlocks the sequence list alone.
TEST_F(CatalogueTest, AGoodTopicAfterABadOneLeavesTheSequenceAndTheClockLocked) {
    topic(QStringLiteral("Alpha/Algebra"), WorkingFolder::topicLines(3));
    topic(QStringLiteral("Alpha/Broken"), corruptLines());
    topic(QStringLiteral("Beta/Botany"), WorkingFolder::topicLines(3));
    // The actions capture nothing and so cannot use the fixture's find; they get the form and look
    // up its children themselves. The two flags say which of the locked controls each action is
    // expected to free.
    const struct {
        const char* name;
        std::function<void(QWidget&)> unlock;
        bool sequence;
        bool clock;
    } cases[] = {
        {"a good subject",
         [](QWidget& f) { choose(f.findChild<ComboBox*>("CbxSubject"), QStringLiteral("Beta")); },
         true, false},
        {"a new mode",
         [](QWidget& f) { choose(f.findChild<ComboBox*>("CbxMode"), QStringLiteral("Test")); },
         true, true},
        {"Refresh", [](QWidget& f) { click(f.findChild<QPushButton*>("BtnRefresh")); }, true, true},
        {"a session stopped",
         [](QWidget& f) {
             click(f.findChild<QPushButton*>("BtnStartStop"));
             // Makes sure that the first click really started a session, as otherwise the second
             // would start one instead of stopping it. A failure here leaves only the lambda.
             ASSERT_EQ(f.findChild<QPushButton*>("BtnStartStop")->text(), "&Stop");
             click(f.findChild<QPushButton*>("BtnStartStop"));
         },
         true, true},
    };
    // The program is started once for all four cases, so each round has to undo what the one
    // before left behind.
    startProgram();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "Broken" is listed under "Alpha" only, and the case of the good subject leaves "Beta"
        // chosen.
        choose(find<ComboBox>("CbxSubject"), QStringLiteral("Alpha"));
        choose(find<ComboBox>("CbxTopic"), QStringLiteral("Broken"));
        ASSERT_EQ(watch.descriptions.last(), Corrupt);
        choose(find<ComboBox>("CbxTopic"), QStringLiteral("Algebra"));
        EXPECT_TRUE(find<QPushButton>("BtnStartStop")->isEnabled());
        EXPECT_TRUE(find<ComboBox>("CbxMode")->isEnabled());
        // The locks are checked before the action as well; without that, controls that had never
        // been locked would pass for unlocked ones.
        EXPECT_FALSE(find<ComboBox>("CbxSequence")->isEnabled());
        EXPECT_FALSE(find<QPushButton>("BtnClock")->isEnabled());
        c.unlock(form());
        EXPECT_EQ(find<ComboBox>("CbxSequence")->isEnabled(), c.sequence);
        EXPECT_EQ(find<QPushButton>("BtnClock")->isEnabled(), c.clock);
        // The case of the new mode leaves Test chosen, and the next round is to start from
        // Learning.
        choose(find<ComboBox>("CbxMode"), QStringLiteral("Learning"));
    }
}

// A topic that cannot be studied locks Start the same way whatever ran before it: a fresh
// program, or a Practice or Test that was stopped (whose stop re-enables the session's controls).
TEST_F(CatalogueTest, CorruptTopicAfterAStoppedSessionLocksStartAsAfterAFreshStart) {
    topic(QStringLiteral("Alpha/Algebra"), WorkingFolder::topicLines(3));
    topic(QStringLiteral("Alpha/Broken"), corruptLines());
    // Seven questions against the three of "Broken": if the count of the topic used before were
    // left standing, the panel would show 7 instead of 3.
    topic(QStringLiteral("Alpha/Zoology"), WorkingFolder::topicLines(7));
    startProgram();
    // The empty string stands for the fresh program, with no session run before the corrupt topic
    // is chosen.
    for (const char* mode : {"", "Practice", "Test"}) {
        SCOPED_TRACE(mode);
        // The round before ended with a corrupt topic and locked controls, so the later ones begin
        // with a new program.
        if (*mode)
            restartProgram();
        choose(find<ComboBox>("CbxTopic"), QStringLiteral("Zoology"));
        if (*mode) {
            choose(find<ComboBox>("CbxMode"), QString::fromLatin1(mode));
            click(find<QPushButton>("BtnStartStop"));
            // One question is dealt with between start and stop, so the stop acts on a session
            // that has already been used.
            clickAt(find<Panel>("PnlAnswer"));
            click(find<QPushButton>("BmbCorrect"));
            click(find<QPushButton>("BtnStartStop"));
            ASSERT_EQ(find<QPushButton>("BtnStartStop")->text(), "&Start");
        }
        // Reports of earlier rounds are still in the list; taking only those after this count
        // leaves the ones this choice caused.
        const int before = watch.descriptions.size();
        choose(find<ComboBox>("CbxTopic"), QStringLiteral("Broken"));
        ASSERT_EQ(watch.descriptions.mid(before), QStringList{Corrupt});
        EXPECT_FALSE(find<QPushButton>("BtnStartStop")->isEnabled());
        EXPECT_FALSE(find<ComboBox>("CbxMode")->isEnabled());
        EXPECT_FALSE(find<ComboBox>("CbxSequence")->isEnabled());
        EXPECT_FALSE(find<QCheckBox>("CheckBox1")->isEnabled());
        EXPECT_EQ(find<Label>("LblTopic")->text(), "TOPIC");
        // The check's count of this topic, as a start-up on it shows, not another topic's.
        EXPECT_EQ(find<Panel>("PnlNumber")->text(), "0  of  3");
    }
}

// ---- Things that vanished

TEST_F(CatalogueTest, VanishedSubjectFolderRefillsTheListsSilently) {
    topic(QStringLiteral("Alpha/a"), WorkingFolder::topicLines(2));
    topic(QStringLiteral("Beta/b"), WorkingFolder::topicLines(5));
    startProgram();
    // Removed after start-up, so the list still offers "Beta" although nothing lies behind it any
    // more.
    removeFolder(QStringLiteral("subjects/Beta"));
    choose(find<ComboBox>("CbxSubject"), QStringLiteral("Beta"));
    // The choice of the missing subject makes the program read the folders again and settle on
    // "Alpha", with neither a problem report nor an error box.
    EXPECT_EQ(items(find<ComboBox>("CbxSubject")), QStringList{"Alpha"});
    EXPECT_EQ(find<ComboBox>("CbxSubject")->currentText(), "Alpha");
    EXPECT_EQ(items(find<ComboBox>("CbxTopic")), QStringList{"a"});
    EXPECT_EQ(find<Panel>("PnlNumber")->text(), "0  of  2");
    EXPECT_TRUE(watch.windows.isEmpty());
    EXPECT_TRUE(log.errorBoxes.isEmpty());
}

TEST_F(CatalogueTest, VanishedTopicFileRunsRefresh) {
    topic(QStringLiteral("Alpha/a"), WorkingFolder::topicLines(2));
    topic(QStringLiteral("Alpha/gone"), WorkingFolder::topicLines(5));
    startProgram();
    // The file goes after the list was filled, so "gone" can still be chosen.
    ASSERT_TRUE(QFile::remove(folder.path() + QStringLiteral("/subjects/Alpha/gone.txt")));
    choose(find<ComboBox>("CbxTopic"), QStringLiteral("gone"));
    EXPECT_EQ(items(find<ComboBox>("CbxTopic")), QStringList{"a"});
    EXPECT_EQ(find<Label>("LblTopic")->text(), "TOPIC  ...  2  QUESTIONS");
    // The focus ends on the subject list, where a click on Refresh leaves it too; choosing a
    // usable topic would have put it on Start.
    EXPECT_EQ(focusName(), "CbxSubject");
    EXPECT_TRUE(watch.windows.isEmpty());
    EXPECT_TRUE(log.errorBoxes.isEmpty());
}

// ---- Start-up

TEST_F(CatalogueTest, StartUpReportsTheFirstSubjectUnlessCombinedTopicsExists) {
    // The only subject has no topics, so start-up comes upon the problem without any choice being
    // made.
    folder.mkdir(QStringLiteral("subjects/Alpha"));
    startProgram();
    EXPECT_EQ(watch.descriptions, QStringList{NoTopicsText});
}

TEST_F(CatalogueTest, CombinedTopicsSubjectSkipsTheStartUpRefresh) {
    folder.mkdir(QStringLiteral("subjects/Alpha"));
    // The subject "Alpha" is as empty as in the test before. This second subject is the only
    // difference, and with it the report stays away and no topics are listed.
    topic(QStringLiteral("Combined Topics/mix"), WorkingFolder::topicLines(3));
    startProgram();
    EXPECT_TRUE(watch.windows.isEmpty());
    EXPECT_EQ(items(find<ComboBox>("CbxSubject")), QStringList({"Alpha", "Combined Topics"}));
    EXPECT_TRUE(find<ComboBox>("CbxTopic")->count() == 0);
}

// ---- Bad input

TEST_F(CatalogueTest, BinaryGarbageAndNulBytesAreReportedNotFatal) {
    topic(QStringLiteral("Alpha/Algebra"), WorkingFolder::topicLines(2));
    // Because 131 is odd, the formula runs through all 256 byte values before it repeats,
    // beginning 7, 138, 13. The 65536 bytes hold each value 256 times, line ends and zero bytes
    // included.
    QByteArray garbage;
    for (int i = 0; i < 65536; ++i)
        garbage += static_cast<char>((i * 131 + 7) % 256);
    folder.writeBytes(QStringLiteral("subjects/Alpha/Garbage.txt"), garbage);
    QByteArray nul = "[Q1\r\nMEDIA\r\nFONT\r\nQ\0uestion\r\n[A\r\n\0\r\n";
    nul.append(QByteArray(4, '\0'));
    folder.writeBytes(QStringLiteral("subjects/Alpha/Nul.txt"), nul);
    startProgram();
    choose(find<ComboBox>("CbxTopic"), QStringLiteral("Garbage"));
    choose(find<ComboBox>("CbxTopic"), QStringLiteral("Nul"));
    // One report for each of the two files, in the order they were chosen.
    EXPECT_EQ(watch.descriptions, QStringList({Corrupt, Corrupt}));
    EXPECT_FALSE(program().ended());
}

TEST_F(CatalogueTest, HugeFileAndHugeLineAreCounted) {
    topic(QStringLiteral("Alpha/Algebra"), WorkingFolder::topicLines(2));
    // Just under the largest topic read: two records whose last answer runs on for 160,000 lines.
    QByteArray big = "[Q1\r\nMEDIA\r\nFONT\r\nq\r\n[A\r\na\r\n[Q2\r\nMEDIA\r\nFONT\r\nq\r\n[A\r\n";
    // 98 letters and the line end make 100 bytes, so the loop fills the file in steps of 100.
    const QByteArray line = QByteArray(98, 'x') + "\r\n";
    big.reserve(MaxTopicFileBytes);
    // The 8 keeps room for the end mark, which is six characters and a line end. The finished file
    // therefore never exceeds the limit and stays less than 100 bytes below it.
    while (big.size() + line.size() + 8 <= MaxTopicFileBytes)
        big += line;
    big += "[[qend\r\n";
    folder.writeBytes(QStringLiteral("subjects/Alpha/Big.txt"), big);
    QStringList longLine = WorkingFolder::topicLines(3);
    // The fourth line is the text of the first question, here 1,048,576 characters long. Its
    // length is compared again after Start, so a cut anywhere on the way would be noticed.
    longLine[3] = QString(1024LL * 1024, QLatin1Char('w'));
    topic(QStringLiteral("Alpha/Long"), longLine);
    startProgram();

    choose(find<ComboBox>("CbxTopic"), QStringLiteral("Big"));
    EXPECT_EQ(find<Label>("LblTopic")->text(), "TOPIC  ...  2  QUESTIONS");
    choose(find<ComboBox>("CbxTopic"), QStringLiteral("Long"));
    EXPECT_EQ(find<Label>("LblTopic")->text(), "TOPIC  ...  3  QUESTIONS");
    click(find<QPushButton>("BtnStartStop"));
    EXPECT_EQ(find<QPushButton>("BtnStartStop")->text(), "&Stop");
    // Questions are stored from index 1, so the long text of the first record is found there and
    // not at 0.
    EXPECT_EQ(topicOf(form()).NumberOfQuestions, 3);
    EXPECT_EQ(topicOf(form()).OriginalQuestion[1].size(), 1024 * 1024);
    EXPECT_TRUE(watch.windows.isEmpty());
}

TEST_F(CatalogueTest, UnreadableTopicShowsTheErrorBoxAndTheProgramStaysOpen) {
    // A link to the process's own memory opens as a file, but its first read fails with an
    // input/output error, whoever runs the test.
    topic(QStringLiteral("Alpha/Algebra"), WorkingFolder::topicLines(2));
    // "Zeta" comes after "Alpha", so start-up does not touch the link; its topic is read only when
    // the subject is chosen.
    folder.mkdir(QStringLiteral("subjects/Zeta"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"),
                            folder.path() + QStringLiteral("/subjects/Zeta/x.txt")));
    startProgram();
    choose(find<ComboBox>("CbxSubject"), QStringLiteral("Zeta"));
    // A file that cannot be read leads to the error box and not to a problem report, which is kept
    // for topics that were read and found wanting.
    ASSERT_EQ(log.errorBoxes.size(), 1);
    EXPECT_FALSE(log.errorBoxes.first().isEmpty());
    EXPECT_TRUE(watch.windows.isEmpty());
    EXPECT_FALSE(program().ended());
    EXPECT_TRUE(form().isVisible());

    // After the failed read the program must still be usable: a good subject is counted and Start
    // is free again.
    choose(find<ComboBox>("CbxSubject"), QStringLiteral("Alpha"));
    EXPECT_EQ(find<Label>("LblTopic")->text(), "TOPIC  ...  2  QUESTIONS");
    EXPECT_TRUE(find<QPushButton>("BtnStartStop")->isEnabled());
}

TEST_F(CatalogueTest, FileWithoutReadPermissionShowsTheErrorBox) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their permission bits";
    topic(QStringLiteral("Alpha/Algebra"), WorkingFolder::topicLines(2));
    // "Locked" sorts after "Algebra", so start-up checks the readable topic and the error waits
    // for the choice.
    topic(QStringLiteral("Alpha/Locked"), WorkingFolder::topicLines(2));
    // The empty set takes away every permission bit, the owner's included, so opening the file for
    // reading is refused.
    QFile::setPermissions(folder.path() + QStringLiteral("/subjects/Alpha/Locked.txt"), {});
    startProgram();
    choose(find<ComboBox>("CbxTopic"), QStringLiteral("Locked"));
    EXPECT_EQ(log.errorBoxes.size(), 1);
    EXPECT_FALSE(program().ended());
}

} // namespace
