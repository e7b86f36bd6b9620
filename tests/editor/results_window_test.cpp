// Quillo's results window opened from the editor: the chart and table of a topic and a subject,
// plain notes about unreadable lines, and "Study the missed questions" read back by Kovima.
#include "base/text_codec.h"
#include "content/topic_file.h"
#include "editor/gui/results_view.h"
#include "editor_fixture.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <sys/stat.h>

using namespace quillo;
using kovima::test::click;
using kovima::test::WorkingFolder;
using quillo::test::chooseRow;
using quillo::test::EditorTest;

namespace {

// Opens the results window through the editor's button and checks its chart, table, notes and the
// topic it makes of missed questions. SetUp lays out a folder with the fixture's results and two
// topics; openResults picks a subject and topic in the editor, runs a test's checks while the
// window is open and then closes it. The static helpers read the chart and table as plain lists
// and click rows. What the window wrote is checked on disk afterwards, partly with Kovima's own
// reader. ResultsChartTest builds on this with sessions of its own and the places of points on the
// screen.
class ResultsWindowTest : public EditorTest {
  protected:
    void SetUp() override {
        // The base class goes first, before anything is written to the folder.
        EditorTest::SetUp();
        QFile fixture(QStringLiteral(KOVIMA_TEST_DATA "/results/results.csv"));
        // A fatal failure in SetUp keeps the test body from running, so a missing fixture is
        // reported once and plainly.
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        folder.writeBytes(QStringLiteral("setup/results.csv"), fixture.readAll());
        // Four questions, as many as the recorded sessions of this topic had, so no text says that
        // the topic has changed. There is no file for Music / Scales, which serves as the topic
        // that is gone.
        folder.writeLines(QStringLiteral("subjects/Science/Volcanoes.txt"),
                          WorkingFolder::topicLines(4));
        folder.writeLines(QStringLiteral("subjects/Science/Rivers.txt"),
                          WorkingFolder::topicLines(3));
    }

    // Opens the results window from the editor's button with the editor's subject and topic
    // chosen, runs `inside` on it, then closes it with its Close button.
    void openResults(const QString& subject, const QString& topic,
                     std::function<void(ResultsWindow&)> inside) {
        open();
        chooseRow(find<QListWidget>("LstSubjects"), subject);
        // An empty name leaves the topic in the editor as it is after the subject has been chosen.
        if (!topic.isEmpty())
            chooseRow(find<QListWidget>("LstTopics"), topic);
        // An ASSERT in the answer leaves only the lambda, so this flag tells the function whether
        // the checks were started at all.
        bool ran = false;
        // Captures by reference, which holds because the answer runs during the click on
        // BtnResults below, while these locals still exist.
        thenAnswer([&](QWidget* w) {
            auto* results = qobject_cast<ResultsWindow*>(w);
            ASSERT_NE(results, nullptr) << w->objectName().toStdString();
            ran = true;
            inside(*results);
            // Runs even when an ASSERT in `inside` fails, since that returns from `inside` alone;
            // otherwise the window would stay open and hold up the click that opened it.
            click(results->findChild<QPushButton*>(QStringLiteral("BtnResultsClose")));
        });
        click(find<QPushButton>("BtnResults"));
        EXPECT_TRUE(ran);
        EXPECT_TRUE(allAnswered());
    }

