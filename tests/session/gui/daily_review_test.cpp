// The daily review by keys: Kovima opens on what is due, a Practice or Test over it marks every due
// card and ends on "Done for today", a held key changes nothing past it, and a wrong mark is taken
// back (Ctrl+Z, Alt+Backspace) with its review.
#include "base/kovima_folder.h"
#include "base/sqlite.h"
#include "session/review_keeper.h"
#include "session/study_view.h"
#include "support/fixture.h"
#include "support/folder.h"
#include "support/main_window_access.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace kovima;
using namespace kovima::test;

namespace {

QDateTime at(int day, int hour = 10) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
}

class DailyReviewTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        folder.addDefaultJpg();
        folder.writeLines(QStringLiteral("subjects/Science/Volcanoes.txt"),
                          WorkingFolder::topicLines(6));
        folder.writeLines(QStringLiteral("subjects/Art/Painters.txt"),
                          WorkingFolder::topicLines(3, [](int i, TopicRecord& r) {
                              r.question = {QStringLiteral("Painter %1").arg(i)};
                          }));
        seams::setClock([this] { return now; });
    }
    static CardText card(int n) {
        return {QStringLiteral("Question %1").arg(n),
                QStringLiteral("Answer %1").arg(n),
                false,
                QStringLiteral("Science"),
                QStringLiteral("Volcanoes"),
                QString::number(n)};
    }
    // Volcanoes 1 to `due` are due on 20 March (learnt on 1 March); 5 and 6 are due on the 21st
    // (failed on the morning of the 20th).
    void history(int due) {
        ReviewStore::Opening opening = ReviewStore::open(folder.path());
        ASSERT_TRUE(opening.store);
        for (int n = 1; n <= due; ++n)
            ASSERT_TRUE(opening.store->record(card(n), Rating::Good, at(1), "Test").recorded);
        for (int n : {5, 6})
            ASSERT_TRUE(opening.store->record(card(n), Rating::Again, at(20, 8), "Test").recorded);
    }
    // Every row of the store, as text, in order: what a review and its undo must leave alike.
    QStringList storeRows() {
        sqlite::Database db =
            sqlite::Database::open(KovimaFolder(folder.path()).path(KovimaFolder::ReviewsFile),
                                   sqlite::Database::Mode::ReadOnly);
        QStringList rows;
        for (const char* sql :
             {"SELECT id, question, answer, direction, subject, topic, label, stability, "
              "difficulty, due, reps, lapses, last_review FROM cards ORDER BY id",
              "SELECT id, card, reviewed_at, rating, mode, elapsed_days, stability, difficulty, "
              "due FROM reviews ORDER BY id"}) {
            sqlite::Statement s = db.prepare(sql);
            const int columns = QString::fromLatin1(sql).section(" FROM", 0, 0).count(',') + 1;
            while (s.step()) {
                QStringList fields;
                for (int c = 0; c < columns; ++c)
                    fields << s.text(c);
                rows << fields.join('|');
            }
        }
        return rows;
    }
    // The ratings of the reviews recorded today, by card number (the question's own).
    QMap<int, QList<int>> ratingsToday() {
        sqlite::Database db =
            sqlite::Database::open(KovimaFolder(folder.path()).path(KovimaFolder::ReviewsFile),
                                   sqlite::Database::Mode::ReadOnly);
        sqlite::Statement s = db.prepare(
            "SELECT cards.question, reviews.rating FROM reviews JOIN cards ON cards.id = "
            "reviews.card WHERE reviews.reviewed_at >= '2026-03-20T10' ORDER BY reviews.id");
        QMap<int, QList<int>> out;
        while (s.step())
            out[s.text(0).section(' ', 1).toInt()] << int(s.integer(1));
        return out;
    }

    void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { keyToFocused(&form(), k, m); }
    // A key held down: the press and `repeats` repeated presses, each to the focused control.
    void hold(Qt::Key k, int repeats) {
        for (int i = 0; i <= repeats; ++i) {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier, QStringLiteral(" "), i > 0);
            QApplication::sendEvent(target, &down);
            QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier, QStringLiteral(" "), i < repeats);
            QApplication::sendEvent(QApplication::focusWidget(), &up);
        }
    }
    QString text(const char* name) {
        if (auto* panel = form().findChild<Panel*>(QString::fromLatin1(name)))
            return panel->text();
        return find<QLabel>(name)->text();
    }
    QString subject() { return find<QComboBox>("CbxSubject")->currentText(); }
    QString startStop() { return find<QPushButton>("BtnStartStop")->text(); }
    int questionNumber() {
        return find<Memo>("MemoQuestion")->lines().value(0).section(' ', 1).toInt();
    }
    bool answerShown() { return find<Memo>("MemoAnswer")->isVisible(); }

    QDateTime now = at(20);
    ModalWatch watch;
};

