// Flashcard packages imported as a learner moving over would: the topics Kovima reads back, the
// pictures and sounds beside them, the review history, and bad packages refused whole.
#include "anki/package_builder.h"
#include "base/sqlite.h"
#include "base/text_codec.h"
#include "command_run.h"
#include "content/loaded_topic.h"
#include "content/topic_file.h"
#include "editor/imports/import_command.h"
#include "session/review_store.h"
#include "support/fixture.h"
#include "support/hostile.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

using kovima::test::WorkingFolder;
using quillo::anki::Card;
using quillo::anki::CardTemplate;
using quillo::anki::Deck;
using quillo::anki::Note;
using quillo::anki::NoteType;
using quillo::anki::Review;
using quillo::anki::test::basicType;
using quillo::anki::test::clozeType;
using quillo::anki::test::Layout;
using quillo::anki::test::PackageBuilder;
using quillo::test::CommandRun;
using quillo::test::runQuillo;

namespace {

// Every file under a folder of the working folder, relative to it, sorted.
QStringList filesUnder(const WorkingFolder& folder, const QString& relative) {
    // A folder that does not exist gives an empty list, not an error. The tests of refused
    // packages count on this, since subjects/ may never have been made.
    QStringList files;
    QDirIterator it(folder.path() + u'/' + relative, QDir::Files, QDirIterator::Subdirectories);
    // Only files are visited, so an empty folder left behind does not show. Each path is made
    // relative to the working folder, not to the folder searched; for "." this gives plain
    // "bad.apkg".
    while (it.hasNext())
        files << QDir(folder.path()).relativeFilePath(it.next());
    // The iterator promises no order, while the expected lists are compared item by item.
    files.sort();
    return files;
}

// Kovima's reading of a topic: "question = answer" per record, lines joined by "/", and the
// media line when it is not the default one.
QStringList readBack(const WorkingFolder& folder, const QString& relative) {
    kovima::LoadedTopic loaded;
    kovima::LoadOptions options;
    // The callback says yes to every name, so this reading proves nothing about the disk. Tests
    // that care whether a picture was copied look at mediafiles/ themselves.
    options.mediaExists = [](const QString&) { return true; };
    kovima::loadTopic(folder.readBytes(relative), loaded, options);
    QStringList records;
    // Records are numbered from 1 up to and including NumberOfQuestions; slot 0 is not read.
    for (int i = 1; i <= loaded.NumberOfQuestions; ++i) {
        const auto& row = loaded.QuestionArray[std::size_t(i)];
        // Question and answer are joined first and the separators replaced afterwards, so breaks
        // on either side become "/". The outer QString turns the concatenation into a real string
        // on which replace can be called.
        QString line = QString(loaded.OriginalQuestion[std::size_t(i)] + QStringLiteral(" = ") +
                               loaded.OriginalAnswer[std::size_t(i)])
                           .replace(kovima::LineSeparator, QStringLiteral("/"));
        // The default media line is matched in any letter case and left out, so a bracketed name
        // at the end of a record means that the topic names a picture.
        if (row.media.compare(QLatin1String("MEDIA"), Qt::CaseInsensitive) != 0)
            line += QStringLiteral(" [") + row.media + u']';
        records << line;
    }
    return records;
}

// Encodes an 8 by 6 picture in memory in the format named. With transparent set the colour is
// ignored. WEBP can only be written where Qt has its plugin for that format.
QByteArray pictureBytes(const char* format, QColor colour, bool transparent = false) {
    QImage image(8, 6, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The transparent picture is black beneath its zero alpha. A conversion that only dropped the
    // alpha would give black, which the test for white can tell apart.
    image.fill(transparent ? QColor(0, 0, 0, 0) : colour);
    QByteArray bytes;
    // The buffer writes straight into bytes, which is declared first and so outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A package of every kind of card: basic, reversed, optional reverse with and without the
// field, cloze with two deletions and a hint, in a nested deck and a second deck.
PackageBuilder everyKindOfCard(Layout layout) {
    PackageBuilder p(layout);
    // No card is put in this deck, so it must not become a topic: the import is expected to list
    // two topics, not three.
    p.deck({1, QStringLiteral("Default")});
    // The "::" of a nested deck comes out as " - " in the topic's file name, here "French -
    // Words.txt".
    p.deck({10, QStringLiteral("French::Words")});
    p.deck({11, QStringLiteral("Geography")});
    // Type 100 has one template and 101 adds the reverse. Type 102 makes the reverse depend on a
    // third field, and 103 is cloze. Notes name their type by these numbers.
    p.noteType(basicType(100, false)).noteType(basicType(101, true));
    p.noteType(basicType(102, false, true)).noteType(clozeType(103));
    p.note({1000, 100, {QStringLiteral("le chat"), QStringLiteral("the cat")}});
    p.note({1001, 101, {QStringLiteral("le chien"), QStringLiteral("the dog")}});
    p.note({1002,
            102,
            {QStringLiteral("la maison"), QStringLiteral("the house"), QStringLiteral("y")}});
    p.note({1003, 102, {QStringLiteral("le pain"), QStringLiteral("bread"), QString()}});
    p.note({1004,
            103,
            {QStringLiteral("The {{c1::capital}} of France is {{c2::Paris::city}}."),
             QStringLiteral("<i>Since 508</i>")}});
    // A card gives its own id, its note, its deck and which side or deletion of the note it asks.
    // Note 1001 has cards 0 and 1, so it becomes two questions, the second with the sides swapped.
    p.card({1, 1000, 10, 0}).card({2, 1001, 10, 0}).card({3, 1001, 10, 1});
    // Note 1002 filled the third field and has both cards; 1003 left it empty and has only the
    // first. Together with the three cards above, deck 10 gives 6 questions.
    p.card({4, 1002, 10, 0}).card({5, 1002, 10, 1}).card({6, 1003, 10, 0});
    // For a cloze note the last number picks the deletion: 0 hides c1, 1 hides c2. Deck 11
    // therefore gives 2 questions from one note.
    p.card({7, 1004, 11, 0}).card({8, 1004, 11, 1});
    return p;
}

// The parameter is the package layout. One set of expectations serves them all, so a layout that
// reads differently from the others fails.
class PackageImport : public ::testing::TestWithParam<Layout> {};

TEST_P(PackageImport, EveryKindOfCardBecomesTheRecordsKovimaReadsBack) {
    // Must be made before the package is written: the tests use relative names such as "deck.apkg"
    // and count on the current folder being this one.
    WorkingFolder folder;
    everyKindOfCard(GetParam()).write(QStringLiteral("deck.apkg"));
    const CommandRun run = runQuillo({QStringLiteral("--import"), QStringLiteral("deck.apkg"),
                                      QStringLiteral("--subject"), QStringLiteral("Languages")});
    ASSERT_EQ(run.exit, 0) << run.err.join(u'\n').toStdString();
    // The whole output is compared, so an extra topic, another order or a wrong count fails as
    // well as a missing line.
    EXPECT_EQ(run.out,
              (QStringList{QStringLiteral("subjects/Languages/French - Words.txt: 6 questions"),
                           QStringLiteral("subjects/Languages/Geography.txt: 2 questions")}));
    EXPECT_EQ(
        readBack(folder, QStringLiteral("subjects/Languages/French - Words.txt")),
        (QStringList{QStringLiteral("le chat = the cat"), QStringLiteral("le chien = the dog"),
                     QStringLiteral("the dog = le chien"), QStringLiteral("la maison = the house"),
                     QStringLiteral("the house = la maison"), QStringLiteral("le pain = bread")}));
    // The deletion without a hint is asked as "[...]" and the one with a hint as "[city]", while
    // the other deletion stays readable. The answer is the full sentence, then the second field on
    // a line of its own without its italic tags.
    EXPECT_EQ(readBack(folder, QStringLiteral("subjects/Languages/Geography.txt")),
              (QStringList{QStringLiteral("The [...] of France is Paris. = The capital of France "
                                          "is Paris./Since 508"),
                           QStringLiteral("The capital of France is [city]. = The capital of "
                                          "France is Paris./Since 508")}));
}

// No name function is given, so the three runs are told apart by index: 0 for Legacy, 1 for
// Legacy2, 2 for Latest.
INSTANTIATE_TEST_SUITE_P(Layouts, PackageImport,
                         ::testing::Values(Layout::Legacy, Layout::Legacy2, Layout::Latest));

// The package another exporter wrote: its PNG becomes the third question's JPEG.
TEST(PackageSample, TheExportedNpmSampleImportsWithItsPicture) {
    WorkingFolder folder;
    // KOVIMA_TEST_DATA must be a string literal set by the build, because it is joined to the path
    // at compile time.
    const CommandRun run =
        runQuillo({QStringLiteral("--import"), QStringLiteral(KOVIMA_TEST_DATA "/anki/output.apkg"),
                   QStringLiteral("--subject"), QStringLiteral("Sample")});
    ASSERT_EQ(run.exit, 0) << run.err.join(u'\n').toStdString();
    EXPECT_EQ(
        readBack(folder, QStringLiteral("subjects/Sample/deck-name.txt")),
        (QStringList{QStringLiteral("card #1 front = card #1 back"),
                     QStringLiteral("card #2 front = card #2 back"),
                     QStringLiteral("card #3 with image = card #3 back [deck-name/anki.jpg]")}));
    // The reader checks the content and not just the suffix, so a PNG merely renamed to .jpg would
    // not be reported as "jpeg".
    QImageReader picture(folder.path() + QStringLiteral("/mediafiles/deck-name/anki.jpg"));
    EXPECT_EQ(picture.format(), "jpeg");
    // Finding the format needs only the start of the file; reading it shows that the whole picture
    // decodes.
    EXPECT_FALSE(picture.read().isNull());
}

TEST(PackageMedia, PicturesGoBesideTheTopicAsKovimaShowsThemAndSoundsArePointedAtTheirCopies) {
    WorkingFolder folder;
    PackageBuilder p(Layout::Latest);
    p.deck({10, QStringLiteral("Birds")}).noteType(basicType(100, false));
    // Two pictures in one question: the first is shown, and robin2.jpg must be neither shown nor
    // copied. The sound sits in the answer and has to stay in its text.
    p.note({1000,
            100,
            {QStringLiteral("<img src=\"robin.png\"><img src=\"robin2.jpg\">Which bird?"),
             QStringLiteral("robin [sound:robin.mp3]")}});
    p.note(
        {1001, 100, {QStringLiteral("Which bird?"), QStringLiteral("<img src='wren.jpg'> wren")}});
    // No media entry is added for gone.jpg. The question is still imported, without a picture, and
    // the missing file is counted in the messages.
    p.note({1002, 100, {QStringLiteral("<img src=\"gone.jpg\">Missing?"), QStringLiteral("yes")}});
    p.note(
        {1003, 100, {QStringLiteral("<img src=\"owl.webp\">Night bird?"), QStringLiteral("owl")}});
    p.card({1, 1000, 10, 0}).card({2, 1001, 10, 0}).card({3, 1002, 10, 0}).card({4, 1003, 10, 0});
    // The same bytes serve robin2.jpg and wren.jpg. They are kept so that the copy of wren.jpg can
    // be compared with what went in.
    const QByteArray jpeg = pictureBytes("JPG", Qt::red);
    p.media(QStringLiteral("robin.png"), pictureBytes("PNG", Qt::blue, true));
    p.media(QStringLiteral("robin2.jpg"), jpeg);
    p.media(QStringLiteral("wren.jpg"), jpeg);
    // The bytes are no playable sound, so this passes only while the import copies sounds without
    // decoding them.
    p.media(QStringLiteral("robin.mp3"), QByteArrayLiteral("ID3 not really a song"));
    p.media(QStringLiteral("owl.webp"), pictureBytes("WEBP", Qt::darkGray));
    p.write(QStringLiteral("birds.apkg"));

    const CommandRun run = runQuillo({QStringLiteral("--import"), QStringLiteral("birds.apkg")});
    ASSERT_EQ(run.exit, 0) << run.err.join(u'\n').toStdString();
    // No subject was given, so the package's name "birds" is used, while the media folder takes
    // the deck's name "Birds". The picture in the answer of the wren card fills the media line
    // just as one in a question does.
    EXPECT_EQ(
        readBack(folder, QStringLiteral("subjects/birds/Birds.txt")),
        (QStringList{
            QStringLiteral("Which bird? = robin [sound:Birds/robin.mp3] [Birds/robin.jpg]"),
            QStringLiteral("Which bird? = wren [Birds/wren.jpg]"), QStringLiteral("Missing? = yes"),
            QStringLiteral("Night bird? = owl [Birds/owl.jpg]")}));
    // The exact list also proves what is absent: robin2.jpg, gone.jpg and the PNG and WebP
    // originals.
    EXPECT_EQ(filesUnder(folder, QStringLiteral("mediafiles")),
              (QStringList{QStringLiteral("mediafiles/Birds/owl.jpg"),
                           QStringLiteral("mediafiles/Birds/robin.jpg"),
                           QStringLiteral("mediafiles/Birds/robin.mp3"),
                           QStringLiteral("mediafiles/Birds/wren.jpg")}));
    // A picture that is a JPEG already is copied byte for byte; encoding it again would lose
    // quality and fail here.
    EXPECT_EQ(folder.readBytes(QStringLiteral("mediafiles/Birds/wren.jpg")), jpeg);
    // The PNG is now a JPEG, its transparent parts white; so is the WebP.
    EXPECT_EQ(QImageReader(folder.path() + QStringLiteral("/mediafiles/Birds/owl.jpg")).format(),
              "jpeg");
    QImageReader converted(folder.path() + QStringLiteral("/mediafiles/Birds/robin.jpg"));
    EXPECT_EQ(converted.format(), "jpeg");
    const QImage image = converted.read();
    ASSERT_FALSE(image.isNull());
    // JPEG is lossy, so white is tested as a grey above 240 and not as exactly 255. The pixel lies
    // well inside the 8 by 6 picture.
    EXPECT_GT(qGray(image.pixel(3, 3)), 240);
    // The three pictures are owl, robin and wren; the two converted are owl and robin.
    EXPECT_TRUE(run.err.contains(QStringLiteral("quillo: 3 pictures and 1 sound were written to "
                                                "mediafiles (2 pictures converted to JPEG).")))
        << run.err.join(u'\n').toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("quillo: 1 picture beyond the first of a question "
                                                "is not shown (a question shows one picture).")));
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("quillo: 1 media file named by the cards is not in the package.")));
}

