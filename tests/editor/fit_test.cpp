// Every Quillo window at its default size, in the states a person sees it in: each caption fits
// its control, and no control runs into another.
#include "anki/package_builder.h"
#include "base/controls/widgets.h"
#include "editor/gui/results_view.h"
#include "editor/gui/review_view.h"
#include "editor/imports/gui/import_dialog.h"
#include "editor/imports/gui/package_import_dialog.h"
#include "editor_fixture.h"
#include "review_history.h"
#include "support/fit_check.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using namespace quillo;
using kovima::test::click;
using kovima::test::FitCheck;
using kovima::test::WorkingFolder;
using quillo::test::chooseRow;
using quillo::test::EditorTest;

namespace {

// Drives the real windows from state to state and hands each one to a shared FitCheck, which
// gathers what it finds as text and lets the test go on. SetUp fills the working folder before a
// test calls open(), and TearDown fails the test if anything was gathered. A modal window holds up
// the call that opens it, so its inspection is queued beforehand with thenAnswer or thenInspect.
// The last test does without the fixture: it spoils a small window on purpose to show that the
// check names each fault.
class QuilloFit : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        folder.writeLines(QStringLiteral("subjects/Science/Volcanoes.txt"),
                          WorkingFolder::topicLines(12));
        folder.writeLines(QStringLiteral("subjects/Science/Rivers.txt"),
                          WorkingFolder::topicLines(3));
        // The results are copied, so a test may change or delete them without touching the shared
        // test data. If the source cannot be opened, this fatal failure keeps the test body from
        // running.
        QFile results(QStringLiteral(KOVIMA_TEST_DATA "/results/results.csv"));
        ASSERT_TRUE(results.open(QIODevice::ReadOnly));
        folder.writeBytes(QStringLiteral("setup/results.csv"), results.readAll());
    }
    void TearDown() override {
        // An EXPECT and not an ASSERT, so the base class still cleans up when there are problems.
        // GoogleTest also comes here after a failed ASSERT in the body, so what was found before
        // it is still reported.
        EXPECT_TRUE(check.problems().isEmpty()) << check.problems().join('\n').toStdString();
        EditorTest::TearDown();
    }

    // The subject goes first, because the second list holds the topics of the subject chosen. Call
    // open() before this.
    void openTopic(const QString& subject, const QString& topic) {
        chooseRow(find<QListWidget>("LstSubjects"), subject);
        chooseRow(find<QListWidget>("LstTopics"), topic);
    }
    // Inspects the next modal window in `state`, then closes it.
    void thenInspect(const QString& state) {
        // `state` is captured by copy: the lambda runs later, when the caller's temporary string
        // is gone.
        thenAnswer([this, state](QWidget* w) {
            check.inspect(w, state);
            // Closing ends the modal loop, so the click that opened the window can return to the
            // test.
            w->close();
        });
    }

    // One check for the whole test, so problems from several states are reported together.
    FitCheck check;
};

TEST_F(QuilloFit, EditorWindowEmptyWithATopicAndFinding) {
    open();
    check.inspect(window.get(), QStringLiteral("nothing chosen"));
    openTopic(QStringLiteral("Science"), QStringLiteral("Volcanoes"));
    check.inspect(window.get(), QStringLiteral("a topic open"));
    click(window->LstRecords);
    QTest::keyClick(window->LstRecords, Qt::Key_F, Qt::ControlModifier);
    // Without a visible find bar the next inspection would only repeat the state before it, and
    // pass.
    ASSERT_TRUE(window->FindBar->isVisible());
    QTest::keyClicks(window->EdtFind, QStringLiteral("Question 1"));
    check.inspect(window.get(), QStringLiteral("finding"));
    // An empty question keeps the topic from being saved: the problems are listed.
    click(window->MemoQuestion);
    // Selecting everything first lets one Delete empty the question, whatever its length.
    QTest::keyClick(window->MemoQuestion, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window->MemoQuestion, Qt::Key_Delete);
    check.inspect(window.get(), QStringLiteral("a problem listed"));
}