    static QStringList seriesOf(ResultsWindow& w) {
        QStringList out;
        const auto* view = w.findChild<QChartView*>(QStringLiteral("ChartResults"));
        for (QAbstractSeries* s : view->chart()->series()) {
            const auto* line = qobject_cast<QLineSeries*>(s);
            // Written as "name (number of points)"; -1 marks a series that is not a line.
            out << QStringLiteral("%1 (%2)").arg(s->name()).arg(line ? line->count() : -1);
        }
        return out;
    }
    // Finds a column by its heading, so the tests do not depend on the order of columns. If there
    // is no such heading the search ends one past the last column and each row gives an empty
    // text, which the test of a single topic uses to show that the Topic column is absent.
    static QStringList column(ResultsWindow& w, const QString& title) {
        const auto* table = w.findChild<QTableView*>(QStringLiteral("TblSessions"));
        const QAbstractItemModel* model = table->model();
        int c = 0;
        while (c < model->columnCount() && model->headerData(c, Qt::Horizontal) != title)
            ++c;
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, c).data().toString();
        return out;
    }
    static void clickRow(ResultsWindow& w, int row, Qt::KeyboardModifiers modifiers = {}) {
        auto* table = w.findChild<QTableView*>(QStringLiteral("TblSessions"));
        // The mouse event goes to the viewport because that is where a table receives its clicks
        // and what visualRect measures from. The modifiers decide whether the row replaces the
        // selection or is added to it.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers,
                          table->visualRect(table->model()->index(row, 1)).center());
    }
};

TEST_F(ResultsWindowTest, TopicChartHasPracticeAndTestAndTheTableItsSessionsLatestFirst) {
    openResults("Science", "Volcanoes", [](ResultsWindow& w) {
        EXPECT_EQ(w.CbxResultsSubject->currentText(), "Science");
        EXPECT_EQ(w.CbxResultsTopic->currentText(), "Volcanoes");
        EXPECT_EQ(seriesOf(w), (QStringList{"Practice (3)", "Test (2)"}));
        EXPECT_EQ(w.ChartResults->chart()->title(), "Volcanoes: per cent achieved");
        // These five rows are the reference for the tests below: row 0 is the latest session and
        // row 4 the oldest. A row's place in this list matches its place in the lists of modes,
        // labels and times.
        EXPECT_EQ(column(w, "Achieved"), (QStringList{"75 %", "100 %", "83 %", "50 %", "57 %"}));
        EXPECT_EQ(column(w, "Mode"),
                  (QStringList{"Test", "Practice", "Practice", "Test", "Practice"}));
        EXPECT_EQ(column(w, "Marked incorrect"), (QStringList{"4", "", "3", "1 4", "2 4 2"}));
        EXPECT_EQ(column(w, "Time taken"), (QStringList{"2:00", "1:30", "2:30", "3:20", "5:00"}));
        EXPECT_EQ(column(w, "Topic"), QStringList(5, QString())) << "no topic column for one topic";
        EXPECT_EQ(w.LblResultsNote->text(),
                  "5 sessions of this topic. 2 lines of setup/results.csv could not be read and "
                  "are left out: 5, 9.");
        // No row has been chosen yet, so there is nothing to study.
        EXPECT_FALSE(w.BtnStudyMissed->isEnabled());
    });
}

TEST_F(ResultsWindowTest, SubjectShowsEachTopicWithTheLatestFirst) {
    openResults("Science", "Volcanoes", [](ResultsWindow& w) {
        kovima::test::choose(w.CbxResultsTopic, QStringLiteral("All topics"));
        // With several topics in one chart, each line's name starts with its topic.
        EXPECT_EQ(seriesOf(w), (QStringList{"Rivers: Test (1)", "Volcanoes: Practice (3)",
                                            "Volcanoes: Test (2)"}));
        EXPECT_EQ(column(w, "Topic"), (QStringList{"Rivers", "Volcanoes", "Volcanoes", "Volcanoes",
                                                   "Volcanoes", "Volcanoes"}));
        EXPECT_TRUE(w.LblResultsNote->text().startsWith("6 sessions in 2 topics of this subject"));

        // Changing the subject while all topics are shown keeps that choice instead of jumping to
        // one topic.
        kovima::test::choose(w.CbxResultsSubject, QStringLiteral("Music"));
        EXPECT_EQ(w.CbxResultsTopic->currentText(), "All topics");
        EXPECT_EQ(seriesOf(w), QStringList{"Scales: Practice (1)"});
    });
}

