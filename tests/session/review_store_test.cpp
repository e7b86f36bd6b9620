// The review store: recording marks, card identity, the due cards, imported histories, files
// that are no review database, a folder that cannot be written, a full disk, two writers at once
// and a process killed while it records.
#include "base/sqlite.h"
#include "session/results_record.h"
#include "session/review_store.h"
#include "support/folder.h"
#include "support/hostile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kovima;
using kovima::test::DiskFull;
using kovima::test::ReadOnly;
using kovima::test::WorkingFolder;

namespace {

// Where the store lives in the working folder, written out as a person would look for it.
const QString ReviewStoreFileName = QStringLiteral("setup/reviews.db");

// The result is dereferenced without a check, so each literal passed here must parse. The offset
// written in the literal matters: the store writes it back with the time and takes the study day
// from it.
QDateTime at(const char* iso) {
    return *parseIsoTimeWithOffset(QByteArrayView(iso));
}

// The question and answer come from `n` alone, so two calls with the same number mean the same
// card even when the topics differ. The label is the number as text, which lets a check turn a
// label back into its card.
CardText card(int n, const QString& topic = QStringLiteral("Volcanoes")) {
    return {QStringLiteral("Question %1").arg(n),
            QStringLiteral("Answer %1").arg(n),
            false,
            QStringLiteral("Science"),
            topic,
            QString::number(n)};
}

// Each test runs on a fixture object of its own, so it starts with its own `folder`. Stores are
// locals of the test bodies and so are closed before the fixture's folder goes.
class ReviewStoreTest : public ::testing::Test {
  protected:
    // For openings that should go without a word: a message fails the test but does not end it,
    // and the store handed back may still be null, so callers assert it. Tests that expect a
    // message call `ReviewStore::open` themselves.
    std::unique_ptr<ReviewStore> open() {
        ReviewStore::Opening opening = ReviewStore::open(folder.path());
        EXPECT_TRUE(opening.message.isEmpty()) << opening.message.toStdString();
        return std::move(opening.store);
    }
    QString path(const QString& relative = ReviewStoreFileName) const {
        return folder.path() + QLatin1Char('/') + relative;
    }
    // Reads one value straight from the file, as another program would.
    QString query(const char* sql) const {
        // A second connection, opened anew for each call, sees what the store has committed and
        // not what it merely holds in memory. Read-only mode keeps the check from changing the
        // file it looks at.
        sqlite::Database db = sqlite::Database::open(path(), sqlite::Database::Mode::ReadOnly);
        sqlite::Statement s = db.prepare(sql);
        // The first column of the first row is all that is returned, so queries over several rows
        // fold them into one with `group_concat`. No row gives a null string.
        return s.step() ? s.text(0) : QString();
    }

    WorkingFolder folder;
};

TEST_F(ReviewStoreTest, ANewStoreHasItsVersionTheDefaultRetentionAndAWriteAheadLog) {
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(QFileInfo(path()).isFile());
    EXPECT_EQ(query("SELECT value FROM settings WHERE name = 'schema_version'"), "1");
    EXPECT_EQ(query("SELECT value FROM settings WHERE name = 'desired_retention'"), "0.9");
    // Write-ahead logging is a lasting property of an SQLite file, which is why this separate
    // connection can see the mode the store chose.
    EXPECT_EQ(query("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(store->desiredRetention(), 0.9);
}

TEST_F(ReviewStoreTest, TheSetupFolderIsFoundInAnyCaseAndNoSecondOneIsMade) {
    folder.mkdir(QStringLiteral("SETUP"));
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("SETUP/reviews.db"))).isFile());
    // This looks for the exact lower-case name, so it tells a second folder from the first where
    // file names are case-sensitive.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("setup"))));
}

TEST_F(ReviewStoreTest, EachMarkSchedulesTheCardAndKeepsTheReview) {
    auto store = open();
    ASSERT_TRUE(store);
    const QDateTime first = at("2024-05-06T09:15:00+02:00");
    const QDateTime second = at("2024-05-09T21:40:30+02:00");
    ASSERT_TRUE(store->record(card(1), Rating::Good, first, QStringLiteral("Practice")).recorded);
    ASSERT_TRUE(store->record(card(1), Rating::Again, second, QStringLiteral("Test")).recorded);

    // The expected states come from `review()` directly, each fed with the state before it, so the
    // store is held to the scheduler's own arithmetic. From 6 May to 9 May is 3 elapsed days, the
    // figure looked for in the second row below.
    const ReviewOutcome one = review(CardState{}, Rating::Good, QDate(2024, 5, 6), 0.9);
    const ReviewOutcome two = review(one.state, Rating::Again, QDate(2024, 5, 9), 0.9);
    const std::optional<StoredCard> stored = store->find(card(1));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->state, two.state);
    // Again on a card already learnt counts as a lapse; on a new card it would not, so the first
    // review being Good matters here.
    EXPECT_EQ(stored->state.lapses, 1);
    EXPECT_EQ(stored->lastReviewedAt, second);
    EXPECT_EQ(store->reviewCount(), 2);

    // Times are stored with milliseconds even though the literals had none, and with their own
    // +02:00 rather than turned into UTC. The first review has 0 elapsed days because nothing came
    // before it.
    EXPECT_EQ(query("SELECT group_concat(reviewed_at || ' ' || rating || ' ' || mode || ' ' || "
                    "elapsed_days || ' ' || due, ' | ') FROM reviews ORDER BY id"),
              QStringLiteral("2024-05-06T09:15:00.000+02:00 3 Practice 0 %1 | "
                             "2024-05-09T21:40:30.000+02:00 1 Test 3 %2")
                  .arg(one.state.due.toString(Qt::ISODate), two.state.due.toString(Qt::ISODate)));
    // The card row holds the state after the second review: its due day, two repetitions and the
    // later time. The 0 after the answer is the direction of a card that is not swopped.
    EXPECT_EQ(query("SELECT question || '/' || answer || '/' || direction || '/' || subject || '/' "
                    "|| topic || '/' || label || '/' || due || '/' || reps || '/' || last_review "
                    "FROM cards"),
              QStringLiteral("Question 1/Answer 1/0/Science/Volcanoes/1/%1/2/"
                             "2024-05-09T21:40:30.000+02:00")
                  .arg(two.state.due.toString(Qt::ISODate)));
}

