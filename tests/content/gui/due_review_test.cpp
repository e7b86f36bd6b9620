// The DUE FOR REVIEW subject in the running program: listed while cards are due, its topics, their
// count, and a session on it that records its marks and lists it anew.
#include "session/results_record.h"
#include "session/review_keeper.h"
#include "session/study_view.h"
#include "support/fixture.h"

using namespace kovima;
using namespace kovima::test;

namespace {

QDateTime day(int d) {
    return QDateTime(QDate(2026, 3, d), QTime(10, 0));
}

class DueReviewTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        folder.addDefaultJpg();
        folder.writeLines(QStringLiteral("subjects/Science/Volcanoes.txt"),
                          WorkingFolder::topicLines(4));
        folder.writeLines(QStringLiteral("subjects/Art/Painters.txt"),
                          WorkingFolder::topicLines(3, [](int i, TopicRecord& r) {
                              r.question = {QStringLiteral("Painter %1").arg(i)};
                          }));
        seams::setClock([this] { return now; });
    }
    static CardText card(const char* subject, const char* topic, int n, bool swopped = false) {
        const bool art = QLatin1String(subject) == QLatin1String("Art");
        return {(art ? QStringLiteral("Painter %1") : QStringLiteral("Question %1")).arg(n),
                QStringLiteral("Answer %1").arg(n),
                swopped,
                QString::fromLatin1(subject),
                QString::fromLatin1(topic),
                QString::number(n)};
    }
    // Reviews made before the program starts, each rated Again on 1 March.
    void history(const std::vector<CardText>& cards) {
        ReviewStore::Opening opening = ReviewStore::open(folder.path());
        ASSERT_TRUE(opening.store);
        for (const CardText& c : cards)
            ASSERT_TRUE(
                opening.store->record(c, Rating::Again, day(1), QStringLiteral("Test")).recorded);
    }
    QStringList items(const char* name) {
        auto* box = find<QComboBox>(name);
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    QString topicLabel() { return find<QLabel>("LblTopic")->text(); }
    QStringList questionLines() { return find<Memo>("MemoQuestion")->lines(); }

    QDateTime now = day(20);
    ModalWatch watch;
};

TEST_F(DueReviewTest, NotListedWhileNothingIsDue) {
    history({card("Science", "Volcanoes", 1), card("Science", "Volcanoes", 2)});
    now = day(1);
    startProgram();
    EXPECT_EQ(items("CbxSubject"), (QStringList{"Art", "Science"}));
}

TEST_F(DueReviewTest, ListedFirstWithAllSubjectsThenEachSubject) {
    history({card("Science", "Volcanoes", 1), card("Science", "Volcanoes", 2),
             card("Art", "Painters", 3), card("Art", "Painters", 1)});
    startProgram();
    EXPECT_EQ(items("CbxSubject"), (QStringList{dueEntry(4), "Art", "Science"}));
    // The day starts on the due list, judged as any topic.
    EXPECT_EQ(find<QComboBox>("CbxSubject")->currentText(), dueEntry(4));
    EXPECT_TRUE(watch.descriptions.isEmpty());

    EXPECT_EQ(items("CbxTopic"), (QStringList{AllSubjectsTopic, "Art", "Science"}));
    EXPECT_EQ(topicLabel(), QStringLiteral("TOPIC  ...  4  QUESTIONS"));
    EXPECT_EQ(find<Panel>("PnlNumber")->text(), QStringLiteral("0  of  4"));
    ASSERT_TRUE(choose(find<QComboBox>("CbxTopic"), QStringLiteral("Science")));
    EXPECT_EQ(topicLabel(), QStringLiteral("TOPIC  ...  2  QUESTIONS"));
}

TEST_F(DueReviewTest, ACardWithoutItsRecordIsLeftOutAndOneCardIsNoTopic) {
    history({card("Science", "Volcanoes", 1), card("Art", "Painters", 2)});
    // The Art card's record is edited away; the Science card has no second card to join it.
    folder.writeLines(QStringLiteral("subjects/Art/Painters.txt"), WorkingFolder::topicLines(3));
    startProgram();
    EXPECT_EQ(items("CbxSubject"), (QStringList{"Art", "Science"}));
}

TEST_F(DueReviewTest, StudyingItRecordsTheMarksAndListsItAnew) {
    history({card("Science", "Volcanoes", 1), card("Art", "Painters", 2, true)});
    startProgram();
    ASSERT_EQ(find<QComboBox>("CbxSubject")->currentText(), dueEntry(2));
    ASSERT_EQ(find<QComboBox>("CbxTopic")->currentText(), AllSubjectsTopic);
    ASSERT_TRUE(choose(find<QComboBox>("CbxMode"), QStringLiteral("Test")));
    click(find<QPushButton>("BtnStartStop"));
    QStringList shown;
    for (int i = 0; i < 2; ++i) {
        shown << questionLines();
        clickAt(find<Panel>("PnlAnswer"));
        click(find<QPushButton>("BmbCorrect"));
    }
    // The swopped card shows its answer as the question.
    EXPECT_TRUE(shown.contains(QStringLiteral("Answer 2"))) << shown.join(',').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Question 1"))) << shown.join(',').toStdString();

    ReviewStore& store = *reviewStoreOf(form());
    EXPECT_EQ(store.reviewCount(), 4);
    const auto swopped = store.find(card("Art", "Painters", 2, true));
    ASSERT_TRUE(swopped);
    EXPECT_EQ(swopped->state.reps, 2);
    EXPECT_EQ(swopped->text.topic, QStringLiteral("Painters"));

    // Reset: both cards are now due later; the subject stays, with nothing left to start.
    click(find<QPushButton>("BtnStartStop"));
    EXPECT_EQ(items("CbxSubject"), (QStringList{DueSubjectName, "Art", "Science"}));
    EXPECT_EQ(find<QComboBox>("CbxSubject")->currentText(), DueSubjectName);
    EXPECT_FALSE(find<QPushButton>("BtnStartStop")->isEnabled());
}

// A due topic's records keep their own topics' labels ("20", "14" ...): the number panel counts the
// position in the due topic instead, never "20 of 3".
TEST_F(DueReviewTest, TheNumberPanelShowsThePositionInTheDueTopic) {
    folder.writeLines(QStringLiteral("subjects/Science/Volcanoes.txt"),
                      WorkingFolder::topicLines(
                          4, [](int i, TopicRecord& r) { r.label = QString::number(30 - 4 * i); }));
    auto labelled = [](int n) {
        CardText c = card("Science", "Volcanoes", n);
        c.label = QString::number(30 - 4 * n);
        return c;
    };
    history({labelled(1), labelled(3), labelled(4)});
    startProgram();
    ASSERT_EQ(find<QComboBox>("CbxSubject")->currentText(), dueEntry(3));
    ASSERT_TRUE(choose(find<QComboBox>("CbxMode"), QStringLiteral("Test")));
    click(find<QPushButton>("BtnStartStop"));
    QStringList numbers;
    for (int i = 0; i < 3; ++i) {
        numbers << find<Panel>("PnlNumber")->text();
        clickAt(find<Panel>("PnlAnswer"));
        click(find<QPushButton>("BmbCorrect"));
    }
    EXPECT_EQ(numbers, (QStringList{"1  of  3", "2  of  3", "3  of  3"}));
}

} // namespace