// The two sessions missed 4 and then 2, 4, 2, which makes two different questions. The test
// follows them from the selected rows to the saved file.
TEST_F(ResultsWindowTest, MissedQuestionsOfChosenSessionsBecomeATopicKovimaCanStudy) {
    openResults("Science", "Volcanoes", [this](ResultsWindow& w) {
        clickRow(w, 0);                      // missed 4
        clickRow(w, 4, Qt::ControlModifier); // missed 2, 4, 2
        EXPECT_TRUE(w.BtnStudyMissed->isEnabled());
        // These answers are queued while the results window is already open, for the name prompt
        // and message that the next click brings up.
        thenName(QStringLiteral("Volcanoes - missed"));
        thenPress(QMessageBox::Ok);
        click(w.BtnStudyMissed);
        ASSERT_TRUE(allAnswered());
        EXPECT_TRUE(seen.last().startsWith(
            "MsgInfo: \"Volcanoes - missed\" is saved in \"COMBINED TOPICS\" with the 2 missed "
            "questions. Kovima can study this topic: 2 questions."))
            << seen.last().toStdString();
    });
    // The editor lists and opens the new topic.
    EXPECT_EQ(find<QListWidget>("LstSubjects")->currentItem()->text(), "COMBINED TOPICS");
    EXPECT_EQ(find<QListWidget>("LstTopics")->currentItem()->text(), "Volcanoes - missed");

    // Kovima's own reader: a usable topic of questions 2 and 4, in the topic's order.
    const QByteArray bytes =
        folder.readBytes(QStringLiteral("subjects/COMBINED TOPICS/Volcanoes - missed.txt"));
    EXPECT_EQ(kovima::topicVerdict(kovima::checkTopic(bytes)), kovima::TopicVerdict::Usable);
    kovima::LoadedTopic loaded;
    kovima::LoadOptions options;
    // Reports all media as present, so that the check is about the questions alone.
    options.mediaExists = [](const QString&) { return true; };
    EXPECT_EQ(kovima::loadTopic(bytes, loaded, options).questions, 2);
    // The loaded arrays are read from 1 here. Question 2 comes before 4 although the session
    // chosen first had missed 4.
    EXPECT_EQ(loaded.OriginalQuestion[1], "Question 2");
    EXPECT_EQ(loaded.OriginalQuestion[2], "Question 4");
    // The questions have new labels 1 and 2, not the 2 and 4 they had in Volcanoes.
    EXPECT_EQ(loaded.QuestionArray[1].label, "1");
    EXPECT_EQ(loaded.QuestionArray[2].label, "2");
}

TEST_F(ResultsWindowTest, AnExistingNameOrASingleMissIsRefusedAndNothingIsWritten) {
    folder.writeLines(QStringLiteral("subjects/COMBINED TOPICS/Taken.txt"),
                      WorkingFolder::topicLines(2));
    // Kept to prove later, byte for byte, that the refused save did not touch the file.
    const QByteArray taken = folder.readBytes(QStringLiteral("subjects/COMBINED TOPICS/Taken.txt"));
    openResults("Science", "Volcanoes", [this](ResultsWindow& w) {
        // One question is too few for a topic. No name is queued here, because the refusal comes
        // before a name is asked for.
        clickRow(w, 2); // missed only 3
        thenPress(QMessageBox::Ok);
        click(w.BtnStudyMissed);
        EXPECT_TRUE(seen.last().contains("only one question marked incorrect"));

        // A click without Ctrl replaces the selection, so the misses are now 1 and 4 and the
        // attempt gets as far as the name.
        clickRow(w, 3); // missed 1 and 4
        thenName(QStringLiteral("Taken"));
        thenPress(QMessageBox::Ok);
        click(w.BtnStudyMissed);
        EXPECT_EQ(seen.last(), "MsgInfo: A topic called \"Taken\" exists already in \"COMBINED "
                               "TOPICS\".");
        // A refused name must not be remembered as a topic that was made, or the editor might be
        // told to open it.
        EXPECT_FALSE(w.madeTopic().has_value());
    });
    EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/COMBINED TOPICS/Taken.txt")), taken);
}