// The study day comes from the review's own clock: 02:30 is still the evening before.
TEST_F(ReviewStoreTest, AReviewBeforeFourInTheMorningBelongsToThePreviousStudyDay) {
    auto store = open();
    ASSERT_TRUE(store);
    // Both reviews are dated 7 May on the clock, but 02:30 falls in the study day of 6 May. Good
    // on a new card gives 2 days at retention 0.9, so the due days are 8 May for card 1 and 9 May
    // for card 2.
    store->record(card(1), Rating::Good, at("2024-05-07T02:30:00+02:00"), QStringLiteral("Test"));
    store->record(card(2), Rating::Good, at("2024-05-07T04:00:00+02:00"), QStringLiteral("Test"));
    EXPECT_EQ(store->find(card(1))->state.lastReview, QDate(2024, 5, 6));
    EXPECT_EQ(store->find(card(1))->state.due, QDate(2024, 5, 8));
    EXPECT_EQ(store->find(card(2))->state.lastReview, QDate(2024, 5, 7));
    EXPECT_EQ(store->find(card(2))->state.due, QDate(2024, 5, 9));
}

// A card is its question, its answer and its direction, compared in NFC with white space
// collapsed; where it was seen last is only its place.
TEST_F(ReviewStoreTest, ACardIsItsTextsAndDirectionWhereverItIsStudied) {
    auto store = open();
    ASSERT_TRUE(store);
    const QDateTime t = at("2024-05-06T10:00:00+00:00");
    // The double space, the line break and the spaces round the answer are there to be collapsed,
    // and the accented letter is one code point here but a letter and a combining mark in the
    // copy.
    const CardText original{QStringLiteral("Caf\u00e9 in  French?\n(one word)"),
                            QStringLiteral(" coffee "),
                            false,
                            QStringLiteral("Languages"),
                            QStringLiteral("French"),
                            QStringLiteral("7")};
    CardText copy = original;
    copy.question = QStringLiteral("Cafe\u0301 in French? (one word)"); // decomposed, one line
    copy.answer = QStringLiteral("coffee");
    // Subject, topic and label change together to show that none of them takes part in the
    // identity; they should only replace the place stored with the card.
    copy.subject = QStringLiteral("COMBINED TOPICS");
    copy.topic = QStringLiteral("Mixed");
    copy.label = QStringLiteral("12");
    CardText swopped = original;
    // The same texts asked the other way round are a card with a schedule of its own.
    swopped.swopped = true;
    CardText edited = original;
    // One added word is enough to make another card, so editing an answer starts a new history.
    edited.answer = QStringLiteral("a coffee");

    store->record(original, Rating::Good, t, QStringLiteral("Practice"));
    store->record(copy, Rating::Good, t.addDays(2), QStringLiteral("Practice"));
    store->record(swopped, Rating::Good, t, QStringLiteral("Practice"));
    store->record(edited, Rating::Good, t, QStringLiteral("Practice"));

    const std::optional<StoredCard> same = store->find(original);
    ASSERT_TRUE(same);
    // Two repetitions show that the original and the copy met in one row. The question kept is the
    // normalised form, while subject, topic and label are those of the later review.
    EXPECT_EQ(same->state.reps, 2);
    EXPECT_EQ(same->text.question, QStringLiteral("Caf\u00e9 in French? (one word)"));
    EXPECT_EQ(same->text.subject, copy.subject);
    EXPECT_EQ(same->text.topic, copy.topic);
    EXPECT_EQ(same->text.label, copy.label);
    EXPECT_EQ(store->find(swopped)->state.reps, 1);
    EXPECT_TRUE(store->find(swopped)->text.swopped);
    EXPECT_EQ(store->find(edited)->state.reps, 1);
    // Four reviews make three cards: the original with its copy, the swopped one and the edited
    // one.
    EXPECT_EQ(query("SELECT count(*) FROM cards"), "3");
}

TEST_F(ReviewStoreTest, DesiredRetentionIsKeptWithinItsRangeAndSchedulesTheNextMarks) {
    {
        auto store = open();
        ASSERT_TRUE(store);
        // 0.69 and 0.98 lie just outside the range. NaN needs its own case because every ordered
        // comparison with it is false, so a test written as "below the minimum or above the
        // maximum" would let it through.
        for (double refused : {0.69, 0.98, 0.0, 1.0, std::nan("")}) {
            EXPECT_FALSE(store->setDesiredRetention(refused)) << refused;
        }
        EXPECT_EQ(store->desiredRetention(), 0.9);
        // Both ends of the range, 0.70 and 0.97, are accepted. The last value set, 0.80, is the
        // one that must be found after reopening.
        EXPECT_TRUE(store->setDesiredRetention(0.70));
        EXPECT_TRUE(store->setDesiredRetention(0.97));
        EXPECT_TRUE(store->setDesiredRetention(0.80));
    }
    // The first store was closed at the end of the block, so the retention below has to come from
    // the file.
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->desiredRetention(), 0.80);
    store->record(card(1), Rating::Good, at("2024-05-06T10:00:00+00:00"), QStringLiteral("Test"));
    // Good starts a card with stability 2.3065 days. At retention 0.80 the interval is 3.31596
    // times that, 7.65 days, rounded to 8, so 6 May becomes 14 May; at the default 0.9 it would be
    // 8 May.
    EXPECT_EQ(store->find(card(1))->state.due, QDate(2024, 5, 14)) << "8 days at 0.80";
}

