// The Review view of Quillo's results window, opened from the editor and driven by clicks and
// keys: its figures and forecast for a small store, sorting the cards, saving the desired
// retention (and refusing one out of range), a folder with no store, the retention chart and
// Optimize on stores of the trainer's oracle histories.
#include "editor/gui/controls.h"
#include "editor/gui/results_view.h"
#include "editor/gui/retention_chart.h"
#include "editor/gui/review_view.h"
#include "editor_fixture.h"
#include "review_history.h"
#include "table_store.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using namespace quillo;
using kovima::test::click;
using kovima::test::WorkingFolder;
using quillo::test::chooseRow;
using quillo::test::EditorTest;

namespace {

// Each test here writes its review history or broken store into the working folder first, because
// the view reads it when the window opens. openReview then drives the real editor to the Review
// tab and hands the live view to the test's lambda, so what the lambda checks is the state of an
// open window. The helpers read the table and the forecast chart back as plain lists, or act on
// the view with mouse and keys. Checks placed after openReview look at setup/reviews.db once the
// window has closed, which shows what was really saved.
class ReviewViewTest : public EditorTest {
  protected:
    // The clock is pinned so that due days, the forecast and "today" come out the same on whatever
    // day the tests run. Tests whose histories need another date call setClock again before
    // openReview.
    void SetUp() override {
        EditorTest::SetUp();
        folder.writeLines(QStringLiteral("subjects/Science/Volcanoes.txt"),
                          WorkingFolder::topicLines(2));
        // Today is 6 March 2024.
        kovima::seams::setClock(
            [] { return QDateTime(QDate(2024, 3, 6), QTime(12, 0), Qt::LocalTime); });
    }

    // Opens the results window from the editor on the Science subject (and `topic`), clicks the
    // Review tab, runs `inside` on the view, then closes the window.
    void openReview(const QString& topic, const std::function<void(ReviewView&)>& inside) {
        // The topic is chosen after the subject, since the list of topics belongs to the chosen
        // subject. An empty `topic` leaves the editor with only the subject selected.
        open();
        chooseRow(find<QListWidget>("LstSubjects"), QStringLiteral("Science"));
        if (!topic.isEmpty())
            chooseRow(find<QListWidget>("LstTopics"), topic);
        // An ASSERT inside the lambda below leaves only that lambda, so the outer function would
        // carry on unaware. `ran` is set once the view has been found and shown, and checking it
        // at the end catches a window that never got that far.
        bool ran = false;
        // The answer has to be queued before BtnResults is clicked: it runs while that click is
        // still being handled, and it must press the close button for the click to return. Queued
        // afterwards, it would come too late to reach the window.
        thenAnswer([&](QWidget* w) {
            auto* results = qobject_cast<ResultsWindow*>(w);
            ASSERT_NE(results, nullptr) << w->objectName().toStdString();
            auto* tabs = results->findChild<QTabWidget*>(QStringLiteral("TabResults"));
            ASSERT_NE(tabs, nullptr);
            QTabBar* bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
            auto* view = results->findChild<ReviewView*>(QStringLiteral("ReviewView"));
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(view->isVisible());
            ran = true;
            inside(*view);
            click(results->findChild<QPushButton*>(QStringLiteral("BtnResultsClose")));
        });
        click(find<QPushButton>("BtnResults"));
        EXPECT_TRUE(ran);
        EXPECT_TRUE(allAnswered());
    }