// ---- Start where the work is

TEST_F(DailyReviewTest, OpensOnTheDueListWithTodaysCount) {
    history(4);
    startProgram();
    EXPECT_EQ(subject(), QStringLiteral("DUE FOR REVIEW (4)"));
    EXPECT_EQ(find<QComboBox>("CbxTopic")->currentText(), AllSubjectsTopic);
    EXPECT_EQ(text("LblTopic"), QStringLiteral("TOPIC  ...  4  QUESTIONS"));
    EXPECT_EQ(text("PnlNumber"), QStringLiteral("0  of  4"));
    EXPECT_TRUE(find<QPushButton>("BtnStartStop")->isEnabled());
    EXPECT_TRUE(watch.descriptions.isEmpty());
}

TEST_F(DailyReviewTest, OpensOnTheFirstSubjectWhenNothingIsDue) {
    now = at(2);
    history(4);
    startProgram();
    EXPECT_EQ(subject(), QStringLiteral("Art"));
    EXPECT_EQ(find<QComboBox>("CbxSubject")->count(), 2);
}

// ---- Every due card reviewed, then "Done for today"

struct DueDay {
    const char* mode;
    Qt::Key firstMark;       // the first card's mark; every later one is Correct
    QString tomorrow;        // the end screen's second line
    QList<int> firstRatings; // the first card's ratings today
};

class DueDayByKeys : public DailyReviewTest, public ::testing::WithParamInterface<DueDay> {};

TEST_P(DueDayByKeys, EveryDueCardIsMarkedAndTheDayEnds) {
    const DueDay& day = GetParam();
    history(4);
    startProgram();
    ASSERT_TRUE(choose(find<QComboBox>("CbxMode"), QString::fromLatin1(day.mode)));
    click(find<QPushButton>("BtnStartStop"));
    ASSERT_EQ(startStop(), QStringLiteral("&Stop"));

    QStringList numbers;
    int first = 0;
    for (int marks = 0; startStop() == QStringLiteral("&Stop") && marks < 20; ++marks) {
        numbers << text("PnlNumber");
        if (marks == 0)
            first = questionNumber();
        press(Qt::Key_Space);
        ASSERT_TRUE(answerShown());
        press(marks == 0 ? day.firstMark : Qt::Key_1);
    }
    // The position in the due list, never a record's own label or a count past the list.
    for (const QString& n : numbers)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-4]  of  4$")).match(n).hasMatch())
            << n.toStdString();

    // The end screen says the day is done and what comes next.
    EXPECT_EQ(text("PnlQuestion"), QStringLiteral("Done for today"));
    EXPECT_EQ(text("PnlAnswer"), day.tomorrow);
    EXPECT_EQ(startStop(), QStringLiteral("&Reset"));

    // Every due card was marked, the first as the learner marked it.
    const QMap<int, QList<int>> ratings = ratingsToday();
    EXPECT_EQ(QSet<int>(ratings.keyBegin(), ratings.keyEnd()), (QSet<int>{1, 2, 3, 4}));
    EXPECT_EQ(ratings.value(first), day.firstRatings);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(ratings.value(n).last(), n == first ? day.firstRatings.last() : 3) << n;

    // Space held through the end: Reset, then nothing more; the subject stays.
    const QStringList rows = storeRows();
    hold(Qt::Key_Space, 6);
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Return);
    EXPECT_EQ(startStop(), QStringLiteral("&Start"));
    EXPECT_FALSE(find<QPushButton>("BtnStartStop")->isEnabled());
    EXPECT_EQ(subject(), DueSubjectName);
    EXPECT_EQ(find<QComboBox>("CbxTopic")->count(), 0);
    EXPECT_EQ(text("PnlQuestion"), QStringLiteral("Done for today"));
    EXPECT_EQ(text("PnlAnswer"), day.tomorrow);
    EXPECT_EQ(storeRows(), rows);
    EXPECT_TRUE(watch.descriptions.isEmpty()) << watch.descriptions.join('\n').toStdString();

    // Another subject is the learner's choice; the due entry then goes.
    ASSERT_TRUE(choose(find<QComboBox>("CbxSubject"), QStringLiteral("Science")));
    EXPECT_EQ(find<QComboBox>("CbxSubject")->count(), 2);
    EXPECT_EQ(text("LblTopic"), QStringLiteral("TOPIC  ...  6  QUESTIONS"));
    EXPECT_TRUE(find<QPushButton>("BtnStartStop")->isEnabled());
    EXPECT_EQ(text("PnlQuestion"), QStringLiteral("KOVIMA"));
}

