// The main window's reviews without a window: the card a marked row is, the due topics built from
// the due cards, their topic file, and the cards found again in the working folder.
#include "content/topic_file.h"
#include "session/results_record.h"
#include "session/review_keeper.h"
#include "support/folder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <map>

using namespace kovima;
using kovima::test::TopicRecord;
using kovima::test::WorkingFolder;

namespace {

// The parsed value is dereferenced unchecked, so `iso` must be a time that parses and carries its
// offset, like the 2026-01-10T10:00:00+00:00 that the marks below use.
QDateTime at(const char* iso) {
    return *parseIsoTimeWithOffset(QByteArrayView(iso));
}

// A stored due card of `subject` known by its label.
StoredCard stored(const QString& subject, const QString& label) {
    StoredCard card;
    // Both texts are built from the label, so two cards with different labels differ in their
    // texts as well, not only in a label. The topic is the same for all of them.
    card.text = {QStringLiteral("Q ") + label,
                 QStringLiteral("A ") + label,
                 false,
                 subject,
                 QStringLiteral("Topic"),
                 label};
    return card;
}

// A due card whose record is the one its label says.
DueCard dueCard(const QString& subject, const QString& label) {
    // The record starts with nothing but its label. A test that loads it must fill in the media,
    // font, question and answer itself.
    DueCard card{stored(subject, label), {}};
    card.record.label = label;
    return card;
}

// Reads the label from the card's stored text, so the order of the list is what gets compared.
QStringList labels(const std::vector<StoredCard>& cards) {
    QStringList out;
    for (const StoredCard& card : cards)
        out << card.text.label;
    return out;
}

// Reads the label from the record and not from the stored card, so a comparison shows which
// records were found for the topic.
QStringList labels(const DueTopic& topic) {
    QStringList out;
    for (const DueCard& card : topic.cards)
        out << card.record.label;
    return out;
}

// ---- The card a mark is

TEST(CardOfRow, KeepsTheTextsAsWrittenAndTheDirectionStudied) {
    // The question has two lines and the answer one, so a text that ends up on the wrong side, or
    // a lost line break, shows at once.
    const QStringList lines = WorkingFolder::topicLines({
        {QStringLiteral("one"),
         QStringLiteral("MEDIA"),
         QStringLiteral("FONT"),
         {QStringLiteral("Line 1"), QStringLiteral("Line 2")},
         {QStringLiteral("Answer")}},
        {QStringLiteral("two"),
         QStringLiteral("MEDIA"),
         QStringLiteral("FONT"),
         {QStringLiteral("Q2")},
         {QStringLiteral("A2")}},
    });
    for (const bool swop : {false, true}) {
        SCOPED_TRACE(swop);
        LoadedTopic topic;
        LoadOptions options;
        // With swop true the topic is loaded turned, and row 1 then has the answer where the
        // question was. The same flag goes to cardOfRow below, which uses it to put the texts back
        // in the order of the file.
        options.swopQA = swop;
        loadTopic(*encodeLines(lines, TextEncoding::Windows1252), topic, options);
        const CardText card = cardOfRow(topic, 1, swop, QStringLiteral("S"), QStringLiteral("T"));
        // Expected to be the same in both passes: the texts don't depend on the direction, which
        // is kept in `swopped` alone. The line break comes out as a newline, not as the separator
        // that rows hold between lines.
        EXPECT_EQ(card.question, QStringLiteral("Line 1\nLine 2"));
        EXPECT_EQ(card.answer, QStringLiteral("Answer"));
        EXPECT_EQ(card.swopped, swop);
        EXPECT_EQ(card.label, QStringLiteral("one"));
        EXPECT_EQ(card.subject, QStringLiteral("S"));
        EXPECT_EQ(card.topic, QStringLiteral("T"));
    }
}

// ---- The due lists

TEST(DueLists, AllSubjectsThenEachSubjectThatCanReachTwoCards) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>>
            due;                         // subject, label; least recalled first
        std::map<QString, QString> next; // subject ("" all) -> card due next
        std::vector<std::pair<QString, QStringList>> expected; // name, due cards (+ next)
    };
    const QString all = AllSubjectsTopic;
    // A list needs two cards, and the next one counts towards them only if one card is already
    // due. So Art with a1 alone gives no list at all, not even the one of all subjects, while a1
    // with a2 next gives Art. With nothing due, the next card x starts no list. A lone Bio card
    // still appears among all subjects, though Bio has no list of its own.
    const std::vector<Case> cases = {
        {"nothing due", {}, {{"", "x"}}, {}},
        {"one due, none next", {{"Art", "a1"}}, {}, {}},
        {"one due joined by the next",
         {{"Art", "a1"}},
         {{"", "n"}, {"Art", "a2"}},
         {{all, {"a1", "+n"}}, {"Art", {"a1", "+a2"}}}},
        {"a subject of one due card without a next is left out",
         {{"Art", "a1"}, {"Bio", "b1"}, {"Art", "a2"}},
         {},
         {{all, {"a1", "b1", "a2"}}, {"Art", {"a1", "a2"}}}},
        {"subjects in the catalogue's order, cards in the given order",
         {{"bio", "b2"}, {"Art", "a1"}, {"bio", "b1"}, {"Art", "a2"}},
         {{"", "never asked"}},
         {{all, {"b2", "a1", "b1", "a2"}}, {"Art", {"a1", "a2"}}, {"bio", {"b2", "b1"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<StoredCard> due;
        for (const auto& [subject, label] : c.due)
            due.push_back(stored(QString::fromUtf8(subject), QString::fromUtf8(label)));
        // Plays the store: it is asked for the card due next in a subject, with the empty subject
        // meaning all of them. A subject missing from the case's map has no next card.
        const auto lists = dueLists(due, [&](const QString& subject) -> std::optional<StoredCard> {
            const auto it = c.next.find(subject);
            if (it == c.next.end())
                return std::nullopt;
            return stored(subject, it->second);
        });
        // Stops here on a difference in size, since the loop uses the index of `lists` in
        // `expected` too.
        ASSERT_EQ(lists.size(), c.expected.size());
        for (size_t i = 0; i < lists.size(); ++i) {
            QStringList got = labels(lists[i].due);
            // The plus sign keeps the next card apart from the due ones. In the last case the list
            // of all subjects has four due cards, so "+never asked" must not appear although the
            // callback would supply that card.
            if (lists[i].next)
                got << QStringLiteral("+") + lists[i].next->text.label;
            EXPECT_EQ(lists[i].name, c.expected[i].first);
            EXPECT_EQ(got, c.expected[i].second);
        }
    }
}

TEST(DueTopicOf, TheFoundRecordsInOrderAtMostATopicsWorth) {
    struct Case {
        const char* what;
        int due;
        QSet<QString> gone;
        bool next;
        QStringList expected; // empty: checked by size below
        size_t size;
    };
    // Cards are labelled 0, 1, 2 and so on. With 1 and 3 of four gone, 0 and 2 remain, which is
    // enough, so the next card stays out even though there is one. With 0 and 2 of three gone,
    // only 1 remains and the next card joins it. Without a next card a topic of one card is still
    // built.
    const std::vector<Case> cases = {
        {"gone records are left out", 4, {"1", "3"}, true, {"0", "2"}, 2},
        {"one found card takes the next", 3, {"0", "2"}, true, {"1", "next"}, 2},
        {"one found card and no next stays one", 2, {"0"}, false, {"1"}, 1},
        {"no more than a topic holds", int(MaxDueCards) + 3, {"0"}, false, {}, MaxDueCards},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DueList list{AllSubjectsTopic, {}, std::nullopt};
        for (int i = 0; i < c.due; ++i)
            list.due.push_back(stored(QStringLiteral("Art"), QString::number(i)));
        if (c.next)
            list.next = stored(QStringLiteral("Art"), QStringLiteral("next"));
        // Plays the search in the working folder: a label in `gone` has no record. A record that
        // is found carries only its label, which is all that labels() reads.
        const DueTopic topic = dueTopicOf(list, [&](const StoredCard& card) {
            std::optional<DueCard> found;
            if (!c.gone.contains(card.text.label))
                found = DueCard{card, QuestionRow{card.text.label, {}, {}, {}, {}, {}}};
            return found;
        });
        EXPECT_EQ(topic.cards.size(), c.size);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(labels(topic), c.expected);
        } else {
            // Card 0 is gone and takes up no place, so the topic holds cards 1 to MaxDueCards and
            // the last label equals the limit. Had the limit been applied before the search, the
            // last label would be one lower.
            EXPECT_EQ(topic.cards.back().record.label, QString::number(MaxDueCards));
        }
    }
}

// A due topic loads from its records as they were read, without a topic file written and read
// again, and gives the tables a topic file of those records gives: texts, fonts (a code and the
// default), media, the search forms, each card turned as it is studied.
TEST(DueTopicRows, LoadAsATopicFileOfTheRecordsEachInTheDirectionStudied) {
    DueTopic topic{AllSubjectsTopic, {}};
    DueCard plain = dueCard(QStringLiteral("Art"), QStringLiteral("Plain é"));
    plain.record.media = QStringLiteral("lava.jpg");
    plain.record.font = QStringLiteral("0312001200");
    // A record read from a topic file holds its lines in one string with LineSeparator between
    // them, so the test builds its texts in that form.
    plain.record.question = QStringLiteral("Line 1") + LineSeparator + QStringLiteral("Line 2");
    plain.record.answer = QStringLiteral("Answer ✓");
    DueCard swopped = dueCard(QStringLiteral("Art"), QStringLiteral("Swopped"));
    // Only the stored text says that the card is studied turned. The record below keeps the order
    // of its file, Front as question and Back as answer, and the turn is made when the rows are
    // built.
    swopped.stored.text.swopped = true;
    swopped.record.media = QStringLiteral("MEDIA");
    swopped.record.font = QStringLiteral("FONT");
    swopped.record.question = QStringLiteral("Front");
    swopped.record.answer = QStringLiteral("Back 1") + LineSeparator + QStringLiteral("Back 2");
    topic.cards = {plain, swopped};
    // The same two records as a topic file, the second turned.
    const QByteArray file = QStringLiteral("\uFEFF[QPlain é\r\nlava.jpg\r\n0312001200\r\nLine 1\r\n"
                                           "Line 2\r\n[A\r\nAnswer ✓\r\n[QSwopped\r\nMEDIA\r\n"
                                           "FONT\r\nBack 1\r\nBack 2\r\n[A\r\nFront\r\n[[qend\r\n")
                                .toUtf8();

    // The second row comes out with Back 1 and Back 2 as its question and Front as its answer. The
    // loading options therefore leave swopQA alone: the direction belongs to each card and not to
    // the whole topic.
    const std::vector<QuestionRow> rows = dueTopicRows(topic);
    const TopicCheck check = checkRecords(rows);
    EXPECT_EQ(topicVerdict(check), TopicVerdict::Usable);
    EXPECT_EQ(checkedQuestionCount(check), 2);
    EXPECT_TRUE(checkFoundFontCodes(check.counters));
    LoadOptions options;
    // Only lava.jpg is reported as not existing, so exactly one media problem is expected, and its
    // Q1 shows that it is tied to the first row.
    options.mediaExists = [](const QString& name) { return name != QStringLiteral("lava.jpg"); };
    options.buildSearchForms = true;
    LoadedTopic fromRows;
    const LoadResult result = loadRecords(rows, fromRows, options);
    LoadedTopic fromFile;
    const LoadResult fileResult = loadTopic(file, fromFile, options);
    // The file is the yardstick for the tables below, so it must itself have loaded both questions
    // before anything is compared with it.
    ASSERT_EQ(fileResult.questions, 2);
    EXPECT_EQ(result.questions, 2);
    EXPECT_EQ(fromRows.NumberOfQuestions, 2);
    EXPECT_TRUE(result.hasCustomFonts);
    EXPECT_EQ(result.mediaProblems, QStringList{QStringLiteral("Q1: lava.jpg")});
    EXPECT_EQ(result.mediaProblems, fileResult.mediaProblems);
    // Rows in the loaded tables count from 1, so this covers both questions.
    for (size_t r = 1; r <= 2; ++r) {
        EXPECT_EQ(fromRows.QuestionArray[r], fromFile.QuestionArray[r]) << r;
        EXPECT_EQ(fromRows.OriginalQuestion[r], fromFile.OriginalQuestion[r]) << r;
        EXPECT_EQ(fromRows.OriginalAnswer[r], fromFile.OriginalAnswer[r]) << r;
        EXPECT_EQ(fromRows.SearchQuestionText[r], fromFile.SearchQuestionText[r]) << r;
        EXPECT_EQ(fromRows.SearchAnswerText[r], fromFile.SearchAnswerText[r]) << r;
    }
    const QuestionRow& first = fromRows.QuestionArray[1];
    EXPECT_EQ(first.label, QStringLiteral("Plain é"));
    EXPECT_EQ(first.font, QStringLiteral("0312001200"));
    EXPECT_EQ(first.question, plain.record.question);
    // The loaded question is the record's answer with its separator intact, which shows that the
    // turn moved the whole text and not just its first line.
    EXPECT_EQ(fromRows.QuestionArray[2].question, swopped.record.answer);
    EXPECT_EQ(fromRows.QuestionArray[2].answer, QStringLiteral("Front"));
}

TEST(RecordFinder, KnowsARecordByItsTextsAfterNfcAndWhiteSpace) {
    struct Case {
        const char* what;
        QStringList question; // the record's lines in the file
        QString cardQuestion; // as a session recorded it
        bool found;
    };
    // The same letter in two spellings, as one character or as a plain e followed by a combining
    // accent. They look alike but compare as different strings until they are normalised.
    const QString eAcute = QStringLiteral("\u00e9");
    const QString eCombining = QStringLiteral("e\u0301");
    // U+0300, the first combining mark: the lowest character that NFC may join to the one before.
    const QString eGrave = QStringLiteral("\u00e8");
    const QString eGraveCombining = QStringLiteral("e\u0300");
    const std::vector<Case> cases = {
        {"lines are blanks", {"Line 1", "Line 2"}, "Line 1\nLine 2", true},
        {"runs of white space", {"  Line\t 1  ", "", "Line 2 "}, "Line 1 Line 2", true},
        {"composed in the file",
         {QStringLiteral("Caf") + eAcute},
         QStringLiteral("Caf") + eCombining,
         true},
        {"decomposed in the file",
         {QStringLiteral("Caf") + eCombining},
         QStringLiteral("Caf") + eAcute,
         true},
        {"a grave accent decomposed in the file",
         {QStringLiteral("Tr") + eGraveCombining + QStringLiteral("s")},
         QStringLiteral("Tr") + eGrave + QStringLiteral("s"),
         true},
        {"a grave accent composed in the file",
         {QStringLiteral("Tr") + eGrave + QStringLiteral("s")},
         QStringLiteral("Tr") + eGraveCombining + QStringLiteral("s"),
         true},
        {"Latin-1 letters as they are",
         {QStringLiteral("Stra\u00dfe")},
         QStringLiteral("Stra\u00dfe"),
         true},
        {"a line of blanks between", {"Line 1", " \t ", "Line 2"}, "Line 1\nLine 2", true},
        {"blank lines first and last", {"", "Line 1", " "}, "Line 1", true},
        {"a tilde joining the next line's start",
         {"Line 1~", "[)Line 2"},
         "Line 1~\n[)Line 2",
         true},
        {"a line holding the separator", {"Line~[)1"}, "Line\n1", true},
        {"composed after a line break",
         {"Line 1", QStringLiteral("Caf") + eAcute},
         QStringLiteral("Line 1\nCaf") + eCombining,
         true},
        {"an edited text is another card", {"Line 1", "Line 2"}, "Line 1 Line 3", false},
        {"case counts", {"line 1"}, "Line 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TopicRecord record{QStringLiteral("label"),
                           QStringLiteral("MEDIA"),
                           QStringLiteral("FONT"),
                           c.question,
                           {QStringLiteral("Answer")}};
        // UTF-8 is needed because Windows-1252 has no combining accents, so the decomposed cases
        // could not be written in it.
        const QByteArray bytes =
            *encodeLines(WorkingFolder::topicLines({record}), TextEncoding::Utf8);
        // Every subject and topic gets the same bytes, so whether a card is found depends only on
        // its texts.
        RecordFinder finder(
            [&](const QString&, const QString&) { return std::optional<QByteArray>(bytes); });
        // The question is put into its identity form first, as the finder compares cards in that
        // form. The label is left empty, so a match can't come from it.
        CardText card{cardIdentityText(c.cardQuestion),
                      QStringLiteral("Answer"),
                      false,
                      QStringLiteral("S"),
                      QStringLiteral("T"),
                      QString()};
        // The card is announced with want() before find() asks for its record.
        finder.want(card);
        const std::optional<QuestionRow> row = finder.find(card);
        EXPECT_EQ(row.has_value(), c.found);
        if (row) {
            // The label comes from the file, since the card had none, so the row returned is the
            // record itself and not a copy of the card.
            EXPECT_EQ(row->label, QStringLiteral("label"));
        }
    }
}

// ---- With a store and a working folder

class ReviewKeeperTest : public ::testing::Test {
  protected:
    // The topics are on disk before the keeper opens the folder. An empty string from open() means
    // success, and anything else ends the test before it uses the store.
    void SetUp() override {
        folder.writeLines(QStringLiteral("subjects/Science/Volcanoes.txt"),
                          WorkingFolder::topicLines(4));
        folder.writeLines(QStringLiteral("subjects/Art/Painters.txt"),
                          WorkingFolder::topicLines(3));
        ASSERT_EQ(keeper.open(folder.path()), QString());
    }
    // The texts follow the pattern of the records that topicLines() writes, and they have to:
    // cards are found again by their texts, so a change to the pattern on one side would leave
    // every card without its record.
    static CardText card(const QString& subject, const QString& topic, int n) {
        return {QStringLiteral("Question %1").arg(n),
                QStringLiteral("Answer %1").arg(n),
                false,
                subject,
                topic,
                QString::number(n)};
    }
    // An empty failure text means that the mark was stored. Marks share one time unless a test
    // passes another, so the differences between cards come from the rating alone.
    void mark(const CardText& c, bool correct, const char* when = "2026-01-10T10:00:00+00:00") {
        EXPECT_EQ(keeper.recordMark(c, correct, QStringLiteral("Practice"), at(when)).failure,
                  QString());
    }
    QStringList dueOn(const char* day, const QString& topic) {
        // The due topics belong to the day last computed, so this must run before dueTopic() is
        // asked. A null pointer becomes "(none)", which keeps a topic that doesn't exist apart
        // from one without cards.
        keeper.recompute(QDate::fromString(QString::fromLatin1(day), Qt::ISODate));
        const DueTopic* due = keeper.dueTopic(topic);
        return due ? labels(*due) : QStringList{QStringLiteral("(none)")};
    }

    WorkingFolder folder;
    ReviewKeeper keeper;
};

TEST_F(ReviewKeeperTest, AMarkIsAReviewRatedGoodOrAgain) {
    const CardText science2 = card(QStringLiteral("Science"), QStringLiteral("Volcanoes"), 2);
    mark(science2, true);
    mark(card(QStringLiteral("Science"), QStringLiteral("Volcanoes"), 3), false);
    const auto good = keeper.store()->find(science2);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->state.reps, 1);
    // Good leaves a new card longer than Again does.
    const auto again =
        keeper.store()->find(card(QStringLiteral("Science"), QStringLiteral("Volcanoes"), 3));
    ASSERT_TRUE(again);
    EXPECT_GT(good->state.due, again->state.due);
    // One review for each mark, the wrong answer included.
    EXPECT_EQ(keeper.store()->reviewCount(), 2);
}

TEST_F(ReviewKeeperTest, DueCardsAreFoundInTheirTopicsLeastRememberedFirst) {
    mark(card(QStringLiteral("Science"), QStringLiteral("Volcanoes"), 1), true);
    mark(card(QStringLiteral("Science"), QStringLiteral("Volcanoes"), 2), false);
    mark(card(QStringLiteral("Art"), QStringLiteral("Painters"), 3), false);
    // The marks alone build no due topics; there are none until the first recompute.
    EXPECT_EQ(keeper.dueTopicNames(), QStringList());
    EXPECT_EQ(dueOn("2026-01-10", AllSubjectsTopic), QStringList{"(none)"});
    // Twenty days later all three are due. Cards 2 and 3 were answered wrongly and come before
    // card 1, which was answered correctly. Those two have the same rating and time, and are
    // expected in the order they were marked.
    EXPECT_EQ(dueOn("2026-01-30", AllSubjectsTopic), (QStringList{"2", "3", "1"}));
    // Art has a single card in the store, so it can't reach two and gets no topic of its own. Its
    // card 3 appears only among all subjects.
    EXPECT_EQ(keeper.dueTopicNames(), (QStringList{AllSubjectsTopic, QStringLiteral("Science")}));
    EXPECT_EQ(dueOn("2026-01-30", QStringLiteral("Science")), (QStringList{"2", "1"}));
}

TEST_F(ReviewKeeperTest, ACardWhoseTopicOrRecordIsGoneIsLeftOut) {
    for (int n = 1; n <= 3; ++n)
        mark(card(QStringLiteral("Science"), QStringLiteral("Volcanoes"), n), false);
    mark(card(QStringLiteral("Art"), QStringLiteral("Painters"), 1), false);
    // Record 2 edited, the Art topic removed.
    folder.writeLines(QStringLiteral("subjects/Science/Volcanoes.txt"),
                      WorkingFolder::topicLines(4, [](int i, TopicRecord& r) {
                          // Only the answer changes. The question still matches, so the card is
                          // left out just because the answer is part of what identifies it.
                          if (i == 2)
                              r.answer = {QStringLiteral("Answer two")};
                      }));
    ASSERT_TRUE(QFile::remove(folder.path() + QStringLiteral("/subjects/Art/Painters.txt")));
    // Four cards are due by the store, but the files are read as they are now, not as they were
    // when marked. Card 2 no longer matches its record and the Art card has no topic file, which
    // leaves 1 and 3 of Science. Had the Art card stayed, a second "1" would show.
    EXPECT_EQ(dueOn("2026-01-30", AllSubjectsTopic), (QStringList{"1", "3"}));
}

TEST_F(ReviewKeeperTest, ADueTopicMarkIsTheCardItWasBuiltFrom) {
    CardText swopped = card(QStringLiteral("Science"), QStringLiteral("Volcanoes"), 1);
    swopped.swopped = true;
    mark(swopped, false);
    mark(card(QStringLiteral("Science"), QStringLiteral("Volcanoes"), 2), false);
    keeper.recompute(QDate(2026, 1, 30));
    // Here `swop` is the direction in which the whole due topic is studied, on top of each card's
    // own.
    for (const bool swop : {false, true}) {
        SCOPED_TRACE(swop);
        const CardText first = keeper.cardOfDueRow(AllSubjectsTopic, 1, swop).value();
        EXPECT_EQ(first.question, QStringLiteral("Question 1"));
        EXPECT_EQ(first.subject, QStringLiteral("Science"));
        EXPECT_EQ(first.topic, QStringLiteral("Volcanoes"));
        // The two turns cancel out: card 1 is stored turned, so studying the topic turned shows it
        // the plain way round, and the mark must go to the card that isn't swopped. Card 2 is
        // stored plain and simply follows `swop`.
        EXPECT_EQ(first.swopped, !swop);
        EXPECT_EQ(keeper.cardOfDueRow(AllSubjectsTopic, 2, swop).value().swopped, swop);
        // The topic has two cards, so row 3 lies past its end and gives no card.
        EXPECT_FALSE(keeper.cardOfDueRow(AllSubjectsTopic, 3, swop));
    }
}

} // namespace