TEST_F(ResultsWindowTest, WithoutAResultsFileTheWindowSaysSoPlainly) {
    // The relative path works because the test's folder is the current directory. SetUp has put
    // the file there, so it has to be taken away again.
    QFile::remove(QStringLiteral("setup/results.csv"));
    openResults("Science", "Volcanoes", [](ResultsWindow& w) {
        EXPECT_TRUE(
            w.LblResultsNote->text().startsWith("No Practice or Test has been recorded yet."));
        // With nothing recorded there is no subject to pick, and the chart and table must be
        // empty.
        EXPECT_FALSE(w.CbxResultsSubject->isEnabled());
        EXPECT_TRUE(seriesOf(w).isEmpty());
        EXPECT_EQ(w.ChartResults->chart()->title(), "");
        EXPECT_EQ(w.TblSessions->model()->rowCount(), 0);
    });
}

TEST_F(ResultsWindowTest, ANamedPipeInPlaceOfTheFileNeitherHangsNorIsRead) {
    QFile::remove(QStringLiteral("setup/results.csv"));
    // Waiting for a writer on this pipe would hang the window and with it the test, so getting as
    // far as the note is part of what is checked.
    ASSERT_EQ(::mkfifo("setup/results.csv", 0600), 0);
    openResults("Science", QString(), [](ResultsWindow& w) {
        EXPECT_TRUE(w.LblResultsNote->text().contains("is not a regular file"))
            << w.LblResultsNote->text().toStdString();
    });
}

// The chart of a topic whose sessions crowd into a few hours: every point stands apart on the
// screen, in the order of the sessions, and each is linked both ways with its row of the table.
class ResultsChartTest : public ResultsWindowTest {
  protected:
    // Writes the results file: `ends` are the sessions' end times (UTC), Practice and Test in
    // turn, session i scoring 10 * i per cent and missing question i % 4 + 1.
    void writeSessions(const QList<QDateTime>& ends) {
        QByteArray csv = kovima::resultsHeader();
        for (qsizetype i = 0; i < ends.size(); ++i) {
            kovima::ResultsRecord r;
            r.ended = ends[i];
            r.subject = QStringLiteral("Science");
            r.topic = QStringLiteral("Volcanoes");
            // Counting starts at 0, so even sessions are Practice and odd ones Test.
            r.mode = i % 2 == 0 ? QStringLiteral("Practice") : QStringLiteral("Test");
            r.sequence = QStringLiteral("Regular");
            r.questions = 4;
            r.correct = 3;
            r.incorrect = 1;
            r.attempted = 4;
            // The score is a mark to recognise a session by and is not worked out from the 3
            // correct of 4, which would be 75. It repeats after ten sessions: session 12 scores 20
            // again.
            r.percentage = int(10 * (i % 10));
            // Goes round the topic's four questions: session 5 gives 5 % 4 + 1 = 2.
            r.incorrectLabels = QString::number(i % 4 + 1);
            csv += kovima::formatResultsLine(r);
        }
        // Replaces the fixture's results that SetUp copied, so the chart shows these sessions
        // alone.
        folder.writeBytes(QStringLiteral("setup/results.csv"), csv);
    }

