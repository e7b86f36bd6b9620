// The problem report window: each problem's texts, the file list, and the main window it leaves.
#include "support/fixture.h"

#include "app/gui/problem_report.h"

#include <QDir>
#include <QListWidget>

using namespace kovima;
using namespace kovima::test;

namespace {

// Opens the problem report on a running program, reads it while it is up, and checks what it
// leaves in the main window. A test sets ProblemFlags through show, or lets a click raise them
// inside capture; the answer armed there fills a Report and presses OK, and only then does the
// opening call return. The report window is kept between openings, so its ListBox can be filled
// beforehand. Rows holds the single problems; the later tests cover side effects, combinations and
// other ways to close.
const QColor Yellow(0xFF, 0xFF, 0x00);

// The one subject gone, and the catalogue read again as at start-up (which reports nothing).
void removeSubjects(QWidget& mainWindow) {
    // The path is relative, so the working folder has to be the current directory. A failed
    // assertion here leaves only this function, not the calling test.
    ASSERT_TRUE(QDir(QStringLiteral("subjects/Algebra")).removeRecursively());
    readCatalogueAgain(mainWindow);
}

// Holds what was seen while the report was still open, since closing it changes the state.
// focusInReport is empty when nothing in the report has the focus.
struct Report {
    QString description;
    QString action;
    bool listVisible = false;
    QStringList files;
    QWidget* focusInMain = nullptr;
    QString focusInReport;
};

class ProblemReportTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        folder.addDefaultJpg();
        // Three questions are above the minimum of two, and the files exist before the start, so
        // the program comes up with no report to answer.
        folder.writeLines("subjects/Algebra/Basics.txt", WorkingFolder::topicLines(3));
        startProgram();
    }
    // Opens the report for the flags set by `raise` and closes it with OK.
    Report show(const std::function<void(ProblemFlags&)>& raise) {
        return capture([&] { reportProblems(form(), raise); });
    }
    // What the report that `open` opens shows; it is closed with OK.
    Report capture(const std::function<void()>& open) {
        Report r;
        // The lambda may hold r by reference because open() returns only after the window has
        // closed. It must be armed before open(), which blocks until then.
        answerModal([&r, this](QWidget* w) {
            r.description = w->findChild<QLabel*>("LblDescription")->text();
            // LblSeverity holds the advice on what to do, despite its name.
            r.action = w->findChild<QLabel*>("LblSeverity")->text();
            auto* list = w->findChild<QListWidget*>("ListBox");
            r.listVisible = list->isVisible();
            for (int i = 0; i < list->count(); ++i)
                r.files << list->item(i)->text();
            // The report is the active window now, but a window remembers its own focus widget, so
            // this tells where the focus stands in the main window.
            r.focusInMain = form().focusWidget();
            r.focusInReport = w->focusWidget() ? w->focusWidget()->objectName() : QString();
            click(w->findChild<QPushButton*>("BtnOk"));
        });
        open();
        return r;
    }
};

struct Row {
    const char* name;
    std::function<void(QWidget&)> prepare;
    std::function<void(ProblemFlags&)> raise;
    const char* description;
    const char* action;
    bool listVisible;
};