TEST_F(QuilloFit, TheEditorsSmallDialogs) {
    open();
    openTopic(QStringLiteral("Science"), QStringLiteral("Rivers"));
    thenInspect(QStringLiteral("new subject"));
    click(window->BtnNewSubject);
    // The window is closed without confirming, so Rivers is still there for the steps below.
    thenInspect(QStringLiteral("delete topic"));
    click(window->BtnDeleteTopic);
    thenInspect(QStringLiteral("combine"));
    click(window->BtnCombine);
    // An edit left unsaved is asked about before another topic opens.
    click(window->MemoAnswer);
    // The typed text makes the topic differ from its file, which is what brings up the question.
    QTest::keyClicks(window->MemoAnswer, QStringLiteral(" more"));
    thenAnswer([this](QWidget* w) {
        check.inspect(w, QStringLiteral("unsaved"));
        // Discard is pressed, where the other dialogs are merely closed, so the move to Volcanoes
        // can go ahead.
        click(qobject_cast<QMessageBox*>(w)->button(QMessageBox::Discard));
    });
    chooseRow(find<QListWidget>("LstTopics"), QStringLiteral("Volcanoes"));
    // A dialog that never opened would leave its inspection unrun and the test green; this catches
    // an answer still waiting.
    EXPECT_TRUE(allAnswered());
}

TEST_F(QuilloFit, ImportDialogOfAWideFile) {
    folder.writeBytes(QStringLiteral("animals.csv"),
                      "Word,Meaning,Gender,Example,Category\n"
                      "Hund,dog,m,Der Hund bellt laut in der Nacht.,animals\n"
                      "Katze,cat,f,,animals\n");
    open();
    thenAnswer([this](QWidget* w) {
        // An error box could fit perfectly too, so the type is settled before the window is
        // inspected.
        ASSERT_NE(qobject_cast<ImportDialog*>(w), nullptr) << w->objectName().toStdString();
        check.inspect(w, QStringLiteral("opened"));
        w->close();
    });
    window->importFile(folder.path() + QStringLiteral("/animals.csv"));
    EXPECT_TRUE(allAnswered());
}

// A package of one deck with a long name; then the name of a topic the subject has typed.
TEST_F(QuilloFit, PackageImportDialogWithItsHistoryAndAProblem) {
    quillo::anki::test::PackageBuilder p;
    p.deck(
        {10, QStringLiteral("Geology::Volcanoes of the Pacific Ring of Fire and their eruptions")});
    p.noteType(quillo::anki::test::basicType(100));
    p.note({1000,
            100,
            {QStringLiteral("Which volcano erupted in 1980 in Washington State?"),
             QStringLiteral("Mount St. Helens")}});
    p.note({1001, 100, {QStringLiteral("Etna"), QStringLiteral("Sicily")}});
    // The ids tie the package together: card 1 puts note 1000 into deck 10 and card 2 does so for
    // note 1001, both notes being of type 100.
    p.card({1, 1000, 10, 0}).card({2, 1001, 10, 0});
    p.review({1, QDateTime(QDate(2026, 3, 1), QTime(9, 0)).toMSecsSinceEpoch(), 3, 0});
    p.write(folder.path() + QStringLiteral("/Science.apkg"));
    open();
    thenAnswer([this](QWidget* w) {
        auto* dialog = qobject_cast<PackageImportDialog*>(w);
        ASSERT_NE(dialog, nullptr) << w->objectName().toStdString();
        check.inspect(w, QStringLiteral("opened"));
        // The topic typed is one the subject has: the problem is told.
        QTest::keyClicks(dialog->EdtImportTopic, QStringLiteral("Rivers"));
        // The problem may appear only after some events have run, so the label is polled.
        // Inspecting at once could catch the dialog still without its message.
        QTRY_VERIFY(!dialog->LblImportProblem->isHidden());
        check.inspect(w, QStringLiteral("with a problem"));
        w->close();
    });
    window->importFile(folder.path() + QStringLiteral("/Science.apkg"));
    EXPECT_TRUE(allAnswered());
}