TEST_F(ReviewStoreTest, DueCardsComeLeastLikelyToBeRememberedFirst) {
    auto store = open();
    ASSERT_TRUE(store);
    const QDateTime start = at("2024-05-01T10:00:00+00:00");
    const QString mode = QStringLiteral("Practice");
    // 1: Again on day 0 (due day 1). 2: Good on day 0 (due day 2). 3: Good, then Easy on day 2
    // (due weeks later). 4: Easy on day 3 (due day 11). 5: Hard on day 2 in History (due day 3).
    store->record(card(1), Rating::Again, start, mode);
    store->record(card(2), Rating::Good, start, mode);
    store->record(card(3), Rating::Good, start, mode);
    store->record(card(3), Rating::Easy, start.addDays(2), mode);
    store->record(card(4), Rating::Easy, start.addDays(3), mode);
    CardText kings = card(5, QStringLiteral("Kings"));
    // A subject of its own makes this the one History card, which the filtered `nextDue` calls
    // below rely on.
    kings.subject = QStringLiteral("History");
    store->record(kings, Rating::Hard, start.addDays(2), mode);

    // Day 3 counted from `start`. Cards 1, 2 and 5 fell due on days 1, 2 and 3, so a card due
    // today counts as due; cards 3 and 4 are still ahead.
    const QDate today(2024, 5, 4);
    const std::vector<StoredCard> due = store->dueCards(today);
    // The texts are read by topic, when the due lists need them.
    std::map<qint64, DueTexts> texts;
    // Texts are asked for by subject and topic, so one card of each pair is enough: card 1 brings
    // in the due cards of Science/Volcanoes and `kings` those of History/Kings. The ids join them
    // to the states in `due`.
    for (const CardText& topic : {card(1), kings}) {
        for (auto& [id, read] : store->dueTexts(today, topic.subject, topic.topic))
            texts[id] = read;
    }
    // Recall today, (1 + f t / S) ^ -0.1542 with f = 0.9 ^ (-1 / 0.1542) - 1, worked out apart
    // (the store gives it to eight places).
    const std::map<QString, double> recallToday = {
        {"1", 0.6595032117265339}, // S 0.212, 3 days
        {"2", 0.8809479557659419}, // S 2.3065, 3 days
        {"5", 0.9166697187203525}, // S 1.2931, 1 day
    };
    std::vector<QString> labels;
    for (const StoredCard& c : due) {
        // `dueCards` leaves the texts unread, so label and question have to come from the map. The
        // assertion after this one keeps `texts[c.id]` from quietly adding an empty entry.
        EXPECT_FALSE(c.textsRead);
        ASSERT_TRUE(texts.count(c.id));
        labels.push_back(texts[c.id].label);
        // The label is turned back into its number to build the expected card. This works for card
        // 5 as well, since its question does not depend on its topic.
        EXPECT_EQ(texts[c.id].question, cardIdentityText(card(labels.back().toInt()).question));
        EXPECT_LE(c.state.due, today);
        ASSERT_TRUE(recallToday.count(labels.back())) << labels.back().toStdString();
        EXPECT_NEAR(c.recall, recallToday.at(labels.back()), 1e-8) << labels.back().toStdString();
    }
    // Cards 3 and 4 share a topic with cards 1 and 2 but are not due; had their texts been read
    // too, the map would be larger than the list.
    EXPECT_EQ(texts.size(), due.size()) << "only the due cards' texts";
    // Card 1 (S 0.21, three days on) is nearly forgotten, then card 2 (S 2.3, three days), then
    // card 5 (S 1.3, one day).
    EXPECT_EQ(labels, (std::vector<QString>{"1", "2", "5"}));
    ASSERT_GE(due.size(), 2u);
    EXPECT_LT(due[0].recall, due[1].recall);

    // The next card is the earliest one due after today. Card 4 was rated Easy on 4 May, which
    // gives 8 days and so 12 May. Unlike the cards from `dueCards`, this one comes with its texts.
    const std::optional<StoredCard> next = store->nextDue(today);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->text.label, "4");
    EXPECT_EQ(next->state.due, QDate(2024, 5, 12));
    EXPECT_GT(store->find(card(3))->state.due, next->state.due);
    EXPECT_EQ(store->nextDue(today, QStringLiteral("Science"))->text.label, "4");
    // The one History card is already due today, so nothing in that subject is still to come.
    EXPECT_FALSE(store->nextDue(today, QStringLiteral("History")));
    // The earliest due day is 2 May, card 1's, so on 30 April the list is empty.
    EXPECT_TRUE(store->dueCards(QDate(2024, 4, 30)).empty());
}

struct PastReview {
    const char* at;
    Rating rating;
};
// Kept in time order, which `replayed` and the index loops rely on. The elapsed days are 0, 0, 7,
// 42 and 1: the first two share a day, and the gap from 9 January to 20 February is 42 days. Two
// times carry milliseconds, so these must survive storing for a repeat to be recognised.
const PastReview history[] = {
    {"2024-01-02T08:00:00.250+01:00", Rating::Good},
    {"2024-01-02T19:30:00.000+01:00", Rating::Hard},
    {"2024-01-09T12:00:00.000+01:00", Rating::Easy},
    {"2024-02-20T07:45:00.500+01:00", Rating::Again},
    {"2024-02-21T22:10:00.000+01:00", Rating::Good},
};

// Every review above is after 04:00 on the clock it was written with: its study day is its date.
CardState replayed(int count) {
    // Works out the expected state without the store: the first `count` reviews are applied in
    // turn to a new card at 0.9, the retention of a fresh store. The date is cut from the first
    // ten characters of the time, so no time zone comes into it.
    CardState state;
    for (int i = 0; i < count; ++i) {
        const QDate day =
            QDate::fromString(QString::fromLatin1(history[i].at).left(10), Qt::ISODate);
        state = review(state, history[i].rating, day, 0.9).state;
    }
    return state;
}