    // Gives the texts of one column in the order the rows are shown, as it reads the model the
    // table itself uses. When no header has the title, `c` stops at columnCount and each row
    // yields an empty string, so the result keeps one entry per row; the check for a missing
    // Subject column relies on that and expects two empty strings.
    static QStringList column(ReviewView& v, const QString& title) {
        const QAbstractItemModel* model = v.TblCards->model();
        int c = 0;
        while (c < model->columnCount() && model->headerData(c, Qt::Horizontal) != title)
            ++c;
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, c).data().toString();
        return out;
    }
    // Sorting is tested through a real click on the header instead of a call to the model. The
    // position comes from sectionViewportPosition because the click goes to the header's viewport,
    // and the middle of the section keeps clear of its edges, where a press would start a resize.
    static void clickHeader(ReviewView& v, const QString& title) {
        QHeaderView* header = v.TblCards->horizontalHeader();
        const QAbstractItemModel* model = v.TblCards->model();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal) == title) {
                const QPoint middle(header->sectionViewportPosition(c) + header->sectionSize(c) / 2,
                                    header->height() / 2);
                QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
                return;
            }
        }
        ADD_FAILURE() << "no column " << title.toStdString();
    }
    // Returns the bar heights, index 0 being today. If the chart does not hold one bar series with
    // one bar set, the list comes back empty, so callers compare its size or its whole content
    // before trusting an index.
    static QList<qreal> forecast(ReviewView& v) {
        const auto series = v.ChartForecast->chart()->series();
        EXPECT_EQ(series.size(), 1);
        const auto* bars = qobject_cast<QBarSeries*>(series.value(0));
        QList<qreal> out;
        if (bars != nullptr && bars->count() == 1) {
            for (int i = 0; i < bars->barSets()[0]->count(); ++i)
                out << bars->barSets()[0]->at(i);
        }
        return out;
    }
    // The click gives the box focus and Ctrl+A selects the old text, so the first typed character
    // replaces it. With an empty `text` nothing is typed and the old content stays, merely
    // selected.
    static void type(QLineEdit* edit, const QString& text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }
};

// Starts from the narrow selection taken over from the editor and widens it to all subjects, so
// the same history has to give two different sets of figures within one window.
TEST_F(ReviewViewTest, FiguresForecastAndCardsOfTheEditorsTopicThenOfEverySubject) {
    quillo::test::writeMixedHistory(folder.path());
    openReview(QStringLiteral("Volcanoes"), [](ReviewView& v) {
        EXPECT_EQ(v.CbxReviewSubject->currentText(), "Science");
        EXPECT_EQ(v.CbxReviewTopic->currentText(), "Volcanoes");
        EXPECT_EQ(v.LblReviewCards->text(), "2");
        EXPECT_EQ(v.LblReviewRetention->text(),
                  "100 % of 1 review of due cards remembered, desired 90 %");
        EXPECT_EQ(column(v, "Question"), (QStringList{"Lava", "Magma"})) << "due first";
        EXPECT_EQ(column(v, "Subject"), (QStringList{"", ""})) << "no subject column for one";

        kovima::test::choose(v.CbxReviewSubject, QStringLiteral("All subjects"));
        EXPECT_FALSE(v.CbxReviewTopic->isEnabled());
        EXPECT_EQ(v.LblReviewCards->text(), "6");
        // Two of the three reviews remembered is 66.7 %, shown rounded to 67 %. The desired
        // retention is one setting of the store, so it stays at 90 % whichever subject is chosen.
        EXPECT_EQ(v.LblReviewRetention->text(),
                  "67 % of 3 reviews of due cards remembered, desired 90 %");
        const QList<qreal> days = forecast(v);
        // An ASSERT, because days[0] and days[3] are read below and an empty list from forecast
        // would put them out of range.
        ASSERT_EQ(days.size(), ForecastDays);
        EXPECT_EQ(QString::number(days[0]), v.LblReviewDue->text()) << "today's bar is due today";
        // The bars count the table's due days; those before today count as today.
        QList<qreal> fromTable(ForecastDays, 0);
        for (const QString& due : column(v, "Due")) {
            // A card due on 9 March gives 3 and is counted in fromTable[3]; one due on 4 March
            // gives -2, which std::max lifts to 0, so it joins today's bar. The check on the next
            // line keeps the index below ForecastDays.
            const qint64 ahead = QDate(2024, 3, 6).daysTo(QDate::fromString(due, Qt::ISODate));
            ASSERT_LT(ahead, ForecastDays) << "every card falls due within the month";
            fromTable[int(std::max<qint64>(ahead, 0))] += 1;
        }
        EXPECT_EQ(days, fromTable);
        EXPECT_GT(days[0], 0);
        EXPECT_GT(days[3], 0) << "Fifth, due on 9 March";
        EXPECT_EQ(column(v, "Subject").count("Music"), 3);
        EXPECT_TRUE(column(v, "Question").contains("Answer to Fifth"));
        EXPECT_TRUE(v.LblReviewRecall->text().endsWith(" %"));
        EXPECT_FALSE(v.LblReviewNote->text().contains("No reviews yet"));
    });
}