    // Series and index identify a point for isPointSelected, and the percentage tells which
    // session it is. The pointer is good only as long as the chart keeps that series.
    struct OnScreen {
        QLineSeries* series;
        int index;
        int percentage;
        QPoint at; // in the chart view's viewport
    };
    // Every point of the chart where the person sees it.
    static std::vector<OnScreen> points(ResultsWindow& w) {
        std::vector<OnScreen> out;
        QChart* chart = w.ChartResults->chart();
        for (QAbstractSeries* s : chart->series()) {
            auto* line = qobject_cast<QLineSeries*>(s);
            for (int i = 0; line && i < line->count(); ++i) {
                // A point passes through three systems before it can be clicked: its values become
                // a position in the chart, then in the scene, then a pixel of the view.
                const QPointF inChart = chart->mapToPosition(line->at(i), line);
                out.push_back({line, i, int(line->at(i).y()),
                               w.ChartResults->mapFromScene(chart->mapToScene(inChart))});
            }
        }
        return out;
    }
    static QList<int> chosenRows(ResultsWindow& w) {
        QList<int> rows;
        for (const QModelIndex& i : w.TblSessions->selectionModel()->selectedRows())
            rows << i.row();
        // A selection lists its rows in no promised order, so they are sorted to be comparable.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

TEST_F(ResultsChartTest, SessionsCloseInTimeStandApartOnTheScreenInTheirOrder) {
    const QDateTime day(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);
    struct Case {
        const char* what;
        QList<QDateTime> ends;
        int leastGapPx;
    };
    QList<QDateTime> twoDays;
    // Sixty sessions 48 minutes apart: 60 times 2880 seconds is exactly two days.
    for (int i = 0; i < 60; ++i)
        twoDays << day.addSecs(qint64(i) * 2880);
    // The gaps could not be kept on an axis drawn to time. In the first case ten minutes out of a
    // week is about a thousandth of the width, roughly one pixel in a thousand, yet 60 are
    // required. The more sessions there are, the smaller the gap that can be asked for.
    const Case cases[] = {
        {"four in a morning, one a week later",
         {day, day.addSecs(600), day.addSecs(1800), day.addSecs(10800), day.addDays(7)},
         60},
        {"three within two minutes", {day, day.addSecs(60), day.addSecs(120)}, 100},
        {"sixty over two days", twoDays, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written before the window is opened, so each case is read afresh.
        writeSessions(c.ends);
        openResults("Science", "Volcanoes", [&](ResultsWindow& w) {
            // This local list of points hides the fixture's list of messages for the rest of the
            // answer.
            std::vector<OnScreen> seen = points(w);
            // Practice and Test are separate lines, and together they must have one point for each
            // session.
            ASSERT_EQ(seen.size(), size_t(c.ends.size()));
            // Session i scored 10 * (i % 10): the order by score is the order in time here.
            std::sort(seen.begin(), seen.end(),
                      [](const OnScreen& a, const OnScreen& b) { return a.at.x() < b.at.x(); });
            for (size_t i = 0; i < seen.size(); ++i) {
                // Sorted from left to right, the scores must run 0, 10, 20 and so on; a pair of
                // sessions in the wrong order breaks the sequence.
                EXPECT_EQ(seen[i].percentage, int(10 * (i % 10))) << "point " << i;
                EXPECT_TRUE(w.ChartResults->viewport()->rect().contains(seen[i].at));
                // The first point has no neighbour on its left to be measured against.
                if (i > 0) {
                    EXPECT_GE(seen[i].at.x() - seen[i - 1].at.x(), c.leastGapPx) << "point " << i;
                }
            }
        });
    }
}

TEST_F(ResultsChartTest, ARowChosenMarksItsPointAndAPointClickedChoosesItsRow) {
    const QDateTime day(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);
    writeSessions({day, day.addSecs(600), day.addSecs(1200), day.addSecs(1800)});
    openResults("Science", "Volcanoes", [&](ResultsWindow& w) {
        // Latest first: row 0 is session 4 (Test, 30 %), row 3 session 1 (Practice, 0 %).
        struct Case {
            int row;
            int percentage;
        };
        // The rows are visited out of order, and each plain click must also take the mark off the
        // point chosen before.
        for (const Case c : {Case{0, 30}, Case{3, 0}, Case{1, 20}}) {
            clickRow(w, c.row);
            int marked = 0;
            for (const OnScreen& p : points(w)) {
                const bool selected = p.series->isPointSelected(p.index);
                // The four scores are all different, so comparing them shows both that the right
                // point is marked and that no other one is.
                EXPECT_EQ(selected, p.percentage == c.percentage) << "row " << c.row;
                marked += selected ? 1 : 0;
            }
            EXPECT_EQ(marked, 1);
        }
        // The points are collected once and used throughout the clicks, so a click must change the
        // selection without replacing the chart's series.
        for (const OnScreen& p : points(w)) {
            QTest::mouseClick(w.ChartResults->viewport(), Qt::LeftButton, Qt::NoModifier, p.at);
            const QList<int> rows = chosenRows(w);
            ASSERT_EQ(rows.size(), 1) << p.percentage;
            // The row number is looked up in the Achieved column, which ties the chosen row to the
            // clicked point by its score.
            EXPECT_EQ(column(w, "Achieved")[rows[0]], QString::number(p.percentage) + " %");
            EXPECT_TRUE(p.series->isPointSelected(p.index));
        }
        // With Ctrl a click adds a session, as in the table.
        const std::vector<OnScreen> all = points(w);
        // A plain click first, to reduce the selection to one session whatever the loop left
        // behind; the Ctrl click then makes it two.
        QTest::mouseClick(w.ChartResults->viewport(), Qt::LeftButton, Qt::NoModifier, all[0].at);
        QTest::mouseClick(w.ChartResults->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          all[1].at);
        EXPECT_EQ(chosenRows(w).size(), 2);
    });
}

TEST_F(ResultsWindowTest, MissedLabelsShowTheirQuestionsAndWhatBecameOfTheirTopic) {
    // Volcanoes had 4 questions when studied; now it has 3, so its question 4 is gone.
    folder.writeLines(QStringLiteral("subjects/Science/Volcanoes.txt"),
                      WorkingFolder::topicLines(3));
    openResults("Science", "Volcanoes", [](ResultsWindow& w) {
        const QStringList missed = column(w, "Marked incorrect");
        // Later checks count on row 4 being this session, with question 2 missed twice.
        ASSERT_EQ(missed[4], "2 4 2");
        const QAbstractItemModel* model = w.TblSessions->model();
        // The missed labels are in the last column, and the explanation is a tooltip on that cell.
        const int missedColumn = model->columnCount() - 1;
        EXPECT_EQ(model->index(4, missedColumn).data(Qt::ToolTipRole).toString(),
                  "The topic \"Volcanoes\" has changed since: it had 4 questions, now 3. The "
                  "texts are today's.\n2: Question 2 (marked incorrect 2 times)\n4: (no longer in "
                  "the topic)");
        clickRow(w, 2); // missed 3
        clickRow(w, 4, Qt::ControlModifier);
        const QStringList shown = w.TxtMissedQuestions->toPlainText().split('\n');
        // Seven lines: a heading, the change note and one label for the first session, then a
        // heading, the note and two labels for the second.
        ASSERT_EQ(shown.size(), 7) << shown.join('\n').toStdString();
        // Sessions are numbered from the oldest while rows start at the latest, so of five
        // sessions row 2 is session 3 and row 4 is session 1.
        EXPECT_TRUE(shown[0].startsWith("Session 3, ")) << shown[0].toStdString();
        EXPECT_EQ(shown[1], "    The topic \"Volcanoes\" has changed since: it had 4 questions, "
                            "now 3. The texts are today's.");
        EXPECT_EQ(shown[2], "    3: Question 3");
        EXPECT_TRUE(shown[3].startsWith("Session 1, ")) << shown[3].toStdString();
        EXPECT_EQ(shown[4], "    The topic \"Volcanoes\" has changed since: it had 4 questions, "
                            "now 3. The texts are today's.");
        EXPECT_EQ(shown[5], "    2: Question 2 (marked incorrect 2 times)");
        EXPECT_EQ(shown[6], "    4: (no longer in the topic)");
    });
    // A topic that is gone keeps its labels and says so.
    openResults("Science", QString(), [](ResultsWindow& w) {
        kovima::test::choose(w.CbxResultsSubject, QStringLiteral("Music"));
        clickRow(w, 0);
        // The heading line is left out of the comparison; what matters is that the label survives
        // without its question.
        EXPECT_EQ(w.TxtMissedQuestions->toPlainText().split('\n').mid(1),
                  (QStringList{"    The topic \"Scales\" no longer exists, so only the labels are "
                               "known.",
                               "    2: (text unknown)"}));
    });
}

TEST_F(ResultsWindowTest, StudyingTheMissedQuestionsSaysThatSessionsMustBeChosenFirst) {
    openResults("Science", "Volcanoes", [](ResultsWindow& w) {
        // The same text is expected beside the button and as its tooltip, so that a disabled
        // button explains itself.
        const QString hint = "Choose sessions in the table or on the chart first (Ctrl+click "
                             "adds one more).";
        EXPECT_FALSE(w.BtnStudyMissed->isEnabled());
        EXPECT_TRUE(w.LblMissedHint->isVisible());
        EXPECT_EQ(w.LblMissedHint->text(), hint);
        EXPECT_EQ(w.BtnStudyMissed->toolTip(), hint);
        clickRow(w, 3);                      // missed 1 and 4
        clickRow(w, 4, Qt::ControlModifier); // missed 2, 4 and 2 again
        EXPECT_TRUE(w.BtnStudyMissed->isEnabled());
        // The count includes repeats: two misses in one session and three in the other make 5,
        // although they concern just the questions 1, 2 and 4.
        EXPECT_EQ(w.LblMissedHint->text(), "2 sessions chosen, 5 marked incorrect in all.");
        EXPECT_TRUE(w.BtnStudyMissed->toolTip().startsWith("Write the questions"));
        // A second Ctrl click takes a row out again. With both gone the button and hint must
        // return to how they began.
        clickRow(w, 3, Qt::ControlModifier);
        clickRow(w, 4, Qt::ControlModifier);
        EXPECT_FALSE(w.BtnStudyMissed->isEnabled());
        EXPECT_EQ(w.LblMissedHint->text(), hint);
    });
}

// A DUE FOR REVIEW session gathers questions of several topics, each with its own topic's label:
// two topics' question 1 are two questions, found and counted in their own topics.
TEST_F(ResultsWindowTest, ADueSessionsMissesAreShownAndStudiedFromTheirOwnTopics) {
    // The comma and quotes in the name test the reading of the file: the cell of sources is quoted
    // there and the inner quotes are doubled.
    folder.writeLines(QStringLiteral("subjects/Geography/Capitals, \"old\" Europe.txt"),
                      WorkingFolder::topicLines(3, [](int i, auto& r) {
                          // Changes the question texts alone, so Capitals can be told from
                          // Volcanoes while its answers stay as topicLines makes them.
                          r.question = {QStringLiteral("Capital %1").arg(i)};
                      }));
    // As Kovima writes it: the labels 1 1 3 1 2, then where each comes from; a topic that is gone
    // since (Science/Lakes) keeps its label.
    folder.writeBytes(
        QStringLiteral("setup/results.csv"),
        kovima::resultsHeader() +
            "2024-03-05T18:00:00+01:00,Science,Volcanoes,Test,Regular,no,4,3,1,4,75,finished,"
            "120,2,\r\n"
            "2024-03-06T09:00:00+01:00,DUE FOR REVIEW,All subjects,Test,Regular,no,7,2,5,7,28,"
            "finished,300,1 1 3 1 2,\"Science/Volcanoes/1|Geography/Capitals, \"\"old\"\" "
            "Europe/1|Geography/Capitals, \"\"old\"\" Europe/3|Science/Volcanoes/1|Science/Lakes/"
            "2\"\r\n");
    openResults("Science", "Volcanoes", [this](ResultsWindow& w) {
        kovima::test::choose(w.CbxResultsSubject, QStringLiteral("DUE FOR REVIEW"));
        EXPECT_EQ(w.CbxResultsTopic->currentText(), "All topics");
        EXPECT_EQ(column(w, "Marked incorrect"), QStringList{"1 1 3 1 2"});
        clickRow(w, 0);
        // Built from the sources, not from the session's own names. Volcanoes 1 comes first and
        // fourth in the list and is shown once with a count of two; the 1 of Capitals stays a
        // separate question.
        const QStringList expected = {
            "Science / Volcanoes:",
            "    1: Question 1 (marked incorrect 2 times)",
            "Geography / Capitals, \"old\" Europe:",
            "    1: Capital 1",
            "    3: Capital 3",
            "Science / Lakes: the topic no longer exists, so only the labels are known.",
            "    2: (text unknown)",
        };
        const QStringList shown = w.TxtMissedQuestions->toPlainText().split('\n');
        // The seven expected lines and the session's heading.
        ASSERT_EQ(shown.size(), 8) << shown.join('\n').toStdString();
        EXPECT_TRUE(shown[0].startsWith("Session 1, ")) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].endsWith(", All subjects:")) << shown[0].toStdString();
        // The pane indents the lines by four more spaces under the heading, while the tooltip
        // checked below has them without that indent.
        for (qsizetype i = 0; i < expected.size(); ++i)
            EXPECT_EQ(shown[i + 1], "    " + expected[i]);
        const QAbstractItemModel* model = w.TblSessions->model();
        EXPECT_EQ(model->index(0, model->columnCount() - 1).data(Qt::ToolTipRole).toString(),
                  expected.join('\n'));
        // Counts all five recorded labels, including the repeat and the one whose topic is gone.
        EXPECT_EQ(w.LblMissedHint->text(), "1 session chosen, 5 marked incorrect in all.");

        thenName(QStringLiteral("Missed questions"));
        thenPress(QMessageBox::Ok);
        click(w.BtnStudyMissed);
        ASSERT_TRUE(allAnswered());
        // Of the five misses one is a repeat and one has lost its topic, which leaves three
        // questions to save.
        EXPECT_TRUE(seen.last().startsWith(
            "MsgInfo: \"Missed questions\" is saved in \"COMBINED TOPICS\" with the 3 missed "
            "questions."))
            << seen.last().toStdString();
        // What could not be included is named at the end of the message and does not prevent the
        // saving.
        EXPECT_TRUE(seen.last().endsWith(" These topics no longer exist: Science / Lakes."))
            << seen.last().toStdString();
    });
    const QByteArray bytes =
        folder.readBytes(QStringLiteral("subjects/COMBINED TOPICS/Missed questions.txt"));
    EXPECT_EQ(kovima::topicVerdict(kovima::checkTopic(bytes)), kovima::TopicVerdict::Usable);
    kovima::LoadedTopic loaded;
    kovima::LoadOptions options;
    options.mediaExists = [](const QString&) { return true; };
    // Stops here if the number is wrong, since the checks below read the entries 1 to 3.
    ASSERT_EQ(kovima::loadTopic(bytes, loaded, options).questions, 3);
    EXPECT_EQ(loaded.OriginalQuestion[1], "Question 1");
    EXPECT_EQ(loaded.OriginalQuestion[2], "Capital 1");
    EXPECT_EQ(loaded.OriginalQuestion[3], "Capital 3");
    // The third question was number 3 in Capitals, so its answer shows that questions and answers
    // were copied together.
    EXPECT_EQ(loaded.OriginalAnswer[3], "Answer 3");
}

} // namespace