// NothingToStudy serves three problems. With no subject left it gives the sub-folders text, with
// NoTopics also set the missing topic text, and otherwise the text about less than 2 questions.
// The third row gets that last text though Basics.txt holds 3 questions, as the flag and not a
// count decides.
const Row Rows[] = {
    {"NoSubjects", [](QWidget& f) { removeSubjects(f); },
     [](ProblemFlags& p) { p.NothingToStudy = true; },
     "No sub-folders were found in the Subjects folder.",
     "Use the Editor to create Subjects and Topics.", false},
    {"NoTopics", [](QWidget&) {}, [](ProblemFlags& p) { p.NothingToStudy = p.NoTopics = true; },
     "No Topics have been created for this Subject.",
     "Use the Editor to create a new Topic, or select another Subject.", false},
    {"TooFewQuestions", [](QWidget&) {}, [](ProblemFlags& p) { p.NothingToStudy = true; },
     "This Topic has less than 2 questions (must be 2 or more).",
     "Use Editor to add more questions, or select another Subject / Topic.", false},
    {"Corrupt", [](QWidget&) {}, [](ProblemFlags& p) { p.CorruptTopic = p.TopicUnusable = true; },
     "Corrupt or invalid Topic file. This Topic cannot be loaded.",
     "Use Notepad to fix the Topic file, or select another Subject / Topic.", false},
    {"Media",
     [](QWidget&) {
         // The report shows what ListBox already holds, so the entries are put in before the flag
         // is raised.
         windowNamed<TForm10>("TForm10")->ListBox->addItems({"Q1: map.jpg", "Q3: x.gif"});
     },
     [](ProblemFlags& p) { p.MediaFilesOk = false; }, "Media files not found / invalid  ---->",
     "Copy these files to \\Mediafiles sub-folder.", true},
    {"Editor", [](QWidget&) {}, [](ProblemFlags& p) { p.EditorMissing = true; },
     "The executable file < Quillo.exe > cannot be found.",
     "Copy Quillo.exe to the same folder as Kovima.exe.", false},
};

// GoogleTest finds this by its name and argument type when it prints a parameter; without it the
// struct would be shown as raw bytes.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

class ProblemRowTest : public ProblemReportTest, public ::testing::WithParamInterface<Row> {};

TEST_P(ProblemRowTest, ShowsItsTextsAndFileList) {
    const Row& row = GetParam();
    row.prepare(form());
    const Report r = show(row.raise);
    EXPECT_EQ(r.description, QString::fromLatin1(row.description));
    EXPECT_EQ(r.action, QString::fromLatin1(row.action));
    EXPECT_EQ(r.listVisible, row.listVisible);
    EXPECT_EQ(r.focusInReport, "BtnOk");
    // Closing clears the topic problems and the one-shot flags.
    const ProblemFlags& p = problemsOf(form());
    EXPECT_FALSE(p.NothingToStudy || p.NoTopics || p.CorruptTopic || p.TopicUnusable);
    // This flag is the other way round: true means no problem, so clearing the problem sets it to
    // true.
    EXPECT_TRUE(p.MediaFilesOk);
    EXPECT_FALSE(p.EditorMissing);
    EXPECT_FALSE(program().ended());
}

// The row's name becomes the end of the test's name, as in
// EachRow/ProblemRowTest.ShowsItsTextsAndFileList/Media, so names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(EachRow, ProblemRowTest, ::testing::ValuesIn(Rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProblemReportTest, NoSubjectsLeavesBothListsYellowAndTheEditorFocused) {
    removeSubjects(form());
    const Report r = show([](ProblemFlags& p) { p.NothingToStudy = true; });
    EXPECT_FALSE(find<ComboBox>("CbxSubject")->isEnabled());
    EXPECT_FALSE(find<ComboBox>("CbxTopic")->isEnabled());
    EXPECT_EQ(background(find<ComboBox>("CbxSubject")), Yellow);
    EXPECT_EQ(background(find<ComboBox>("CbxTopic")), Yellow);
    EXPECT_TRUE(find<QPushButton>("BtnEdit")->isEnabled());
    EXPECT_EQ(r.focusInMain, find<QPushButton>("BtnEdit"));
    EXPECT_FALSE(find<QPushButton>("BtnStartStop")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("BtnClock")->isEnabled());
    EXPECT_EQ(find<Label>("LblTopic")->text(), "TOPIC");
}

TEST_F(ProblemReportTest, NoTopicsDisablesTheTopicListAndKeepsTheSubjectFocused) {
    const Report r = show([](ProblemFlags& p) { p.NothingToStudy = p.NoTopics = true; });
    EXPECT_FALSE(find<ComboBox>("CbxTopic")->isEnabled());
    EXPECT_EQ(background(find<ComboBox>("CbxTopic")), Yellow);
    EXPECT_TRUE(find<ComboBox>("CbxSubject")->isEnabled());
    EXPECT_EQ(r.focusInMain, find<ComboBox>("CbxSubject"));
}