// A card's texts hold the sound marks of the topic; the table shows them as Kovima does, a speaker
// where a sound plays, never the raw mark.
TEST_F(ReviewViewTest, CardTextsShowASpeakerWhereTheTopicHasASoundMark) {
    using kovima::Rating;
    // One card has a mark at the start of the question and one at the end of the answer, so text
    // is left on either side of a mark. The expected results also show that the spaces around the
    // marks are kept tidy, with none left over at the ends.
    const kovima::CardText spoken{QStringLiteral("[sound:bonjour.mp3] Bonjour"),
                                  QStringLiteral("Hello [sound:hello.ogg]"),
                                  false,
                                  QStringLiteral("Science"),
                                  QStringLiteral("Volcanoes"),
                                  QStringLiteral("1")};
    // A question that is nothing but a mark, written in capitals: it must still be recognised and
    // leave the speaker alone as the whole text.
    const kovima::CardText soundOnly{QStringLiteral("[SOUND:rumble.wav]"),
                                     QStringLiteral("Lava"),
                                     false,
                                     QStringLiteral("Science"),
                                     QStringLiteral("Volcanoes"),
                                     QStringLiteral("2")};
    quillo::test::importReviews(folder.path(),
                                {{spoken, Rating::Good, quillo::test::reviewTime(3, 1, 10)},
                                 {soundOnly, Rating::Good, quillo::test::reviewTime(3, 1, 11)}});
    openReview(QStringLiteral("Volcanoes"), [](ReviewView& v) {
        // Sorting by question fixes the row order before it is compared. The lone speaker is a
        // prefix of the speaker followed by " Bonjour", so it comes first in ascending order, and
        // the tool tips below are expected in that same order.
        clickHeader(v, "Question");
        const QString speaker = QString::fromUtf8("\U0001F50A");
        EXPECT_EQ(column(v, "Question"), (QStringList{speaker, speaker + " Bonjour"}));
        const QAbstractItemModel* model = v.TblCards->model();
        QStringList tips;
        for (int r = 0; r < model->rowCount(); ++r)
            tips << model->index(r, 0).data(Qt::ToolTipRole).toString();
        EXPECT_EQ(tips, (QStringList{speaker + "\nAnswer: Lava",
                                     speaker + " Bonjour\nAnswer: " + speaker + " Hello"}));
    });
}

TEST_F(ReviewViewTest, ClickingAHeaderSortsNumbersAsNumbersAndAgainTheOtherWay) {
    // Stabilities of 1.3 to about 40 days: as texts "12.3" would come before "8.3".
    quillo::test::writeMixedHistory(folder.path());
    using kovima::Rating;
    // Adds a seventh card to the six of the mixed history. Two Easy reviews eight days apart give
    // it the longest stability of them all, which puts it above 10 days and, further down, at the
    // top of the descending order.
    quillo::test::importReviews(folder.path(),
                                {{quillo::test::reviewCard("Science", "Volcanoes", "Ash"),
                                  Rating::Easy, quillo::test::reviewTime(2, 1, 10)},
                                 {quillo::test::reviewCard("Science", "Volcanoes", "Ash"),
                                  Rating::Easy, quillo::test::reviewTime(2, 9, 10)}});
    openReview(QString(), [](ReviewView& v) {
        kovima::test::choose(v.CbxReviewSubject, QStringLiteral("All subjects"));
        const auto numbers = [&v] {
            std::vector<double> out;
            for (const QString& s : column(v, "Stability")) {
                EXPECT_TRUE(s.endsWith(" d")) << s.toStdString();
                out.push_back(s.chopped(2).toDouble());
            }
            return out;
        };
        clickHeader(v, "Stability");
        const std::vector<double> up = numbers();
        ASSERT_EQ(up.size(), 7u);
        EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
        EXPECT_GE(up.back(), 10) << "the case where text order differs";
        EXPECT_LT(up.front(), 10);

        clickHeader(v, "Stability");
        const std::vector<double> down = numbers();
        // Walking the list backwards and finding it ascending means it is descending from the
        // front; equal neighbours are allowed either way.
        EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
        EXPECT_EQ(column(v, "Question").first(), "Ash");

        clickHeader(v, "Lapses");
        // The table was last sorted downwards by Stability, yet the zeros are expected first: a
        // click on another column starts ascending again instead of keeping the previous
        // direction.
        EXPECT_EQ(column(v, "Lapses"), (QStringList{"0", "0", "0", "0", "0", "1", "1"}));
        clickHeader(v, "Due");
        QStringList due = column(v, "Due");
        // The dates are written year first, as the ISO parsing in the forecast test also relies
        // on, so comparing them as text gives the order of the days.
        EXPECT_TRUE(std::is_sorted(due.begin(), due.end()));
    });
}

