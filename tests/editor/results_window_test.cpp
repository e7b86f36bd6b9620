// Quillo's results window opened from the editor: the chart and table of a topic and a subject,
// plain notes about unreadable lines, and "Study the missed questions" read back by Kovima.
#include "app/text_codec.h"
#include "content/topic_file.h"
#include "editor/results_view.h"
#include "editor_fixture.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTableView>
#include <sys/stat.h>

using namespace quillo;
using kovima::test::click;
using kovima::test::WorkingFolder;
using quillo::test::chooseRow;
using quillo::test::EditorTest;

namespace {

class ResultsWindowTest : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        QFile fixture(QStringLiteral(KOVIMA_TEST_DATA "/results/results.csv"));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        folder.writeBytes(QStringLiteral("setup/results.csv"), fixture.readAll());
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
        if (!topic.isEmpty())
            chooseRow(find<QListWidget>("LstTopics"), topic);
        bool ran = false;
        thenAnswer([&](QWidget* w) {
            auto* results = qobject_cast<ResultsWindow*>(w);
            ASSERT_NE(results, nullptr) << w->objectName().toStdString();
            ran = true;
            inside(*results);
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
            out << QStringLiteral("%1 (%2)").arg(s->name()).arg(line ? line->count() : -1);
        }
        return out;
    }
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
        EXPECT_EQ(column(w, "Achieved"), (QStringList{"75 %", "100 %", "83 %", "50 %", "57 %"}));
        EXPECT_EQ(column(w, "Mode"),
                  (QStringList{"Test", "Practice", "Practice", "Test", "Practice"}));
        EXPECT_EQ(column(w, "Marked incorrect"), (QStringList{"4", "", "3", "1 4", "2 4 2"}));
        EXPECT_EQ(column(w, "Time taken"), (QStringList{"2:00", "1:30", "2:30", "3:20", "5:00"}));
        EXPECT_EQ(column(w, "Topic"), QStringList(5, QString())) << "no topic column for one topic";
        EXPECT_EQ(w.LblResultsNote->text(),
                  "5 sessions of this topic. 2 lines of setup/results.csv could not be read and "
                  "are left out: 5, 9.");
        EXPECT_FALSE(w.BtnStudyMissed->isEnabled());
    });
}

TEST_F(ResultsWindowTest, SubjectShowsEachTopicWithTheLatestFirst) {
    openResults("Science", "Volcanoes", [](ResultsWindow& w) {
        kovima::test::choose(w.CbxResultsTopic, QStringLiteral("All topics"));
        EXPECT_EQ(seriesOf(w), (QStringList{"Rivers: Test (1)", "Volcanoes: Practice (3)",
                                            "Volcanoes: Test (2)"}));
        EXPECT_EQ(column(w, "Topic"), (QStringList{"Rivers", "Volcanoes", "Volcanoes", "Volcanoes",
                                                   "Volcanoes", "Volcanoes"}));
        EXPECT_TRUE(w.LblResultsNote->text().startsWith("6 sessions in 2 topics of this subject"));

        kovima::test::choose(w.CbxResultsSubject, QStringLiteral("Music"));
        EXPECT_EQ(w.CbxResultsTopic->currentText(), "All topics");
        EXPECT_EQ(seriesOf(w), QStringList{"Scales: Practice (1)"});
    });
}

TEST_F(ResultsWindowTest, MissedQuestionsOfChosenSessionsBecomeATopicKovimaCanStudy) {
    openResults("Science", "Volcanoes", [this](ResultsWindow& w) {
        clickRow(w, 0);                      // missed 4
        clickRow(w, 4, Qt::ControlModifier); // missed 2, 4, 2
        EXPECT_TRUE(w.BtnStudyMissed->isEnabled());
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
    options.mediaExists = [](const QString&) { return true; };
    EXPECT_EQ(kovima::loadTopic(bytes, loaded, options).questions, 2);
    EXPECT_EQ(loaded.OriginalQuestion[1], "Question 2");
    EXPECT_EQ(loaded.OriginalQuestion[2], "Question 4");
    EXPECT_EQ(loaded.QuestionArray[1].label, "1");
    EXPECT_EQ(loaded.QuestionArray[2].label, "2");
}

TEST_F(ResultsWindowTest, AnExistingNameOrASingleMissIsRefusedAndNothingIsWritten) {
    folder.writeLines(QStringLiteral("subjects/COMBINED TOPICS/Taken.txt"),
                      WorkingFolder::topicLines(2));
    const QByteArray taken = folder.readBytes(QStringLiteral("subjects/COMBINED TOPICS/Taken.txt"));
    openResults("Science", "Volcanoes", [this](ResultsWindow& w) {
        clickRow(w, 2); // missed only 3
        thenPress(QMessageBox::Ok);
        click(w.BtnStudyMissed);
        EXPECT_TRUE(seen.last().contains("only one question marked incorrect"));

        clickRow(w, 3); // missed 1 and 4
        thenName(QStringLiteral("Taken"));
        thenPress(QMessageBox::Ok);
        click(w.BtnStudyMissed);
        EXPECT_EQ(seen.last(), "MsgInfo: A topic called \"Taken\" exists already in \"COMBINED "
                               "TOPICS\".");
        EXPECT_FALSE(w.madeTopic().has_value());
    });
    EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/COMBINED TOPICS/Taken.txt")), taken);
}

TEST_F(ResultsWindowTest, WithoutAResultsFileTheWindowSaysSoPlainly) {
    QFile::remove(QStringLiteral("setup/results.csv"));
    openResults("Science", "Volcanoes", [](ResultsWindow& w) {
        EXPECT_TRUE(
            w.LblResultsNote->text().startsWith("No Practice or Test has been recorded yet."));
        EXPECT_FALSE(w.CbxResultsSubject->isEnabled());
        EXPECT_TRUE(seriesOf(w).isEmpty());
        EXPECT_EQ(w.ChartResults->chart()->title(), "");
        EXPECT_EQ(w.TblSessions->model()->rowCount(), 0);
    });
}

TEST_F(ResultsWindowTest, ANamedPipeInPlaceOfTheFileNeitherHangsNorIsRead) {
    QFile::remove(QStringLiteral("setup/results.csv"));
    ASSERT_EQ(::mkfifo("setup/results.csv", 0600), 0);
    openResults("Science", QString(), [](ResultsWindow& w) {
        EXPECT_TRUE(w.LblResultsNote->text().contains("is not a regular file"))
            << w.LblResultsNote->text().toStdString();
    });
}

} // namespace