// The schedule of the card of "le chat" in the store of the working folder.
std::optional<kovima::StoredCard> storedCard(const QString& subject, const QString& topic) {
    auto opening = kovima::ReviewStore::open(QDir::currentPath());
    if (!opening.store)
        return std::nullopt;
    // The card is looked up by its text as the import stored it, so these strings must match the
    // fields of note 1000, and the topic is the file's name without ".txt".
    kovima::CardText card;
    card.question = QStringLiteral("le chat");
    card.answer = QStringLiteral("the cat");
    card.subject = subject;
    card.topic = topic;
    return opening.store->find(card);
}

// Gives -1 when the store cannot be opened, so that a failed opening is not taken for an empty
// history.
qint64 reviewCount() {
    auto opening = kovima::ReviewStore::open(QDir::currentPath());
    return opening.store ? opening.store->reviewCount() : -1;
}

// Cards 1 to 4 carry the name of a rating as their question, with the card's id equal to that
// rating: card 3 belongs to note 1003 and asks "good". The stored rows can then be read without
// looking up ids.
PackageBuilder oneCardPerRating() {
    PackageBuilder p(Layout::Latest);
    p.deck({10, QStringLiteral("Words")}).noteType(basicType(100, false));
    const char* words[] = {"again", "hard", "good", "easy"};
    for (qint64 i = 1; i <= 4; ++i) {
        p.note({1000 + i, 100, {QString::fromLatin1(words[i - 1]), QStringLiteral("x")}});
        p.card({i, 1000 + i, 10, 0});
    }
    return p;
}