TEST_F(ReviewViewTest, TheDesiredRetentionIsSavedAndOneOutOfRangeRefusedPlainly) {
    quillo::test::writeMixedHistory(folder.path());
    openReview(QString(), [this](ReviewView& v) {
        EXPECT_EQ(v.EdtRetention->text(), "0.90");
        type(v.EdtRetention, QStringLiteral("0.85"));
        click(v.BtnSaveRetention);
        EXPECT_EQ(v.EdtRetention->text(), "0.85");
        EXPECT_TRUE(v.LblReviewRetention->text().endsWith("desired 85 %"))
            << v.LblReviewRetention->text().toStdString();

        // The reply to the message box is queued before Return is pressed, since the box opens
        // during that key press and waits for its button. Return in the box saves just as the
        // button does, so both ways in are covered.
        thenPress(QMessageBox::Ok);
        type(v.EdtRetention, QStringLiteral("0.99"));
        QTest::keyClick(v.EdtRetention, Qt::Key_Return);
        ASSERT_TRUE(allAnswered());
        // The message quotes the refused entry and also the value that remains, which must be the
        // 0.85 saved a moment ago and not the 0.90 the window opened with.
        EXPECT_EQ(seen.last(), "MsgInfo: The desired retention must be a number from 0.70 to "
                               "0.97 (or 70 % to 97 %); \"0.99\" is not saved, and 0.85 stays.");
    });
    // Opened afresh once the window is closed, so the value comes from the file. It proves both
    // that 0.85 was written and that the refused 0.99 was not.
    auto opening = kovima::ReviewStore::open(folder.path());
    ASSERT_TRUE(opening.store);
    EXPECT_DOUBLE_EQ(opening.store->desiredRetention(), 0.85);
}

TEST_F(ReviewViewTest, WithoutAStoreTheViewSaysNoReviewsYetAndCreatesNoFile) {
    openReview(QStringLiteral("Volcanoes"), [](ReviewView& v) {
        EXPECT_TRUE(v.LblReviewNote->text().startsWith("No reviews yet."))
            << v.LblReviewNote->text().toStdString();
        EXPECT_FALSE(v.CbxReviewSubject->isEnabled());
        EXPECT_EQ(v.TblCards->model()->rowCount(), 0);
        EXPECT_EQ(v.LblReviewCards->text(), "-");
        // Even with nothing to count, the chart keeps its single set of ForecastDays bars, all
        // zero, instead of being left without a series.
        EXPECT_EQ(forecast(v), QList<qreal>(ForecastDays, 0));
        // Saving stays possible here, unlike with an unreadable store: there is no existing file
        // that it could displace.
        EXPECT_TRUE(v.BtnSaveRetention->isEnabled());
        EXPECT_FALSE(v.BtnOptimize->isEnabled()) << "nothing to train on";
        EXPECT_FALSE(v.BtnResetParameters->isEnabled());
        // Polled instead of checked once, as the chart's message may arrive only after the event
        // loop has run.
        QTRY_VERIFY(v.ChartRetention->message().startsWith("No cards yet"));
        EXPECT_TRUE(v.ChartRetention->points().empty());
    });
    // Looked at after the window has closed, so a store created on opening, while showing or on
    // closing would all be noticed.
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "/setup/reviews.db"));
}