// A Test asks each due card once: the one marked Incorrect is due tomorrow with the two failed
// this morning. A Practice (Eliminator unticked) asks it again until it is marked Correct: a
// same-day review that puts it past tomorrow.
INSTANTIATE_TEST_SUITE_P(Modes, DueDayByKeys,
                         ::testing::Values(DueDay{"Test", Qt::Key_2, "3 due tomorrow", {1}},
                                           DueDay{"Test", Qt::Key_1, "2 due tomorrow", {3}},
                                           DueDay{"Practice", Qt::Key_1, "2 due tomorrow", {3}}));

TEST_F(DailyReviewTest, APracticeAsksAMissedCardAgainUntilItIsMarkedCorrect) {
    history(4);
    startProgram();
    ASSERT_TRUE(choose(find<QComboBox>("CbxMode"), QStringLiteral("Practice")));
    ASSERT_FALSE(find<QCheckBox>("CheckBox1")->isChecked());
    click(find<QPushButton>("BtnStartStop"));
    const int missed = questionNumber();
    int marks = 0;
    for (; startStop() == QStringLiteral("&Stop") && marks < 30; ++marks) {
        press(Qt::Key_Space);
        press(questionNumber() == missed && marks < 3 ? Qt::Key_2 : Qt::Key_1);
    }
    EXPECT_EQ(text("PnlQuestion"), QStringLiteral("Done for today"));
    const QMap<int, QList<int>> ratings = ratingsToday();
    EXPECT_EQ(ratings.value(missed).last(), 3);
    EXPECT_GE(ratings.value(missed).size(), 2);
    EXPECT_EQ(text("LblAttempted"), QString::number(marks));
}

TEST_F(DailyReviewTest, AReviewLeavingOtherListsDueEndsAsAnyTestAndStaysOnTheDueSubject) {
    history(4);
    {
        ReviewStore::Opening opening = ReviewStore::open(folder.path());
        for (int n = 1; n <= 3; ++n) {
            CardText c = card(n);
            c.question = QStringLiteral("Painter %1").arg(n);
            c.subject = QStringLiteral("Art");
            c.topic = QStringLiteral("Painters");
            ASSERT_TRUE(opening.store->record(c, Rating::Good, at(1), "Test").recorded);
        }
    }
    startProgram();
    ASSERT_TRUE(choose(find<QComboBox>("CbxTopic"), QStringLiteral("Art")));
    ASSERT_TRUE(choose(find<QComboBox>("CbxMode"), QStringLiteral("Test")));
    click(find<QPushButton>("BtnStartStop"));
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Space);
        press(Qt::Key_1);
    }
    EXPECT_EQ(text("PnlQuestion"), QStringLiteral("End of Test"));
    EXPECT_EQ(text("PnlAnswer"), QStringLiteral("Thank You!"));
    press(Qt::Key_Space);
    EXPECT_EQ(subject(), QStringLiteral("DUE FOR REVIEW (4)"));
    EXPECT_EQ(find<QComboBox>("CbxTopic")->currentText(), AllSubjectsTopic);
}