TEST(PackageHistory, ReviewsReplayIntoTheScheduleOnceAndOnlyWhenWanted) {
    WorkingFolder folder;
    PackageBuilder p = everyKindOfCard(Layout::Latest);
    // Review times are in milliseconds, so a day is 86,400,000.
    const qint64 day = 24LL * 3600 * 1000;
    // Nine in the morning local time leaves hours on either side of midnight. Four days later is
    // still March 5 if the clocks change by an hour in between.
    const qint64 start = QDateTime(QDate(2026, 3, 1), QTime(9, 0)).toMSecsSinceEpoch();
    // Learning, then two reviews; a manual reschedule in between is not a review.
    p.review({1, start, 3, 0}).review({1, start + day, 3, 1}).review({1, start + 2 * day, 0, 4});
    // Five entries are written and four count: card 1 at days 0, 1 and 4, and card 7 once. The
    // entry of day 2, with rating 0 and kind 4, is the reschedule.
    p.review({1, start + 4 * day, 4, 1}).review({7, start + 1, 1, 0});
    p.write(QStringLiteral("deck.apkg"));

    CommandRun run = runQuillo(
        {QStringLiteral("--import"), QStringLiteral("deck.apkg"), QStringLiteral("--no-history")});
    ASSERT_EQ(run.exit, 0) << run.err.join(u'\n').toStdString();
    // Without history the store must not even be created; an empty one would fail here.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("setup/reviews.db")));

    // The first run left no reviews behind, so all 4 are new now. The other subject keeps this
    // run's topics apart from those already written.
    run = runQuillo({QStringLiteral("--import"), QStringLiteral("deck.apkg"),
                     QStringLiteral("--subject"), QStringLiteral("French")});
    ASSERT_EQ(run.exit, 0) << run.err.join(u'\n').toStdString();
    EXPECT_TRUE(
        run.err.contains(QStringLiteral("quillo: 4 reviews were added to the review schedule.")))
        << run.err.join(u'\n').toStdString();
    const auto card = storedCard(QStringLiteral("French"), QStringLiteral("French - Words"));
    // Has to stop the test when the card is missing, because the lines below read through the
    // optional.
    ASSERT_TRUE(card.has_value());
    // The learning step and the two reviews make 3; counting the reschedule would make 4.
    EXPECT_EQ(card->state.reps, 3);
    EXPECT_EQ(card->lastReviewedAt, QDateTime::fromMSecsSinceEpoch(start + 4 * day));
    // Only that the card falls due after its last review on March 5 is checked, so the scheduler's
    // exact interval may change without breaking this.
    EXPECT_GT(card->state.due, QDate(2026, 3, 5));

    // The same package again, into another subject: the same cards, nothing twice.
    run = runQuillo({QStringLiteral("--import"), QStringLiteral("deck.apkg"),
                     QStringLiteral("--subject"), QStringLiteral("Again")});
    ASSERT_EQ(run.exit, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral(
        "quillo: 0 reviews were added to the review schedule; 4 were there already.")))
        << run.err.join(u'\n').toStdString();
    // Counted in the store itself, so a right message over doubled rows would still fail.
    EXPECT_EQ(reviewCount(), 4);
}