TEST_F(ReviewViewTest, AStoreThatCannotBeReadIsNamedAndNeitherChangedNorMoved) {
    folder.writeBytes(QStringLiteral("setup/reviews.db"), QByteArray("not a database\n"));
    openReview(QString(), [](ReviewView& v) {
        EXPECT_TRUE(v.LblReviewNote->text().startsWith(
            "setup/reviews.db cannot be read: it is not a review database"))
            << v.LblReviewNote->text().toStdString();
        EXPECT_FALSE(v.BtnSaveRetention->isEnabled()) << "saving would move the file aside";
        EXPECT_FALSE(v.EdtRetention->isEnabled());
        EXPECT_FALSE(v.BtnOptimize->isEnabled()) << "so would training";
        EXPECT_FALSE(v.BtnResetParameters->isEnabled());
        EXPECT_EQ(v.TblCards->model()->rowCount(), 0);
    });
    // Two checks are needed: the first shows the bytes are untouched, the second that setup/ holds
    // this one file and no renamed copy beside it.
    EXPECT_EQ(folder.readBytes(QStringLiteral("setup/reviews.db")), "not a database\n");
    EXPECT_EQ(QDir(folder.path() + "/setup").entryList(QDir::Files), QStringList{"reviews.db"});
}

// Waits, as a person watches the window, until the run started by a click has ended.
void waitForOptimize(ReviewView& v) {
    // The Optimize button being enabled again is the sign that a run has ended, and it serves for
    // Reset as well. The wait keeps processing events, which the run needs to report back to the
    // window. If the button is already enabled it returns at once, so call it only after the click
    // that starts the run.
    QTRY_VERIFY_WITH_TIMEOUT(v.BtnOptimize->isEnabled(), 60000);
    EXPECT_FALSE(v.PrgOptimize->isVisible());
    EXPECT_FALSE(v.BtnCancelOptimize->isVisible());
}

// Reads the setting straight from the database, past the view, and read-only so that the check
// cannot alter what it checks. "(none)" means there is no such row, which is how the tests tell
// "nothing was ever saved" from "the defaults were saved".
QString storedParameters(const QString& folder) {
    auto db = kovima::sqlite::Database::open(folder + "/setup/reviews.db",
                                             kovima::sqlite::Database::Mode::ReadOnly);
    auto s = db.prepare("SELECT value FROM settings WHERE name = 'parameters'");
    return s.step() ? s.text(0) : QStringLiteral("(none)");
}