TEST_F(ReviewStoreTest, AHistoryImportedTwiceIsKeptOnce) {
    auto store = open();
    ASSERT_TRUE(store);
    // The first pass adds all five reviews and the second finds all five. A duplicate is reported
    // as such, with no failure text, and does not switch recording off.
    for (int pass = 0; pass < 2; ++pass) {
        for (const PastReview& r : history) {
            const ReviewStore::Recorded done =
                store->importReview(card(1), r.rating, at(r.at), QStringLiteral("Anki"));
            EXPECT_EQ(done.recorded, pass == 0) << r.at;
            EXPECT_EQ(done.duplicate, pass == 1) << r.at;
            EXPECT_TRUE(done.failure.isEmpty());
        }
    }
    EXPECT_EQ(store->reviewCount(), 5);
    EXPECT_EQ(store->find(card(1))->state, replayed(5));
    EXPECT_TRUE(store->isRecording());
}

TEST_F(ReviewStoreTest, AnOlderReviewReschedulesTheCardFromItsWholeHistory) {
    auto store = open();
    ASSERT_TRUE(store);
    // Newest first: every import after the first is older than the card's last review.
    for (int i = 4; i >= 0; --i) {
        // The rows get their ids in this order, newest review first, which is why the query below
        // reads them by descending id to get time order. Each import puts an older review under
        // those already there, so their elapsed days and states have to be worked out again.
        store->importReview(card(1), history[i].rating, at(history[i].at), QStringLiteral("Anki"));
    }
    const std::optional<StoredCard> stored = store->find(card(1));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->state, replayed(5));
    EXPECT_EQ(stored->lastReviewedAt, at(history[4].at));
    // Each review row holds the state it left, in time order.
    EXPECT_EQ(query("SELECT group_concat(elapsed_days, ',') FROM "
                    "(SELECT elapsed_days FROM reviews ORDER BY id DESC)"),
              "0,0,7,42,1");
    // Only the last review falls on 21 February, so this row must hold the state after all five.
    // Both sides are printed to eight places to compare them as text.
    EXPECT_EQ(query("SELECT printf('%.8f', stability) FROM reviews WHERE reviewed_at LIKE "
                    "'2024-02-21%'"),
              QString::asprintf("%.8f", replayed(5).stability));
}

// A history of two cards in one go, newest first for the second: it schedules as the reviews one
// by one do, and the same history again adds nothing.
TEST_F(ReviewStoreTest, AWholeHistoryImportsInOneGoAsItsReviewsOneByOne) {
    auto store = open();
    ASSERT_TRUE(store);
    std::vector<ReviewStore::HistoryReview> reviews;
    // Card 1 goes in oldest first and card 2 newest first, so the result must not depend on the
    // order within the list.
    for (const PastReview& r : history)
        reviews.push_back({card(1), r.rating, at(r.at)});
    for (int i = 4; i >= 0; --i)
        reviews.push_back({card(2), history[i].rating, at(history[i].at)});
    ReviewStore::HistoryTally tally = store->importHistory(reviews, QStringLiteral("Anki"));
    EXPECT_EQ(tally.added, 10);
    EXPECT_EQ(tally.known, 0);
    EXPECT_TRUE(tally.failure.isEmpty());
    EXPECT_EQ(store->find(card(1))->state, replayed(5));
    EXPECT_EQ(store->find(card(2))->state, replayed(5));

    // The same ten reviews again: all count as known, none as added, and the total stays at 10.
    tally = store->importHistory(reviews, QStringLiteral("Anki"));
    EXPECT_EQ(tally.added, 0);
    EXPECT_EQ(tally.known, 10);
    EXPECT_EQ(store->reviewCount(), 10);
}

TEST_F(ReviewStoreTest, AWholeHistoryThatCannotBeWrittenAddsNothingAndSaysSoOnce) {
    auto store = open();
    ASSERT_TRUE(store);
    std::vector<ReviewStore::HistoryReview> reviews;
    // Every review belongs to a different card, so the import has 2000 cards and 2000 reviews to
    // write and any part left behind would show in the count after reopening.
    for (int n = 1; n <= 2000; ++n)
        reviews.push_back({card(n), Rating::Good, at("2024-05-06T10:00:00+00:00")});
    {
        const DiskFull full(4096);
        const ReviewStore::HistoryTally tally =
            store->importHistory(reviews, QStringLiteral("Anki"));
        // The tally must not report reviews that were rolled back, so the count is 0 however far
        // the import got before it failed.
        EXPECT_EQ(tally.added, 0);
        EXPECT_TRUE(tally.failure.startsWith(
            QStringLiteral("Kovima cannot record reviews in setup/reviews.db: ")))
            << tally.failure.toStdString();
        EXPECT_FALSE(store->isRecording());
    }
    // Closed before reopening, so what follows is read from the file and not from the state of the
    // store that failed.
    store.reset();
    auto reopened = open();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->reviewCount(), 0);
    EXPECT_FALSE(reopened->find(card(1)));
}

// What the learner is told when a file was moved aside.
void expectMovedAside(const ReviewStore::Opening& opening, const QString& asideName,
                      const char* why) {
    // A failed check here does not stop the caller, so a test that goes on to use the store
    // asserts it once more.
    EXPECT_TRUE(opening.store);
    EXPECT_TRUE(opening.message.contains(QStringLiteral("setup/reviews.db could not be used")))
        << opening.message.toStdString();
    EXPECT_TRUE(opening.message.contains(QLatin1String(why))) << opening.message.toStdString();
    // `asideName` is the bare file name; the message names the folder as well, so the learner can
    // find the file.
    EXPECT_TRUE(opening.message.contains(QStringLiteral("kept as setup/") + asideName))
        << opening.message.toStdString();
    EXPECT_TRUE(opening.message.contains(QStringLiteral("a new review history begins")));
}

// The name carries today's date. Further bad files on the same day take a suffix, `.2` and then
// `.3`.
QString brokenToday(const QString& suffix = {}) {
    return QStringLiteral("reviews.db.broken-") + QDate::currentDate().toString(Qt::ISODate) +
           suffix;
}