// Each of the four ratings is stored as given: a review read as another rating would schedule the
// card wrongly.
TEST(PackageHistory, EachRatingIsStoredAsTheReviewGaveIt) {
    WorkingFolder folder;
    PackageBuilder p = oneCardPerRating();
    const qint64 start = QDateTime(QDate(2026, 3, 1), QTime(9, 0)).toMSecsSinceEpoch();
    const qint64 day = 24LL * 3600 * 1000;
    // Card 1 Again, 2 Hard, 3 Good, 4 Easy; card 1 again later with Easy.
    for (int ease = 1; ease <= 4; ++ease)
        p.review({ease, start + qint64(ease) * 60000, ease, 1});
    // Three days later than the others, so it comes last when the rows are ordered by time. The
    // first four are a minute apart for the same reason.
    p.review({1, start + 3 * day, 4, 1});
    p.write(QStringLiteral("ratings.apkg"));
    const CommandRun run = runQuillo({QStringLiteral("--import"), QStringLiteral("ratings.apkg")});
    ASSERT_EQ(run.exit, 0) << run.err.join(u'\n').toStdString();

    // The table is read directly, so a rating changed on the way in cannot be hidden by being
    // changed back on the way out.
    auto db = kovima::sqlite::Database::open(QStringLiteral("setup/reviews.db"),
                                             kovima::sqlite::Database::Mode::ReadOnly);
    // The join gives one row per review, not per card, so "again" appears twice, first with 1 and
    // last with 4.
    auto rows = db.prepare("SELECT c.question, r.rating FROM reviews r JOIN cards c ON "
                           "c.id = r.card ORDER BY r.reviewed_at");
    QStringList stored;
    while (rows.step())
        stored << rows.text(0) + u' ' + QString::number(rows.integer(1));
    EXPECT_EQ(stored, (QStringList{"again 1", "hard 2", "good 3", "easy 4", "again 4"}));
}