// Goes through a whole cycle in one window: defaults, a run that finds something better, and a
// reset. The 40 reviews of this table lie below both limits named in the texts, 64 and 300, so
// only w0 to w3 move and no health line is given.
TEST_F(ReviewViewTest,
       OptimizeShowsBothFiguresKeepsTheBetterParametersAndResetPutsTheDefaultsBack) {
    quillo::test::writeTableHistory(folder.path(), QStringLiteral("initial_only"));
    openReview(QString(), [this](ReviewView& v) {
        EXPECT_EQ(v.LblParametersSource->text(),
                  "In use, the defaults (an average learner's memory):");
        EXPECT_TRUE(v.LblParameters->text().startsWith("w0 0.2120  w1 1.2931  w2 2.3065"))
            << v.LblParameters->text().toStdString();
        EXPECT_EQ(v.LblParameters->text().count(u'\n'), 2) << "21 parameters, 7 to a line";
        EXPECT_FALSE(v.BtnResetParameters->isEnabled()) << "the defaults are in use";
        EXPECT_FALSE(v.PrgOptimize->isVisible());

        click(v.BtnOptimize);
        // The click has returned with the run still going: the window is not held up by it.
        EXPECT_FALSE(v.BtnOptimize->isEnabled()) << "one run at a time";
        EXPECT_TRUE(v.BtnCancelOptimize->isVisible());
        EXPECT_TRUE(v.PrgOptimize->isVisible());
        waitForOptimize(v);
        // The reference's figures of these reviews: the defaults' and those of w0..w3 fitted.
        EXPECT_EQ(v.LblCurrentFigures->text(),
                  "log loss 0.5004, RMSE(bins) 10.95 % (the defaults)");
        EXPECT_EQ(v.LblNewFigures->text(), "log loss 0.4655, RMSE(bins) 1.08 %");
        EXPECT_EQ(v.LblOptimizeVerdict->text(),
                  "The new parameters are kept: their log loss (0.4655) is lower than that of the "
                  "parameters in use (0.5004). Only w0 to w3 were trained: fewer than 64 reviews "
                  "to learn from.");
        // The good colour is kept for a run whose parameters were adopted. After the reset below,
        // and where the old parameters win in the next test, the verdict must not have it.
        EXPECT_EQ(v.LblOptimizeVerdict->palette().color(QPalette::WindowText), GoodColour);
        EXPECT_EQ(v.LblHealth->text(),
                  "No health line: it needs 300 reviews to learn from, and there are 40.");
        EXPECT_EQ(v.LblParametersSource->text(), "In use, trained on your reviews:");
        EXPECT_FALSE(v.LblParameters->text().startsWith("w0 0.2120  w1 1.2931  w2 2.3065"));
        EXPECT_TRUE(v.LblParameters->text().contains("w4 6.4133")) << "w4 on stays the default";
        EXPECT_TRUE(v.BtnResetParameters->isEnabled());
        EXPECT_NE(storedParameters(folder.path()), "(none)");

        click(v.BtnResetParameters);
        waitForOptimize(v);
        EXPECT_EQ(v.LblOptimizeVerdict->text(), "The default parameters are in use again; every "
                                                "card was scheduled again with them.");
        EXPECT_NE(v.LblOptimizeVerdict->palette().color(QPalette::WindowText), GoodColour);
        EXPECT_EQ(v.LblParametersSource->text(),
                  "In use, the defaults (an average learner's memory):");
        EXPECT_TRUE(v.LblParameters->text().startsWith("w0 0.2120  w1 1.2931  w2 2.3065"));
        EXPECT_FALSE(v.BtnResetParameters->isEnabled());
    });
    // Reset writes the default numbers into the setting and does not delete the row; a deleted one
    // would read "(none)" here.
    EXPECT_EQ(storedParameters(folder.path()), fsrs::weightsText(fsrs::defaultWeights()));
}

// The opposite outcome of the test above: the store already holds a closer fit, so a run that
// completes normally must still leave the setting alone.
TEST_F(ReviewViewTest, OptimizeSaysWhenTheParametersInUseFitBetterAndKeepsThem) {
    // After the last review of the outliers table.
    kovima::seams::setClock(
        [] { return QDateTime(QDate(2025, 6, 1), QTime(12, 0), Qt::LocalTime); });
    quillo::test::writeTableHistory(folder.path(), QStringLiteral("outliers"));
    // Weights fitted on these very reviews without the pull toward the defaults, on all of them
    // at once and for longer: they fit them better than what Optimize finds.
    const QString fittedText = fsrs::weightsText(quillo::test::saveCloserFit(
        folder.path(), QDateTime(QDate(2025, 6, 1), QTime(0, 0)).toMSecsSinceEpoch()));
    openReview(QString(), [](ReviewView& v) {
        EXPECT_EQ(v.LblParametersSource->text(), "In use, trained on your reviews:");
        click(v.BtnOptimize);
        waitForOptimize(v);
        EXPECT_TRUE(v.LblOptimizeVerdict->text().startsWith(
            "The parameters in use are kept: their log loss ("))
            << v.LblOptimizeVerdict->text().toStdString();
        // The figures in use are labelled as the defaults' only when they are. The new figures are
        // still shown, so the reader can compare the two even though the new parameters were
        // turned down.
        EXPECT_FALSE(v.LblCurrentFigures->text().endsWith("(the defaults)"));
        EXPECT_NE(v.LblNewFigures->text(), "-");
        EXPECT_NE(v.LblOptimizeVerdict->palette().color(QPalette::WindowText), GoodColour);
    });
    // Compared as the exact text saved beforehand, so rewriting the setting with even slightly
    // different numbers would fail.
    EXPECT_EQ(storedParameters(folder.path()), fittedText);
}