TEST_F(ProblemReportTest, CorruptTopicKeepsTheTopicListUsableAndStopsStudy) {
    choose(find<ComboBox>("CbxMode"), "Practice");
    auto* option = find<QCheckBox>("CheckBox1");
    ASSERT_TRUE(option->isEnabled());
    // Aims at the box itself, 6 pixels from the left edge; in a wide control the centre can lie
    // beyond the label, where a click does not count.
    QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(6, option->height() / 2));
    ASSERT_TRUE(sessionOf(form()).optionTicked());
    show([](ProblemFlags& p) { p.CorruptTopic = p.TopicUnusable = true; });
    QWidget& m = form();
    EXPECT_TRUE(find<ComboBox>("CbxTopic")->isEnabled());
    EXPECT_EQ(background(find<ComboBox>("CbxTopic")), Yellow);
    for (QWidget* w : std::initializer_list<QWidget*>{
             find<QPushButton>("BtnStartStop"), find<ComboBox>("CbxMode"),
             find<ComboBox>("CbxSequence"), find<QCheckBox>("CheckBox1"),
             find<QPushButton>("BtnClock")})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(find<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_FALSE(sessionOf(m).optionTicked());
    EXPECT_EQ(background(find<Panel>("PnlTimer")), buttonFace());
}

TEST_F(ProblemReportTest, SeveralProblemsAtOnceShowTheLastTextsAndKeepEveryEffect) {
    windowNamed<TForm10>("TForm10")->ListBox->clear();
    windowNamed<TForm10>("TForm10")->ListBox->addItem("Q2: gone.jpg");
    const Report r = show([](ProblemFlags& p) {
        p.NothingToStudy = true;
        p.MediaFilesOk = false;
        p.EditorMissing = true;
    });
    // The editor row's texts win, and it hides the list the media row showed.
    EXPECT_EQ(r.description, "The executable file < Quillo.exe > cannot be found.");
    EXPECT_FALSE(r.listVisible);
    // The effects of the "fewer than 2 questions" row and of the media row remain.
    EXPECT_FALSE(find<QPushButton>("BtnStartStop")->isEnabled());
    EXPECT_EQ(background(find<ComboBox>("CbxTopic")), Yellow);
    EXPECT_TRUE(problemsOf(form()).MediaFilesOk);
}

TEST_F(ProblemReportTest, MediaListThenNextProblemOpensWithoutTheList) {
    folder.writeLines("subjects/Algebra/Basics.txt",
                      WorkingFolder::topicLines(3, [](int i, TopicRecord& r) {
                          // i counts from 1, so question 1 gets 'a' + 1 - 1, which is a.jpg, and
                          // question 3 gets c.jpg.
                          r.media = QString(QChar('a' + i - 1)) + QStringLiteral(".jpg");
                      }));
    // The topic was rewritten after start-up, so the Start click has to look at the file again to
    // list these pictures.
    const Report first = capture([this] { click(find<QPushButton>("BtnStartStop")); });
    EXPECT_TRUE(first.listVisible);
    EXPECT_EQ(first.files, (QStringList{"Q1: a.jpg", "Q2: b.jpg", "Q3: c.jpg"}));
    click(find<QPushButton>("BtnStartStop"));
    const Report second = show([](ProblemFlags& p) { p.EditorMissing = true; });
    EXPECT_FALSE(second.listVisible);
}

TEST_F(ProblemReportTest, EscAndTheCloseBoxCloseItLikeOk) {
    for (const auto& closeIt : std::initializer_list<std::function<void(QWidget*)>>{
             [](QWidget* w) {
                 QTest::keyClick(w->findChild<QPushButton*>("BtnOk"), Qt::Key_Escape);
             },
             [](QWidget* w) { w->close(); }}) {
        // capture would press OK, so the answer is armed directly. The flags are raised again on
        // each pass because closing clears them.
        answerModal(closeIt);
        reportProblems(form(), [](ProblemFlags& p) { p.CorruptTopic = p.TopicUnusable = true; });
        EXPECT_EQ(lastModalName(), "TForm10");
        EXPECT_FALSE(windowNamed<TForm10>("TForm10")->isVisible());
        EXPECT_FALSE(problemsOf(form()).CorruptTopic);
        EXPECT_FALSE(program().ended());
    }
}

} // namespace