// The bytes come from a function, so each package is built when its own test runs and not while
// the tests are being registered.
struct BadPackage {
    const char* what;
    std::function<QByteArray()> bytes;
    const char* message; // a part of the one error line
};

class BadPackages : public ::testing::TestWithParam<BadPackage> {};

// The exit code is the same for each refusal, so the expected part of the message is what shows
// that the package was refused for its own fault.
TEST_P(BadPackages, AreRefusedWithAMessageAndNothingWritten) {
    WorkingFolder folder;
    folder.writeBytes(QStringLiteral("bad.apkg"), GetParam().bytes());
    const CommandRun run = runQuillo({QStringLiteral("--import"), QStringLiteral("bad.apkg")});
    EXPECT_EQ(run.exit, 1);
    // Exactly one line is expected, and the test stops otherwise, since front() must not be called
    // on an empty list.
    ASSERT_EQ(run.err.size(), 1) << run.err.join(u'\n').toStdString();
    EXPECT_TRUE(run.err.front().contains(QLatin1String(GetParam().message)))
        << run.err.front().toStdString();
    EXPECT_TRUE(run.err.front().endsWith(QLatin1String("Nothing was written.")));
    EXPECT_TRUE(run.out.isEmpty());
    // The whole working folder is listed, so a topic, a picture or a review store left behind
    // would show beside the package.
    EXPECT_EQ(filesUnder(folder, QStringLiteral(".")), QStringList{QStringLiteral("bad.apkg")});
}