TEST_F(ReviewViewTest, CancellingOptimizeChangesNothingAndSaysSo) {
    kovima::seams::setClock(
        [] { return QDateTime(QDate(2400, 1, 1), QTime(12, 0), Qt::LocalTime); });
    quillo::test::writeTableHistory(folder.path(), QStringLiteral("learner_a"));
    openReview(QString(), [](ReviewView& v) {
        click(v.BtnOptimize);
        // Must hold before the next click: a run that had already ended would leave nothing to
        // cancel, and the rest of the test would mean nothing.
        ASSERT_TRUE(v.BtnCancelOptimize->isEnabled());
        click(v.BtnCancelOptimize);
        // Cancel is only a request. The button goes dead at once so it cannot be pressed twice,
        // while the run itself ends a little later, hence the wait that follows.
        EXPECT_FALSE(v.BtnCancelOptimize->isEnabled());
        waitForOptimize(v);
        EXPECT_EQ(v.LblOptimizeVerdict->text(), "Cancelled: nothing was changed.");
        EXPECT_EQ(v.LblNewFigures->text(), "-");
        EXPECT_EQ(v.LblParametersSource->text(),
                  "In use, the defaults (an average learner's memory):");
    });
    EXPECT_EQ(storedParameters(folder.path()), "(none)");
}

// The verdict gives both counts, 5 before unusual intervals are set aside and 0 after, against the
// 8 required. The run ends as usual but has no new figures, no health text and nothing to store.
TEST_F(ReviewViewTest, OptimizeOnTooFewReviewsSaysSo) {
    quillo::test::writeTableHistory(folder.path(), QStringLiteral("few"));
    openReview(QString(), [](ReviewView& v) {
        click(v.BtnOptimize);
        waitForOptimize(v);
        EXPECT_EQ(v.LblOptimizeVerdict->text(),
                  "Too little to train on: 5 reviews of a card a day or more after an earlier one "
                  "(0 once unusual intervals are set aside); at least 8 are needed. The "
                  "parameters in use stay.");
        EXPECT_EQ(v.LblNewFigures->text(), "-");
        EXPECT_TRUE(v.LblHealth->text().isEmpty());
    });
    EXPECT_EQ(storedParameters(folder.path()), "(none)");
}