// ---- The store, whatever happens to it

TEST_F(DailyReviewTest, AStoreThatCannotBeWrittenIsStillStudiedAndToldOnce) {
    history(4);
    const QString file = KovimaFolder(folder.path()).path(KovimaFolder::ReviewsFile);
    const QByteArray before = folder.readBytes(QStringLiteral("setup/reviews.db"));
    const ReadOnly readOnly(file);
    if (!readOnly.effective())
        GTEST_SKIP() << "the file stays writable here";
    startProgram();
    EXPECT_EQ(subject(), QStringLiteral("DUE FOR REVIEW (4)"));
    ASSERT_EQ(log.errorBoxes.size(), 1);
    EXPECT_TRUE(log.errorBoxes[0].startsWith(QStringLiteral("Kovima cannot record reviews")))
        << log.errorBoxes[0].toStdString();
    ASSERT_TRUE(choose(find<QComboBox>("CbxMode"), QStringLiteral("Test")));
    click(find<QPushButton>("BtnStartStop"));
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Space);
        press(Qt::Key_1);
    }
    EXPECT_EQ(text("PnlQuestion"), QStringLiteral("End of Test"));
    EXPECT_EQ(text("LblCorrect"), QStringLiteral("4"));
    EXPECT_EQ(log.errorBoxes.size(), 1) << "no word at each mark";
    EXPECT_EQ(folder.readBytes(QStringLiteral("setup/reviews.db")), before);
}

// The store fails at a mark (the disk is full): the session goes on, and the word comes in a box
// beside the window, which keeps the focus, so that the next Space still reveals the next answer.
TEST_F(DailyReviewTest, AMarkThatCannotBeRecordedIsToldBesideTheSessionWhichKeepsItsKeys) {
    history(4);
    seams::setNotice({}); // the program's own notice box
    startProgram();
    ASSERT_TRUE(choose(find<QComboBox>("CbxMode"), QStringLiteral("Test")));
    click(find<QPushButton>("BtnStartStop"));
    press(Qt::Key_Space);
    {
        const DiskFull full(0);
        press(Qt::Key_1);
    }
    QMessageBox* notice = nullptr;
    for (int i = 0; i < 50 && !notice; ++i) {
        QTest::qWait(10);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QStringLiteral("Notice") && w->isVisible())
                notice = qobject_cast<QMessageBox*>(w);
        }
    }
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->text().startsWith(QStringLiteral("Kovima cannot record reviews")))
        << notice->text().toStdString();
    EXPECT_TRUE(log.errorBoxes.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(QApplication::activeWindow(), notice);
    EXPECT_EQ(QApplication::focusWidget()->window(), &form());

    press(Qt::Key_Space);
    EXPECT_TRUE(answerShown());
    press(Qt::Key_1);
    EXPECT_EQ(text("LblAttempted"), QStringLiteral("2"));
    notice->close();
}

// ---- Undo the last mark

struct UndoKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Qt::Key mark;
};

class UndoByKey : public DailyReviewTest, public ::testing::WithParamInterface<UndoKey> {};