// The smallest package that can be read. One question is below the 2 a topic needs, so an import
// of it must pass --keep-small to succeed.
PackageBuilder oneCard(Layout layout) {
    PackageBuilder p(layout);
    p.deck({10, QStringLiteral("Words")}).noteType(basicType(100, false));
    p.note({1000, 100, {QStringLiteral("a"), QStringLiteral("b")}}).card({1, 1000, 10, 0});
    return p;
}

// Each case but the first starts from a readable package and spoils one thing. Cutting the zip to
// 200 bytes, for example, loses the directory that a zip keeps at its end.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPackages,
    ::testing::Values(
        BadPackage{"text", [] { return QByteArrayLiteral("front,back\nle chat,the cat\n"); },
                   "not a zip"},
        BadPackage{"truncated zip", [] { return oneCard(Layout::Latest).bytes().left(200); },
                   "bad.apkg"},
        BadPackage{"newer version", [] { return oneCard(Layout::Latest).metaVersion(9).bytes(); },
                   "newer"},
        BadPackage{"no collection",
                   [] {
                       // The older layout is used because its collection is the entry
                       // "collection.anki2". Without it the zip is still sound and only the
                       // collection is missing.
                       return oneCard(Layout::Legacy)
                           .dropEntry(QStringLiteral("collection.anki2"))
                           .bytes();
                   },
                   "collection"},
        BadPackage{"collection not SQLite",
                   [] {
                       // The entry is there under its right name but holds plain text, so the
                       // refusal has to come from opening it as a database.
                       return oneCard(Layout::Legacy)
                           .replaceEntry(QStringLiteral("collection.anki2"),
                                         QByteArrayLiteral("SELECT * FROM notes; DROP TABLE x;"))
                           .bytes();
                   },
                   "collection"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "truncated zip" becomes
        // "truncated_zip".
        QString name = QString::fromLatin1(info.param.what);
        name.replace(u' ', u'_');
        return name.toStdString();
    });

// A whole collection exported as .colpkg reads as a shared deck does.
TEST(PackageCollection, AColpkgImportsAsAnApkg) {
    WorkingFolder folder;
    // With no subject given, the topic goes under the package's name without its suffix, here
    // "collection".
    oneCard(Layout::Latest).write(QStringLiteral("collection.colpkg"));
    const CommandRun run =
        runQuillo({QStringLiteral("--import"), QStringLiteral("collection.colpkg"),
                   QStringLiteral("--keep-small")});
    ASSERT_EQ(run.exit, 0) << run.err.join(u'\n').toStdString();
    EXPECT_EQ(run.out, QStringList{QStringLiteral("subjects/collection/Words.txt: 1 question")});
    EXPECT_EQ(readBack(folder, QStringLiteral("subjects/collection/Words.txt")),
              QStringList{QStringLiteral("a = b")});
}