TEST_F(QuilloFit, ResultsWindowSessionsAndReview) {
    quillo::test::writeMixedHistory(folder.path());
    // The clock is fixed before the window opens, so nothing shown depends on the day the test is
    // run.
    kovima::seams::setClock(
        [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::LocalTime); });
    open();
    openTopic(QStringLiteral("Science"), QStringLiteral("Volcanoes"));
    bool ran = false;
    // Capturing by reference is sound here, because the click below returns only after the results
    // window has closed.
    thenAnswer([&](QWidget* w) {
        auto* results = qobject_cast<ResultsWindow*>(w);
        ASSERT_NE(results, nullptr) << w->objectName().toStdString();
        // Set after the type check, so `ran` stays false if some other window came up.
        ran = true;
        check.inspect(w, QStringLiteral("a topic's sessions"));
        QTableView* table = results->TblSessions;
        // visualRect is in the coordinates of the viewport, so the click goes there and not to the
        // table. Rows count from zero: row 4 needs at least five sessions listed.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(4, 1)).center());
        check.inspect(w, QStringLiteral("a session chosen"));
        kovima::test::choose(results->CbxResultsTopic, QStringLiteral("All topics"));
        check.inspect(w, QStringLiteral("a subject's sessions"));
        QTabBar* bar = results->TabResults->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
        // A page of a tab widget is visible only while its tab is current, so this proves the
        // click on the second tab landed.
        ASSERT_TRUE(results->Review->isVisible());
        check.inspect(w, QStringLiteral("review"));
        click(results->BtnResultsClose);
    });
    click(find<QPushButton>("BtnResults"));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(allAnswered());
}

TEST_F(QuilloFit, ResultsWindowWithNothingRecorded) {
    // Undoes the copy made by SetUp, and must come before the window reads it.
    QFile::remove(folder.path() + QStringLiteral("/setup/results.csv"));
    open();
    thenInspect(QStringLiteral("nothing recorded"));
    click(find<QPushButton>("BtnResults"));
    EXPECT_TRUE(allAnswered());
}

// The check itself: each kind of fault in a small window is named, and a sound one passes.
TEST(FitCheckFinds, ACaptionCutShortAndControlsOverlapping) {
    struct Case {
        const char* what;
        std::function<void(QWidget&)> spoil; // run on the shown window
        // Pieces of text that must each turn up in what is found; an empty list means nothing may
        // be found.
        QStringList problems;
    };
    const Case cases[] = {
        {"sound", [](QWidget&) {}, {}},
        {"a caption cut short",
         [](QWidget& w) {
             auto* b = w.findChild<QPushButton*>(QStringLiteral("BtnLong"));
             // A fixed width binds the layout too, so it cannot widen the button again.
             b->setFixedWidth(b->width() / 3);
         },
         {"needs"}},
        {"controls of a layout on top of each other",
         [](QWidget& w) {
             w.layout()->setEnabled(false); // else it puts the button back
             w.findChild<QPushButton*>(QStringLiteral("BtnLong"))
                 ->move(w.findChild<QPushButton*>(QStringLiteral("BtnShort"))->pos());
         },
         {"BtnShort and BtnLong overlap"}},
        {"a label stretched over its neighbours",
         [](QWidget& w) {
             w.layout()->setEnabled(false);
             auto* label = w.findChild<QLabel*>(QStringLiteral("LblName"));
             // The extra 200 pixels carry the label past the short button and into the long one,
             // hence two overlaps.
             label->resize(label->width() + 200, label->height());
         },
         {"LblName and BtnShort overlap", "LblName and BtnLong overlap"}},
    };
    for (const Case& c : cases) {
        // A new window for each case, so no damage carries over.
        QWidget window;
        window.setObjectName(QStringLiteral("Probe"));
        auto* row = new QHBoxLayout(&window);
        row->addWidget(kovima::named(new QLabel(QStringLiteral("A label"), &window), "LblName"));
        row->addWidget(kovima::named(new QPushButton(QStringLiteral("OK"), &window), "BtnShort"));
        row->addWidget(kovima::named(
            new QPushButton(QStringLiteral("A rather long caption"), &window), "BtnLong"));
        window.show();
        // The controls need their final places first, since the cases measure from the present
        // sizes and positions.
        QCoreApplication::processEvents();
        c.spoil(window);
        FitCheck check;
        check.inspect(&window, QString::fromLatin1(c.what));
        const QString found = check.problems().join('\n');
        if (c.problems.isEmpty()) {
            EXPECT_EQ(found, "") << c.what;
        }
        // Only the named pieces are required; further problems in a spoilt window do not fail the
        // case.
        for (const QString& problem : c.problems)
            EXPECT_TRUE(found.contains(problem)) << c.what << ": " << found.toStdString();
    }
}

} // namespace