TEST_P(UndoByKey, TakesBackTheMarkItsScoreAndItsReview) {
    const UndoKey& undo = GetParam();
    history(4);
    startProgram();
    ASSERT_TRUE(choose(find<QComboBox>("CbxMode"), QStringLiteral("Test")));
    click(find<QPushButton>("BtnStartStop"));
    press(Qt::Key_Space);
    press(Qt::Key_1);
    const int marked = questionNumber();
    const QString number = text("PnlNumber");
    const QStringList before = storeRows();
    const QStringList figures{text("LblCorrect"), text("LblIncorrect"), text("LblAttempted")};

    press(Qt::Key_Space);
    press(undo.mark);
    ASSERT_NE(storeRows(), before);
    ASSERT_NE(questionNumber(), marked);

    press(undo.key, undo.modifiers);
    EXPECT_EQ(storeRows(), before);
    EXPECT_EQ((QStringList{text("LblCorrect"), text("LblIncorrect"), text("LblAttempted")}),
              figures);
    // The question comes back with its answer, waiting for its mark.
    EXPECT_EQ(questionNumber(), marked);
    EXPECT_EQ(text("PnlNumber"), number);
    EXPECT_TRUE(answerShown());
    EXPECT_TRUE(find<QPushButton>("BmbCorrect")->isEnabled());

    // Marked again the other way, it is recorded so.
    press(undo.mark == Qt::Key_1 ? Qt::Key_2 : Qt::Key_1);
    const QMap<int, QList<int>> ratings = ratingsToday();
    EXPECT_EQ(ratings.value(marked), (QList<int>{undo.mark == Qt::Key_1 ? 1 : 3}));
}

INSTANTIATE_TEST_SUITE_P(Keys, UndoByKey,
                         ::testing::Values(UndoKey{Qt::Key_Z, Qt::ControlModifier, Qt::Key_1},
                                           UndoKey{Qt::Key_Z, Qt::ControlModifier, Qt::Key_2},
                                           UndoKey{Qt::Key_Backspace, Qt::AltModifier, Qt::Key_2}));

TEST_F(DailyReviewTest, UndoGoesBackToTheStartOfTheSessionAndNoFurther) {
    history(4);
    startProgram();
    ASSERT_TRUE(choose(find<QComboBox>("CbxMode"), QStringLiteral("Practice")));
    const QStringList untouched = storeRows();
    click(find<QPushButton>("BtnStartStop"));
    const int first = questionNumber();
    // Z alone, or with Shift (redo's chord), takes nothing back.
    press(Qt::Key_Space);
    press(Qt::Key_2);
    press(Qt::Key_Z);
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text("LblAttempted"), QStringLiteral("1"));
    press(Qt::Key_Space);
    press(Qt::Key_1);
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(storeRows(), untouched);
    EXPECT_EQ(text("LblAttempted"), QStringLiteral("0"));
    EXPECT_EQ(questionNumber(), first);
    EXPECT_TRUE(answerShown());
}

TEST_F(DailyReviewTest, NothingIsTakenBackOnceTheSessionHasEnded) {
    history(4);
    startProgram();
    ASSERT_TRUE(choose(find<QComboBox>("CbxMode"), QStringLiteral("Test")));
    click(find<QPushButton>("BtnStartStop"));
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Space);
        press(Qt::Key_1);
    }
    ASSERT_EQ(text("PnlQuestion"), QStringLiteral("Done for today"));
    const QStringList rows = storeRows();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(storeRows(), rows);
    EXPECT_EQ(text("PnlQuestion"), QStringLiteral("Done for today"));
    EXPECT_EQ(text("LblAttempted"), QStringLiteral("4"));
}

TEST_F(DailyReviewTest, TheShortcutsWindowAndTheMarkingTipsShowTheUndoKey) {
    history(4);
    startProgram();
    EXPECT_TRUE(find<QPushButton>("BmbCorrect")->toolTip().contains(QStringLiteral("Ctrl+Z")));
    EXPECT_TRUE(find<QPushButton>("BmbIncorrect")->toolTip().contains(QStringLiteral("Ctrl+Z")));
    ASSERT_TRUE(choose(find<QComboBox>("CbxMode"), QStringLiteral("Test")));
    QString opened;
    watch.then([&opened](QWidget* w) {
        opened = w->objectName();
        auto* key = w->findChild<QLabel*>(QStringLiteral("Label13"));
        auto* meaning = w->findChild<QLabel*>(QStringLiteral("Label14"));
        ASSERT_TRUE(key && meaning);
        EXPECT_TRUE(key->isVisible());
        EXPECT_EQ(key->text(), QStringLiteral("Ctrl-Z:"));
        EXPECT_EQ(meaning->text(), QStringLiteral("Take Back Mark"));
        w->close();
    });
    press(Qt::Key_F1);
    EXPECT_EQ(opened, QStringLiteral("TForm16"));
}

} // namespace