// A deck that gives fewer than 2 questions makes a topic Kovima cannot study: the command says so
// and writes nothing, its media neither, unless --keep-small asks for it. A deck of two is written
// without asking.
TEST(PackageTooSmall, IsNamedAndWrittenOnlyWithKeepSmall) {
    // Each case holds the complete output and error lines, so an unexpected extra message fails
    // too.
    struct Case {
        const char* what;
        int cards;
        bool keepSmall;
        int exit;
        QStringList out;
        QStringList err;
    };
    const QString told = QStringLiteral(
        "quillo: Too small to study: \"Default\" (1 question). Kovima studies a topic of at least "
        "2 questions; this one cannot be studied until more are added. Nothing was written; with "
        "--keep-small the import is written all the same.");
    const Case cases[] = {
        {"one card", 1, false, 1, {}, {told}},
        {"one card, asked for",
         1,
         true,
         0,
         {QStringLiteral("subjects/media/Default.txt: 1 question")},
         {QStringLiteral("quillo: 1 sound was written to mediafiles.")}},
        {"two cards",
         2,
         false,
         0,
         {QStringLiteral("subjects/media/Default.txt: 2 questions")},
         {QStringLiteral("quillo: 1 sound was written to mediafiles.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so a topic or sound written by one cannot satisfy or spoil
        // the next.
        WorkingFolder folder;
        PackageBuilder p(Layout::Latest);
        p.deck({1, QStringLiteral("Default")}).noteType(basicType(100, false));
        // The questions are "q0" and "q1", and both name the same sound. With two cards it is
        // still written and counted once.
        for (int i = 0; i < c.cards; ++i) {
            p.note({1000 + i,
                    100,
                    {QStringLiteral("q%1 [sound:foo.wav]").arg(i), QStringLiteral("a")}});
            p.card({1 + i, 1000 + i, 1, 0});
        }
        p.media(QStringLiteral("foo.wav"), QByteArrayLiteral("RIFF not really a sound"));
        p.write(QStringLiteral("media.apkg"));
        QStringList arguments{QStringLiteral("--import"), QStringLiteral("media.apkg")};
        if (c.keepSmall)
            arguments << QStringLiteral("--keep-small");
        const CommandRun run = runQuillo(arguments);
        EXPECT_EQ(run.exit, c.exit);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        // One output line stands for one topic file, so the number of files must be 0 when refused
        // and 1 when written.
        EXPECT_EQ(filesUnder(folder, QStringLiteral("subjects")).size(), c.out.size());
        // The sound follows the topic: it is there exactly when the import succeeded.
        EXPECT_EQ(QFileInfo::exists(QStringLiteral("mediafiles/Default/foo.wav")), c.exit == 0);
    }
}

// A package name on something that is no file: refused at once, never waited on or read for ever.
class NoPackageFile : public ::testing::TestWithParam<kovima::test::Hostile> {};

TEST_P(NoPackageFile, IsRefusedWithoutWaiting) {
    WorkingFolder folder;
    // Held in a named variable so that it lives until the command has run, and declared after the
    // folder so that it goes before the folder does.
    const kovima::test::HostileEntry entry(GetParam(), folder.path() + QStringLiteral("/deck.apkg"),
                                           64);
    const CommandRun run = runQuillo({QStringLiteral("--import"), QStringLiteral("deck.apkg")});
    EXPECT_EQ(run.exit, 1);
    ASSERT_EQ(run.err.size(), 1) << run.err.join(u'\n').toStdString();
    // Only the start and the end of the message are checked, as the reason between them may differ
    // from one kind of entry to another.
    EXPECT_TRUE(run.err.front().startsWith(QStringLiteral("quillo: deck.apkg ")))
        << run.err.front().toStdString();
    EXPECT_TRUE(run.err.front().endsWith(QLatin1String("Nothing was written.")));
    // Only subjects/ is looked at, because the entry itself still lies in the working folder.
    EXPECT_TRUE(filesUnder(folder, QStringLiteral("subjects")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Entries, NoPackageFile,
                         ::testing::Values(kovima::test::Hostile::NamedPipe,
                                           kovima::test::Hostile::Device,
                                           kovima::test::Hostile::Folder,
                                           kovima::test::Hostile::DanglingLink,
                                           kovima::test::Hostile::LinkLoop),
                         [](const auto& info) { return kovima::test::hostileName(info.param); });

TEST(PackageMediaFailure, RemovesTheMediaWrittenAndWritesNoTopic) {
    WorkingFolder folder;
    PackageBuilder p(Layout::Latest);
    p.deck({10, QStringLiteral("Birds")}).noteType(basicType(100, false));
    p.note({1000, 100, {QStringLiteral("<img src=a.jpg>A"), QStringLiteral("a")}});
    p.note({1001, 100, {QStringLiteral("<img src=b.jpg>B"), QStringLiteral("b")}});
    // Two cards, so that the import cannot be refused as too small before it gets to the media.
    p.card({1, 1000, 10, 0}).card({2, 1001, 10, 0});
    p.media(QStringLiteral("a.jpg"), pictureBytes("JPG", Qt::red));
    p.media(QStringLiteral("b.jpg"), pictureBytes("JPG", Qt::blue));
    // The second picture's entry is not zstd: it fails when the first is written already.
    p.replaceEntry(QStringLiteral("1"), QByteArrayLiteral("not compressed at all"));
    p.write(QStringLiteral("birds.apkg"));

    const CommandRun run = runQuillo({QStringLiteral("--import"), QStringLiteral("birds.apkg")});
    EXPECT_EQ(run.exit, 1);
    EXPECT_TRUE(filesUnder(folder, QStringLiteral("subjects")).isEmpty());
    // This is the real check of the clean-up: a.jpg could be read and was written, so it must have
    // been removed again after b.jpg failed.
    EXPECT_TRUE(filesUnder(folder, QStringLiteral("mediafiles")).isEmpty())
        << filesUnder(folder, QStringLiteral("mediafiles")).join(u' ').toStdString();
    // Other messages may come before the refusal, so the last line is the one tested, and there
    // must be one.
    ASSERT_FALSE(run.err.isEmpty());
    EXPECT_TRUE(run.err.back().endsWith(QLatin1String("Nothing was written.")))
        << run.err.join(u'\n').toStdString();
}

// A picture already in mediafiles/ is used when it is the same picture (the same package imported
// again), and never written over by another of that name: that one is left out, and told.
TEST(PackageMedia, APictureThereIsReusedWhenTheSameAndLeftOutWhenAnother) {
    WorkingFolder folder;
    // Both packages have the same deck, note and picture name and differ only in the picture's
    // colour, so the content alone decides between reuse and leaving out.
    const auto birds = [](QColor colour) {
        PackageBuilder p(Layout::Latest);
        p.deck({10, QStringLiteral("Birds")}).noteType(basicType(100, false));
        p.note({1000, 100, {QStringLiteral("<img src=robin.jpg>Robin"), QStringLiteral("red")}});
        p.card({1, 1000, 10, 0});
        p.media(QStringLiteral("robin.jpg"), pictureBytes("JPG", colour));
        return p;
    };
    birds(Qt::red).write(QStringLiteral("birds.apkg"));
    birds(Qt::blue).write(QStringLiteral("other.apkg"));
    // Encoding the same picture again gives the same bytes, so this stands for the file the first
    // import wrote.
    const QByteArray red = pictureBytes("JPG", Qt::red);

    struct Step {
        const char* package;
        const char* subject;
        QStringList topic; // as Kovima reads it back
        QString note;      // the line about the media
    };
    // The steps share one folder and must run in this order: the first puts the red picture there,
    // the second meets its equal, the third meets it with a blue one. Each has its own subject, so
    // no step writes over an earlier topic.
    const Step steps[] = {
        {"birds.apkg",
         "First",
         {"Robin = red [Birds/robin.jpg]"},
         "quillo: 1 picture was written to mediafiles."},
        {"birds.apkg",
         "Second",
         {"Robin = red [Birds/robin.jpg]"},
         "quillo: 1 picture was written to mediafiles."},
        {"other.apkg",
         "Third",
         {"Robin = red"},
         "quillo: Left out robin.jpg: mediafiles/Birds/robin.jpg holds another file already."},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.package);
        const CommandRun run =
            runQuillo({QStringLiteral("--import"), QString::fromLatin1(step.package),
                       QStringLiteral("--subject"), QString::fromLatin1(step.subject),
                       QStringLiteral("--keep-small")});
        ASSERT_EQ(run.exit, 0) << run.err.join(u'\n').toStdString();
        EXPECT_EQ(readBack(folder, QStringLiteral("subjects/%1/Birds.txt").arg(step.subject)),
                  step.topic);
        EXPECT_TRUE(run.err.contains(step.note)) << run.err.join(u'\n').toStdString();
        // One file after each step also rules out a second copy under a changed name.
        EXPECT_EQ(filesUnder(folder, QStringLiteral("mediafiles")),
                  QStringList{QStringLiteral("mediafiles/Birds/robin.jpg")});
        // Checked after each step, so the blue picture of the third cannot have replaced the red
        // one unnoticed.
        EXPECT_EQ(folder.readBytes(QStringLiteral("mediafiles/Birds/robin.jpg")), red);
    }
}

} // namespace