// A file with reviews in it, closed: its log checkpointed into the file.
void writeHealthyStore(const QString& folder, int cards) {
    // Closing the only connection at the end of this function is what brings the log into the main
    // file. Callers that read, cut or compare the bytes of `reviews.db` depend on that.
    auto store = ReviewStore::open(folder).store;
    ASSERT_TRUE(store);
    for (int i = 1; i <= cards; ++i) {
        store->record(card(i), Rating::Good, at("2024-05-06T10:00:00+00:00"),
                      QStringLiteral("Test"));
    }
}

// One kind of unusable file: `why` is the piece of the message expected for it, and `make` gives
// back the exact bytes so the file set aside can be compared with them.
struct BadFile {
    const char* name;
    const char* why;
    // Puts the bad entry at `path`; returns what it holds, to find it again aside.
    std::function<QByteArray(const QString& folder, const QString& path)> make;
};

// GoogleTest finds this overload by the parameter's type and prints the name in its reports in
// place of the object's raw bytes.
void PrintTo(const BadFile& bad, std::ostream* os) {
    *os << bad.name;
}

// Writes a sound store and shortens it. A `keep` of zero or more is the size left, a negative one
// is the number of bytes taken off the end: 8192 leaves two pages of 4096 bytes, -1000 ends inside
// the last page, and 100 leaves just SQLite's file header.
QByteArray cutShort(const QString& folder, const QString& path, qint64 keep) {
    writeHealthyStore(folder, 300);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    // 300 cards must give more than four pages, or a cut to 8192 bytes might take away little or
    // nothing.
    EXPECT_GT(whole.size(), 4 * 4096);
    file.resize(keep < 0 ? whole.size() + keep : keep);
    // The file has already been resized, so its size now is the length of the part that remains.
    return whole.left(file.size());
}

const BadFile badFiles[] = {
    {"TextFile", "not a review database",
     [](const QString&, const QString& path) {
         QFile f(path);
         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("Question,Answer\r\nCapital of France?,Paris\r\n");
         return QByteArray("Question,Answer\r\nCapital of France?,Paris\r\n");
     }},
    {"RandomBytes", "not a review database",
     [](const QString&, const QString& path) {
         // The pattern is fixed, so every run writes the same bytes. It begins with a zero byte,
         // which cannot start SQLite's header text.
         QByteArray bytes(8192, '\0');
         for (int i = 0; i < bytes.size(); ++i) {
             bytes[i] = char((i * 7919) % 251);
         }
         QFile f(path);
         EXPECT_TRUE(f.open(QIODevice::WriteOnly));
         f.write(bytes);
         return bytes;
     }},
    {"ForeignDatabase", "not a review database",
     [](const QString&, const QString& path) {
         // A perfectly valid SQLite file that has none of the store's tables, so recognising the
         // format is not enough; the contents have to be looked at.
         sqlite::Database db = sqlite::Database::open(path);
         db.execute("CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)");
         // Closed first, so the bytes read next are the finished file.
         db.close();
         QFile f(path);
         EXPECT_TRUE(f.open(QIODevice::ReadOnly));
         return f.readAll();
     }},
    {"TruncatedAtAPage", "cut short",
     [](const QString& folder, const QString& path) { return cutShort(folder, path, 8192); }},
    {"TruncatedMidPage", "cut short",
     [](const QString& folder, const QString& path) { return cutShort(folder, path, -1000); }},
    {"HeaderOnly", "cut short",
     [](const QString& folder, const QString& path) { return cutShort(folder, path, 100); }},
};

// `WithParamInterface` adds just the parameter. `TestWithParam` would bring in a second `Test`
// base beside the one from the fixture.
class ABadFile : public ReviewStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ABadFile, IsMovedAsideAndANewStoreBegins) {
    // The folder has to exist before `make` runs, since creating a file does not create the folder
    // it goes in.
    QDir().mkpath(path(QStringLiteral("setup")));
    const QByteArray content = GetParam().make(folder.path(), path());
    const ReviewStore::Opening opening = ReviewStore::open(folder.path());
    expectMovedAside(opening, brokenToday(), GetParam().why);
    // The learner's file is moved, not rewritten: it must be found aside with the same bytes it
    // had.
    EXPECT_EQ(folder.readBytes(QStringLiteral("setup/") + brokenToday()), content);
    ASSERT_TRUE(opening.store);
    EXPECT_EQ(opening.store->reviewCount(), 0);
    EXPECT_TRUE(
        opening.store
            ->record(card(1), Rating::Good, at("2024-05-06T10:00:00+00:00"), QStringLiteral("Test"))
            .recorded);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ABadFile, ::testing::ValuesIn(badFiles),
                         [](const auto& info) { return std::string(info.param.name); });

using test::Hostile;
using test::HostileEntry;

class NoRegularFile : public ReviewStoreTest, public ::testing::WithParamInterface<Hostile> {};

// The entry's type has to be checked before any open, because opening a named pipe for reading can
// wait for a writer without end. The guard puts a bound of 30 seconds on that.
TEST_P(NoRegularFile, IsMovedAsideWithoutBeingOpened) {
    QDir().mkpath(path(QStringLiteral("setup")));
    test::HangGuard guard("review store on " + test::hostileName(GetParam()),
                          std::chrono::seconds(30));
    HostileEntry entry(GetParam(), path(), 0);
    const ReviewStore::Opening opening = ReviewStore::open(folder.path());
    expectMovedAside(opening, brokenToday(), "not a regular file");
    struct stat aside {};
    // `lstat` looks at the entry itself. `stat` would follow the dangling link or the link loop
    // and fail although the entry is there.
    EXPECT_EQ(::lstat(QFile::encodeName(path(QStringLiteral("setup/") + brokenToday())).constData(),
                      &aside),
              0)
        << "the entry is kept";
    // The old name now belongs to a regular file, the new store.
    EXPECT_TRUE(QFileInfo(path()).isFile());
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoRegularFile,
                         ::testing::Values(Hostile::Folder, Hostile::NamedPipe,
                                           Hostile::DanglingLink, Hostile::LinkLoop,
                                           Hostile::Device),
                         [](const auto& info) { return test::hostileName(info.param); });