TEST_F(ReviewViewTest, TheRetentionChartMarksTheSavedChoiceAndOffersAClickedOne) {
    quillo::test::writeMixedHistory(folder.path());
    openReview(QString(), [](ReviewView& v) {
        RetentionChart* chart = v.ChartRetention;
        // 28 points are the hundredths from 0.70 to 0.97 with both ends included, the same range
        // that saving accepts. They are computed apart from the opening of the window, so the test
        // waits for them.
        QTRY_COMPARE_WITH_TIMEOUT(chart->points().size(), size_t(28), 20000);
        EXPECT_DOUBLE_EQ(chart->desired(), 0.90);
        // The figures themselves are left open and only their form is fixed; the "of 6" ties the
        // sentence to the six cards of the mixed history.
        EXPECT_TRUE(QRegularExpression("^At 0\\.90 \\(saved\\): \\d+\\.\\d reviews a day, \\d of 6 "
                                       "cards remembered after a year \\(\\d+ %\\)\\.$")
                        .match(v.LblRetentionCost->text())
                        .hasMatch())
            << v.LblRetentionCost->text().toStdString();

        // A click on the chart at 0.80 puts it in the box and shows its cost beside the saved
        // one's, dashed on the chart; nothing is saved yet.
        const QPoint at(chart->xOf(0.80), chart->height() / 2);
        // xOf turns a retention into a horizontal pixel, so the test does not depend on the
        // chart's width. The height is arbitrary, as only the horizontal position chooses a value.
        QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(v.EdtRetention->text(), "0.80");
        ASSERT_TRUE(chart->offered());
        EXPECT_DOUBLE_EQ(*chart->offered(), 0.80);
        const QStringList lines = v.LblRetentionCost->text().split(u'\n');
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith("At 0.90 (saved): "));
        EXPECT_TRUE(lines[1].startsWith("At 0.80 (clicked, not saved): "));
        // Lower retention, fewer reviews.
        const auto perDay = [](const QString& line) {
            // For a line such as "At 0.90 (saved): 1.5 reviews a day, ..." the first section drops
            // everything up to the colon and the second takes the word before the next space,
            // leaving 1.5.
            return line.section(QStringLiteral(": "), 1).section(u' ', 0, 0).toDouble();
        };
        EXPECT_LT(perDay(lines[1]), perDay(lines[0]));

        // Saved: the mark moves there, drawn in its colour across the plot.
        click(v.BtnSaveRetention);
        QTRY_COMPARE_WITH_TIMEOUT(chart->points().size(), size_t(28), 20000);
        // The number of points is 28 for the old curve as well, so the wait above can succeed
        // before anything is redrawn. Waiting for this text is what makes sure the saved value has
        // reached the chart.
        QTRY_VERIFY(v.LblRetentionCost->text().startsWith("At 0.80 (saved): "));
        EXPECT_EQ(v.LblRetentionCost->text().count(u'\n'), 0);
        EXPECT_DOUBLE_EQ(chart->desired(), 0.80);
        const QImage drawn = chart->grab().toImage();
        int marked = 0;
        // Three neighbouring pixel columns are tried because rounding or smoothing may shift the
        // line by one. A pixel counts when red clearly outweighs green and blue, so a small change
        // of shade does not break the test.
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor c = drawn.pixelColor(chart->xOf(0.80) + dx, chart->height() * 2 / 3);
            if (c.red() > 150 && c.green() < 120 && c.blue() < 80)
                ++marked;
        }
        EXPECT_GT(marked, 0) << "the saved retention's line";
    });
}

TEST_F(ReviewViewTest, ABadParametersSettingIsNamedAndResetMendsIt) {
    quillo::test::writeMixedHistory(folder.path());
    {
        // The block closes this connection before the window opens the same file. The row is
        // replaced if it is there and added if not, so the bad value is in place whatever the
        // history wrote.
        auto db = kovima::sqlite::Database::open(folder.path() + "/setup/reviews.db");
        db.prepare("INSERT OR REPLACE INTO settings(name, value) VALUES ('parameters', '1,2,3')")
            .run();
    }
    openReview(QString(), [](ReviewView& v) {
        EXPECT_EQ(v.LblParametersSource->text(),
                  "The parameters setting is not used (the parameters \"1,2,3\" are 3 numbers, "
                  "not 21); the defaults are:");
        EXPECT_TRUE(v.LblParameters->text().startsWith("w0 0.2120  w1 1.2931"));
        // Elsewhere Reset is disabled while the defaults are in use. Here they are in use only
        // because the stored text was rejected, so the button stays enabled and lets the user
        // overwrite it.
        ASSERT_TRUE(v.BtnResetParameters->isEnabled()) << "the way to mend it";
        click(v.BtnResetParameters);
        waitForOptimize(v);
        EXPECT_EQ(v.LblParametersSource->text(),
                  "In use, the defaults (an average learner's memory):");
        EXPECT_FALSE(v.BtnResetParameters->isEnabled());
    });
    // The unusable "1,2,3" is gone from the file too, so the next opening would not complain
    // again.
    EXPECT_EQ(storedParameters(folder.path()), fsrs::weightsText(fsrs::defaultWeights()));
}

} // namespace