TEST_F(ReviewStoreTest, ASecondBadFileTheSameDayGetsANameOfItsOwn) {
    QDir().mkpath(path(QStringLiteral("setup")));
    for (const QString& expected : {brokenToday(), brokenToday(".2"), brokenToday(".3")}) {
        // Each pass overwrites the store that the pass before it began. The content includes the
        // expected name, so an earlier file replaced by a later one would be noticed.
        folder.writeBytes(ReviewStoreFileName, "not a database, " + expected.toUtf8());
        // Log and shared-memory files next to the database belong to the store of the previous
        // pass and must not be taken together with the new content.
        QFile::remove(path() + "-wal");
        QFile::remove(path() + "-shm");
        const ReviewStore::Opening opening = ReviewStore::open(folder.path());
        expectMovedAside(opening, expected, "not a review database");
        EXPECT_EQ(folder.readBytes(QStringLiteral("setup/") + expected),
                  "not a database, " + expected.toUtf8());
    }
}

TEST_F(ReviewStoreTest, AnEmptyFileIsANewStore) {
    // SQLite reads a file of no bytes as an empty database, so there is nothing to keep aside.
    // `open()` also checks that no message is given.
    folder.writeBytes(ReviewStoreFileName, {});
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(
        store
            ->record(card(1), Rating::Good, at("2024-05-06T10:00:00+00:00"), QStringLiteral("Test"))
            .recorded);
}

TEST_F(ReviewStoreTest, AFileOfALaterKovimaIsLeftAlone) {
    writeHealthyStore(folder.path(), 1);
    {
        // The block closes this connection before `before` is read, so the comparison starts from
        // a settled file.
        sqlite::Database db = sqlite::Database::open(path());
        // A new store has version 1, so 2 stands for a format this program does not know.
        db.execute("UPDATE settings SET value = 2 WHERE name = 'schema_version'");
    }
    const QByteArray before = folder.readBytes(ReviewStoreFileName);
    const ReviewStore::Opening opening = ReviewStore::open(folder.path());
    // No store at all, in contrast to a damaged file, which is moved aside and replaced. Here the
    // file is sound and a newer program still needs it.
    EXPECT_FALSE(opening.store);
    EXPECT_TRUE(opening.message.contains(QStringLiteral("written by a later Kovima")))
        << opening.message.toStdString();
    EXPECT_EQ(folder.readBytes(ReviewStoreFileName), before);
    EXPECT_TRUE(QDir(path(QStringLiteral("setup"))).entryList({"*broken*"}).isEmpty());
}

TEST_F(ReviewStoreTest, AFolderThatCannotBeWrittenRecordsNothingAndSaysSoOnce) {
    QDir().mkpath(path(QStringLiteral("setup")));
    const ReadOnly readOnly(path(QStringLiteral("setup")));
    // Permission bits do not bind every user, root for one, so the test is skipped where the
    // folder can be written all the same.
    if (!readOnly.effective()) {
        GTEST_SKIP() << "the folder stays writable here";
    }
    const ReviewStore::Opening opening = ReviewStore::open(folder.path());
    EXPECT_FALSE(opening.store);
    EXPECT_TRUE(opening.message.startsWith(
        QStringLiteral("Kovima cannot record reviews in setup/reviews.db: ")))
        << opening.message.toStdString();
    EXPECT_TRUE(opening.message.contains(QStringLiteral("Study goes on")));
    // The failed opening must not leave an empty database behind.
    EXPECT_FALSE(QFileInfo::exists(path()));
}

// A store that can be read but not written (its folder gone read-only, or the file alone) is read
// for the due cards, records nothing, and is neither changed nor moved aside.
struct ReadOnlyCase {
    const char* name;
    // The file is read-only in both cases; this takes away the folder too, where SQLite would
    // create its log and shared-memory files.
    bool folderToo;
};
void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
    *os << c.name;
}
class ReadOnlyStore : public ReviewStoreTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyStore, IsReadForTheDueCardsAndNeitherChangedNorMovedAside) {
    writeHealthyStore(folder.path(), 3);
    const QByteArray before = folder.readBytes(ReviewStoreFileName);
    const ReadOnly file(path());
    // Optional, so the folder is made read-only in one case and left alone in the other. It is
    // declared after `file` and therefore released before it.
    std::optional<ReadOnly> setup;
    if (GetParam().folderToo)
        setup.emplace(path(QStringLiteral("setup")));
    if (!file.effective() || (setup && !setup->effective())) {
        GTEST_SKIP() << "the folder stays writable here";
    }
    ReviewStore::Opening opening = ReviewStore::open(folder.path());
    ASSERT_TRUE(opening.store);
    EXPECT_TRUE(opening.message.startsWith(QStringLiteral("Kovima cannot record reviews")))
        << opening.message.toStdString();
    EXPECT_FALSE(opening.store->isRecording());
    // Good on 6 May makes all three cards due on 8 May, so by 30 June each of them is in the list.
    EXPECT_EQ(opening.store->dueCards(QDate(2024, 6, 30)).size(), 3u);
    const ReviewStore::Recorded mark = opening.store->record(
        card(1), Rating::Good, at("2024-06-30T10:00:00+00:00"), QStringLiteral("Test"));
    EXPECT_FALSE(mark.recorded);
    EXPECT_TRUE(mark.failure.isEmpty()) << "told once, at the opening";
    // The store is closed first, so that anything it might write on closing would show in the
    // comparison.
    opening.store.reset();
    EXPECT_EQ(folder.readBytes(ReviewStoreFileName), before);
    if (setup) {
        // Just `reviews.db` itself: no log, no shared-memory file and no copy set aside.
        EXPECT_EQ(QDir(path(QStringLiteral("setup"))).entryList(QDir::Files).size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ReadOnlyStore,
                         ::testing::Values(ReadOnlyCase{"file and folder", true},
                                           ReadOnlyCase{"file alone", false}));

TEST_F(ReviewStoreTest, AFullDiskStopsRecordingWithOneMessageAndLosesNothingCommitted) {
    auto store = open();
    ASSERT_TRUE(store);
    const QDateTime t = at("2024-05-06T10:00:00+00:00");
    ASSERT_TRUE(store->record(card(1), Rating::Good, t, QStringLiteral("Test")).recorded);
    {
        // The block keeps the disk full for one mark. The checks after it run with room on the
        // disk again.
        const DiskFull full(4096);
        const ReviewStore::Recorded failed =
            store->record(card(2), Rating::Good, t, QStringLiteral("Test"));
        EXPECT_FALSE(failed.recorded);
        EXPECT_TRUE(failed.failure.startsWith(
            QStringLiteral("Kovima cannot record reviews in setup/reviews.db: ")))
            << failed.failure.toStdString();
        EXPECT_FALSE(store->isRecording());
    }
    // Off for the rest of the session, without a second message.
    const ReviewStore::Recorded later =
        store->record(card(3), Rating::Good, t, QStringLiteral("Test"));
    // The condition is over by now, yet the store does not try again: once off, recording stays
    // off for this store object.
    EXPECT_FALSE(later.recorded);
    EXPECT_TRUE(later.failure.isEmpty());
    store.reset();

    auto reopened = open();
    ASSERT_TRUE(reopened);
    // Card 1 was committed before the disk filled and survives; card 2 failed and must have left
    // neither a review nor a card.
    EXPECT_EQ(reopened->reviewCount(), 1);
    EXPECT_TRUE(reopened->find(card(1)));
    EXPECT_FALSE(reopened->find(card(2)));
}

// Every row of both tables as text, in order.
QStringList allRows(const QString& file) {
    // A fresh read-only connection reads the committed rows. Ids are part of the text, so a row
    // that came back under another id would count as a change.
    sqlite::Database db = sqlite::Database::open(file, sqlite::Database::Mode::ReadOnly);
    QStringList rows;
    for (const char* sql : {"SELECT id || '|' || question || '|' || answer || '|' || direction || "
                            "'|' || subject || '|' || topic || '|' || label || '|' || stability || "
                            "'|' || difficulty || '|' || due || '|' || reps || '|' || lapses || "
                            "'|' || last_review FROM cards ORDER BY id",
                            "SELECT id || '|' || card || '|' || reviewed_at || '|' || rating || "
                            "'|' || mode || '|' || elapsed_days || '|' || stability || '|' || "
                            "difficulty || '|' || due FROM reviews ORDER BY id"}) {
        sqlite::Statement s = db.prepare(sql);
        while (s.step())
            rows << s.text(0);
    }
    return rows;
}

// A mark taken back leaves the store as it was before it, to the byte of every row: a card the
// review made is gone, a card it stepped gets its row back, a card it rescheduled (a review older
// than its last) is worked out again from what remains.
struct TakeBack {
    // `before` must be in time order with `taken` placed against it: no reviews makes a new card,
    // dates all earlier make a known one, and a date before the last makes the store reschedule.
    const char* name;
    std::vector<const char*> before; // the card's reviews beforehand (Good each)
    const char* taken;               // the review taken back
};
void PrintTo(const TakeBack& t, std::ostream* os) {
    *os << t.name;
}

class TakingBack : public ReviewStoreTest, public ::testing::WithParamInterface<TakeBack> {};

TEST_P(TakingBack, LeavesEveryRowAsItWas) {
    auto store = open();
    ASSERT_TRUE(store);
    // Card 9 is a bystander: its rows are in both snapshots, so a take-back that touched another
    // card would be seen.
    ASSERT_TRUE(
        store->record(card(9), Rating::Good, at("2024-05-01T10:00:00+00:00"), "Test").recorded);
    for (const char* when : GetParam().before)
        ASSERT_TRUE(store->record(card(1), Rating::Good, at(when), "Test").recorded);
    const QStringList before = allRows(path());
    const ReviewStore::Recorded taken =
        store->record(card(1), Rating::Again, at(GetParam().taken), QStringLiteral("Practice"));
    ASSERT_TRUE(taken.recorded);
    // Without a visible change first, the comparison after the take-back would prove nothing.
    ASSERT_NE(allRows(path()), before);
    // An empty string means no failure to report.
    EXPECT_EQ(store->takeBack(taken.undo), QString());
    EXPECT_EQ(allRows(path()), before);
    // The store goes on recording.
    EXPECT_TRUE(
        store->record(card(1), Rating::Good, at("2024-06-01T10:00:00+00:00"), "Test").recorded);
}

// In the last case the review of 6 May lies between those of 1 and 9 May. Recording it changes the
// state kept with the 9 May review as well, and taking it back has to restore that row too.
INSTANTIATE_TEST_SUITE_P(
    Cards, TakingBack,
    ::testing::Values(TakeBack{"new card", {}, "2024-05-06T10:00:00+00:00"},
                      TakeBack{"known card",
                               {"2024-05-01T10:00:00+00:00", "2024-05-03T10:00:00+00:00"},
                               "2024-05-06T10:00:00+00:00"},
                      TakeBack{"older review",
                               {"2024-05-01T10:00:00+00:00", "2024-05-09T10:00:00+00:00"},
                               "2024-05-06T10:00:00+00:00"}));

TEST_F(ReviewStoreTest, ATakeBackThatCannotBeWrittenKeepsTheReviewAndSaysSoOnce) {
    auto store = open();
    ASSERT_TRUE(store);
    const ReviewStore::Recorded taken =
        store->record(card(1), Rating::Good, at("2024-05-06T10:00:00+00:00"), "Test");
    ASSERT_TRUE(taken.recorded);
    const QStringList recorded = allRows(path());
    {
        const DiskFull full(0);
        const QString failed = store->takeBack(taken.undo);
        EXPECT_TRUE(failed.startsWith(QStringLiteral("Kovima cannot record reviews")))
            << failed.toStdString();
    }
    EXPECT_FALSE(store->isRecording());
    // Empty here does not mean the review was taken back: recording is already off and the message
    // has been given. The rows compared after closing show that the review is still there.
    EXPECT_EQ(store->takeBack(taken.undo), QString()) << "told once";
    store.reset();
    EXPECT_EQ(allRows(path()), recorded);
}

// Records marks 1..count of `offset + n`, one transaction each.
void recordMany(ReviewStore& store, int offset, int count) {
    // `offset` keeps two writers on different cards: 0 gives cards 1 to 150 and 1000 gives 1001 to
    // 1150. A shared card would turn the same review time into a duplicate, which is not recorded.
    for (int n = 1; n <= count; ++n) {
        const ReviewStore::Recorded done =
            store.record(card(offset + n), Rating::Good, at("2024-05-06T10:00:00+00:00"),
                         QStringLiteral("Practice"));
        ASSERT_TRUE(done.recorded) << done.failure.toStdString();
    }
}

TEST_F(ReviewStoreTest, TwoStoresOnOneFileBothRecordEveryMark) {
    auto first = open();
    auto second = open();
    ASSERT_TRUE(first && second);
    // Each thread uses a store of its own, so they meet in the file and not in one object.
    // `second` is not touched here again until the thread has been joined.
    std::thread other([&] { recordMany(*second, 1000, 150); });
    recordMany(*first, 0, 150);
    other.join();
    // 150 marks from each side; both connections must see the sum, including what the other one
    // wrote.
    EXPECT_EQ(first->reviewCount(), 300);
    EXPECT_EQ(second->reviewCount(), 300);
}

// Waits for a child process to end, at most `bound`; one still running then is killed, reaped,
// and false is returned.
bool waitForChild(pid_t child, int& status, std::chrono::milliseconds bound) {
    // The steady clock is not moved by changes to the system time, so the bound holds.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
        // With `WNOHANG` the call returns 0 at once while the child is still running, its id once
        // it has ended, and a negative value on an error.
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            return true;
        if (ended < 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // After the kill, the second `waitpid` may block, because the child is now sure to end; it
    // collects the child so no zombie is left. The result is still false, since the child did not
    // end by itself.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}

// Long enough for the sanitizer build on a loaded machine.
constexpr std::chrono::seconds ChildBound(120);

TEST_F(ReviewStoreTest, AnotherProcessOnTheSameFileRecordsBesideThisOne) {
    auto mine = open();
    ASSERT_TRUE(mine);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens a store of its own and leaves `mine` alone: an SQLite connection must
        // not be carried across a fork.
        auto theirs = ReviewStore::open(folder.path()).store;
        int failed = theirs ? 0 : 1;
        for (int n = 1; theirs && n <= 150; ++n) {
            // Adds one for each mark not recorded, so the exit code is 0 only if the store opened
            // and all 150 went in.
            failed += !theirs
                           ->record(card(1000 + n), Rating::Again, at("2024-05-06T10:00:00+00:00"),
                                    QStringLiteral("Test"))
                           .recorded;
        }
        // `_exit` runs no destructors, so the store is closed by hand. Leaving this way also keeps
        // the child from returning into the test runner and from clearing away the folder the
        // parent is still using.
        theirs.reset();
        _exit(failed == 0 ? 0 : 1);
    }
    recordMany(*mine, 0, 150);
    int status = 0;
    ASSERT_TRUE(waitForChild(child, status, ChildBound)) << "the other process did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(mine->reviewCount(), 300);
}

TEST_F(ReviewStoreTest, EveryMarkCommittedBeforeTheProcessIsKilledIsThere) {
    // The child sends one byte through this pipe after each mark that `record` reported as
    // written, so a byte received stands for a review that has to outlive the kill.
    int acknowledgements[2];
    ASSERT_EQ(pipe(acknowledgements), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(acknowledgements[0]);
        auto store = ReviewStore::open(folder.path()).store;
        // The loop has no upper count; the child goes on recording until it is killed, so the kill
        // can come at any point of a transaction.
        for (int n = 1; store; ++n) {
            if (!store
                     ->record(card(n), Rating::Good, at("2024-05-06T10:00:00+00:00"),
                              QStringLiteral("Practice"))
                     .recorded) {
                break;
            }
            const char done = 1;
            if (write(acknowledgements[1], &done, 1) != 1) {
                break;
            }
        }
        _exit(1);
    }
    // The parent has to give up its copy of the writing end. Otherwise a child that ended early
    // would never show as end of file in `read`.
    close(acknowledgements[1]);
    int committed = 0;
    char byte = 0;
    // Each acknowledgement waited for with a bound: a child that hangs fails the test.
    const auto deadline = std::chrono::steady_clock::now() + ChildBound;
    pollfd readable{acknowledgements[0], POLLIN, 0};
    // `poll` waits at most 100 ms a time, so the deadline is looked at regularly even when nothing
    // arrives.
    while (committed < 60 && std::chrono::steady_clock::now() < deadline &&
           poll(&readable, 1, 100) >= 0) {
        // Neither flag set means the wait ran out. A hang-up is let through to `read`, which
        // returns 0 once the pipe is empty and so ends the loop.
        if ((readable.revents & (POLLIN | POLLHUP)) == 0)
            continue;
        if (read(acknowledgements[0], &byte, 1) != 1)
            break;
        ++committed;
    }
    // `SIGKILL` cannot be caught, so the child closes nothing and its log stays as it was at that
    // moment.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_TRUE(waitForChild(child, status, ChildBound)) << "the killed process was not reaped";
    close(acknowledgements[0]);
    ASSERT_EQ(committed, 60);
    // Ended by a signal, not by its own `_exit(1)`, which would mean that recording or the pipe
    // had failed.
    EXPECT_TRUE(WIFSIGNALED(status));

    auto store = open();
    ASSERT_TRUE(store);
    // At least, not exactly: the child may have committed more marks before the kill than the 60
    // whose bytes were read. Cards 1 to 60 are then looked up one by one.
    EXPECT_GE(store->reviewCount(), committed);
    for (int n = 1; n <= committed; ++n) {
        EXPECT_TRUE(store->find(card(n))) << n;
    }
}

} // namespace
