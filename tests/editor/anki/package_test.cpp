// Opening flashcard packages: what each layout yields, the real exported sample, the media names
// refused, and the damaged or oversized packages that stop with a message and leave nothing behind.
#include "editor/anki/anki_package.h"

#include "base/sqlite.h"
#include "package_builder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace quillo::anki;
using quillo::anki::test::Layout;
using quillo::anki::test::PackageBuilder;
using quillo::anki::test::zstdCompress;

// Unit for the sizes and limits in the damaged-package cases.
constexpr qint64 kKiB = 1024;
// Would end a quoted SQL string, or run as markup, if any step pasted it into a statement or a
// page. The tests expect it back unchanged.
const QString kHostileField = QStringLiteral("x'); DROP TABLE notes; -- <script>alert(1)</script>");

// Two note types, a nested deck, a card in a filtered deck, two reviews and two media files.
PackageBuilder sample(Layout layout) {
    // Cards and reviews are added out of order on purpose: card 2001 comes first and the newer
    // review precedes the older. The layout test can then tell whether the reader sorts them. Card
    // 2000 is the one in the filtered deck, which happens to have the same number.
    PackageBuilder b(layout);
    b.deck({1, QStringLiteral("Default")})
        .deck({1001, QStringLiteral("Languages::French")})
        .deck({2000, QStringLiteral("Filtered")})
        .noteType({10,
                   QStringLiteral("Basic"),
                   false,
                   {QStringLiteral("Front"), QStringLiteral("Back")},
                   {{QStringLiteral("Card 1"), QStringLiteral("{{Front}}"),
                     QStringLiteral("{{FrontSide}}<hr id=answer>{{Back}}")}}})
        .noteType({20,
                   QStringLiteral("Cloze"),
                   true,
                   {QStringLiteral("Text"), QStringLiteral("Extra")},
                   {{QStringLiteral("Cloze"), QStringLiteral("{{cloze:Text}}"),
                     QStringLiteral("{{cloze:Text}}<br>{{Extra}}")}}})
        .note(
            {100, 10, {QStringLiteral("<b>bonjour</b> <img src=\"picture.jpg\">"), kHostileField}})
        .note({200, 20, {QStringLiteral("{{c1::Paris}} is in {{c2::France}}"), QString()}})
        .card({2001, 200, 1001, 1})
        .card({1000, 100, 1001, 0})
        .card({2000, 200, 1001, 0}, 2000)
        .review({1000, 1700000000000, 3, 1})
        .review({1000, 1600000000000, 1, 0})
        .media(QStringLiteral("picture.jpg"), QByteArray("\xff\xd8\xff\xe0 jpeg", 9))
        .media(QStringLiteral("sound.mp3"), QByteArray(3000, 'a'));
    return b;
}

// Each test unpacks into its own temporary folder, so that it sees every file the reader leaves.
class PackageTest : public ::testing::Test {
  protected:
    // On Unix Qt takes its temporary folder from TMPDIR, so both the reader and the builder work
    // inside m_tmp from here on. m_inputDir was created with the fixture, before the change, and
    // stays outside it.
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        m_input = m_inputDir.filePath(QStringLiteral("deck.apkg"));
    }
    // Also undoes the test that points TMPDIR at a file, so the next test can create its folders
    // again.
    void TearDown() override { qputenv("TMPDIR", m_oldTmp); }

    // Returns the path so that the call can stand inside Package::open(). Every call in a test
    // writes to the same file and replaces the previous package.
    QString write(const PackageBuilder& builder) {
        builder.write(m_input);
        return m_input;
    }
    // For input that the builder cannot make, such as text or half a zip. EXPECT is used because
    // the ASSERT macros return without a value and do not compile in a function that returns one.
    // The file is closed on return, so the bytes are written out before a reader opens it.
    QString writeBytes(const QByteArray& bytes) {
        QFile file(m_input);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return m_input;
    }
    // Hidden entries are listed too, or a leftover whose name starts with a dot would go
    // unnoticed.
    QStringList leftInTemp() const {
        return QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Kept apart from m_tmp, as the package under test would otherwise count as something left
    // behind.
    QTemporaryDir m_inputDir;
    QString m_input;

  private:
    QTemporaryDir m_tmp;
    QByteArray m_oldTmp;
};

// The parameter is the layout and whether note types and decks are tables (true) or JSON in the
// col row (false).
class LayoutTest : public PackageTest,
                   public ::testing::WithParamInterface<std::pair<Layout, bool>> {};

TEST_P(LayoutTest, ReadsTheWholeCollectionAndItsMedia) {
    const auto [layout, currentSchema] = GetParam();
    // currentSchema() returns a reference into the temporary builder from sample(). That is fine
    // here because the temporary lives until the whole expression, write() included, has finished.
    const Package package = Package::open(write(sample(layout).currentSchema(currentSchema)));
    EXPECT_EQ(package.version(), layout == Layout::Legacy ? 1 : layout == Layout::Legacy2 ? 2 : 3);

    // The same expectations hold for all parameters: whatever the storage, the reader has to give
    // the same decks, note types and notes.
    ASSERT_EQ(package.decks().size(), 3U);
    EXPECT_EQ(package.decks()[1].id, 1001);
    // The tables store this name with 0x1f between the levels, the JSON with "::". Both must be
    // read as "::".
    EXPECT_EQ(package.decks()[1].name, QStringLiteral("Languages::French"));
    EXPECT_EQ(package.decks()[2].name, QStringLiteral("Filtered"));

    ASSERT_EQ(package.noteTypes().size(), 2U);
    const NoteType& basic = package.noteTypes()[0];
    EXPECT_EQ(basic.id, 10);
    EXPECT_EQ(basic.name, QStringLiteral("Basic"));
    EXPECT_FALSE(basic.cloze);
    EXPECT_EQ(basic.fields, (QStringList{QStringLiteral("Front"), QStringLiteral("Back")}));
    ASSERT_EQ(basic.templates.size(), 1U);
    EXPECT_EQ(basic.templates[0].name, QStringLiteral("Card 1"));
    EXPECT_EQ(basic.templates[0].front, QStringLiteral("{{Front}}"));
    EXPECT_EQ(basic.templates[0].back, QStringLiteral("{{FrontSide}}<hr id=answer>{{Back}}"));
    EXPECT_TRUE(package.noteTypes()[1].cloze);
    EXPECT_EQ(package.noteTypes()[1].templates[0].front, QStringLiteral("{{cloze:Text}}"));

    // The SQL and HTML in a field are only text; the empty last field is kept.
    ASSERT_EQ(package.notes().size(), 2U);
    EXPECT_EQ(package.notes()[0].noteTypeId, 10);
    EXPECT_EQ(
        package.notes()[0].fields,
        (QStringList{QStringLiteral("<b>bonjour</b> <img src=\"picture.jpg\">"), kHostileField}));
    EXPECT_EQ(package.notes()[1].fields,
              (QStringList{QStringLiteral("{{c1::Paris}} is in {{c2::France}}"), QString()}));

    // By note, then ordinal; the filtered card belongs to its home deck.
    ASSERT_EQ(package.cards().size(), 3U);
    EXPECT_EQ(package.cards()[0].id, 1000);
    EXPECT_EQ(package.cards()[1].id, 2000);
    EXPECT_EQ(package.cards()[1].deckId, 1001);
    EXPECT_EQ(package.cards()[2].id, 2001);
    EXPECT_EQ(package.cards()[2].ordinal, 1);

    ASSERT_EQ(package.reviews().size(), 2U);
    // The reviews were added newest first, so this order shows that they come back by time.
    EXPECT_EQ(package.reviews()[0].timeMs, 1600000000000);
    EXPECT_EQ(package.reviews()[0].ease, 1);
    EXPECT_EQ(package.reviews()[1].cardId, 1000);
    EXPECT_EQ(package.reviews()[1].kind, 1);

    EXPECT_EQ(package.mediaNames(),
              (QStringList{QStringLiteral("picture.jpg"), QStringLiteral("sound.mp3")}));
    EXPECT_TRUE(package.refusedMediaNames().isEmpty());
    EXPECT_TRUE(package.hasMedia(QStringLiteral("sound.mp3")));
    // Four raw bytes and five characters make the length of 9. The bytes are not valid UTF-8, so
    // any detour through text would change them.
    EXPECT_EQ(package.media(QStringLiteral("picture.jpg")), QByteArray("\xff\xd8\xff\xe0 jpeg", 9));
    EXPECT_EQ(package.media(QStringLiteral("sound.mp3")), QByteArray(3000, 'a'));
    // Read up to a bound of the caller's: at it in full, above it not at all.
    EXPECT_EQ(package.media(QStringLiteral("sound.mp3"), 3000), QByteArray(3000, 'a'));
    // A file over the caller's bound gives an empty result and not a PackageError, which is kept
    // for media that is missing or damaged.
    EXPECT_EQ(package.media(QStringLiteral("sound.mp3"), 2999), std::nullopt);
    // The package is still open at this point. The unpacked collection must therefore be gone once
    // reading is over, not merely when the Package is destroyed.
    EXPECT_TRUE(leftInTemp().isEmpty()) << leftInTemp().join(u' ').toStdString();
}

// Legacy2 appears twice because it may have either schema. Legacy is tested with JSON and Latest
// with tables, the pairs their builders start with.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest,
                         ::testing::Values(std::pair(Layout::Legacy, false),
                                           std::pair(Layout::Legacy2, false),
                                           std::pair(Layout::Legacy2, true),
                                           std::pair(Layout::Latest, true)));

TEST_F(PackageTest, VersionComesFromMetaOrTheCollectionsPresent) {
    // No meta, yet collection.anki21: the newer collection, not the anki2 beside it.
    PackageBuilder noMeta = sample(Layout::Legacy2);
    // Legacy2 has no collection.anki2 of its own, so replaceEntry() adds one. It comes from an
    // empty builder and has no notes, so the two notes counted below can only come from
    // collection.anki21.
    noMeta.dropEntry(QStringLiteral("meta"))
        .replaceEntry(QStringLiteral("collection.anki2"),
                      PackageBuilder(Layout::Legacy).collection());
    const Package package = Package::open(write(noMeta));
    EXPECT_EQ(package.version(), 2);
    EXPECT_EQ(package.notes().size(), 2U);

    // The current layout's stand-in collection.anki2 is never read, even when meta says 3 only.
    const Package latest = Package::open(write(sample(Layout::Latest)));
    for (const Note& note : latest.notes()) {
        EXPECT_FALSE(note.fields.join(u' ').contains(QStringLiteral("update")));
    }
}

TEST_F(PackageTest, MediaStoredUnderAnOldZipNumberIsFound) {
    PackageBuilder b(Layout::Latest);
    // b.png is second in the list but stored as entry "7", with no entry "1" in the zip. A reader
    // that went by the place in the list alone would not find it.
    b.media(QStringLiteral("a.png"), "first").media(QStringLiteral("b.png"), "second", 7);
    const Package package = Package::open(write(b));
    EXPECT_EQ(package.media(QStringLiteral("a.png")), QByteArray("first"));
    EXPECT_EQ(package.media(QStringLiteral("b.png")), QByteArray("second"));
}

TEST_F(PackageTest, MediaListPointingAtAMissingEntry) {
    for (const Layout layout : {Layout::Legacy, Layout::Latest}) {
        // Entry "1" is sound.mp3, the second media file of the sample. Its bytes are gone while
        // the media list still names it, and the package must open all the same.
        const Package package = Package::open(write(sample(layout).dropEntry(QStringLiteral("1"))));
        EXPECT_TRUE(package.hasMedia(QStringLiteral("picture.jpg")));
        EXPECT_FALSE(package.hasMedia(QStringLiteral("sound.mp3")));
        EXPECT_FALSE(package.hasMedia(QStringLiteral("never.listed")));
        // A listed file without its entry and a name that was never listed end the same way:
        // hasMedia() says no and media() throws.
        EXPECT_THROW((void)package.media(QStringLiteral("sound.mp3")), PackageError);
        EXPECT_THROW((void)package.media(QStringLiteral("never.listed")), PackageError);
    }
}

TEST_F(PackageTest, UnsafeMediaNamesAreRefusedAndTheRestKept) {
    // Covers paths that climb, absolute paths, both kinds of separator, a drive letter, the empty
    // name, the two dot names, control characters and a name of 256 letters.
    const QStringList unsafe{QStringLiteral("../evil.sh"),
                             QStringLiteral("/etc/passwd"),
                             QStringLiteral("sub/dir.png"),
                             QStringLiteral("back\\slash.png"),
                             QStringLiteral("C:drive.png"),
                             QString(),
                             QStringLiteral("."),
                             QStringLiteral(".."),
                             QStringLiteral("bell\x07.png"),
                             QStringLiteral("new\nline.png"),
                             QString(256, u'a'),
                             QStringLiteral("kept.png")}; // the repeat of a kept name
    for (const Layout layout : {Layout::Legacy, Layout::Latest}) {
        PackageBuilder b(layout);
        // Added before the others, so the "kept.png" at the end of the list is a repeat. The first
        // one wins, and the content read below is "ok" and not "bad".
        b.media(QStringLiteral("kept.png"), "ok");
        for (const QString& name : unsafe) {
            b.media(name, "bad");
        }
        // Dots inside a name, a space and a letter outside ASCII are all allowed: the check must
        // not refuse more than it has to.
        b.media(QStringLiteral("two..dots é.png"), "fine");
        const Package package = Package::open(write(b));
        EXPECT_EQ(package.mediaNames(),
                  (QStringList{QStringLiteral("kept.png"), QStringLiteral("two..dots é.png")}));
        // The order counts too. Fourteen files are numbered 0 to 13, and the JSON list has its
        // keys sorted as text, with "10" before "2". The names must still come back in numeric
        // order.
        EXPECT_EQ(package.refusedMediaNames(), unsafe);
        EXPECT_EQ(package.media(QStringLiteral("kept.png")), QByteArray("ok"));
        // A refused name cannot be read by asking for it directly either.
        EXPECT_THROW((void)package.media(QStringLiteral("../evil.sh")), PackageError);
    }
}

TEST_F(PackageTest, FieldUpToTheLimitIsReadAndALongerOneRefusesThePackage) {
    Limits limits;
    limits.fieldBytes = 10;
    // A note type without templates and a note without cards are enough here, since the limit
    // concerns the fields alone.
    const auto withField = [](const QString& value) {
        PackageBuilder b(Layout::Latest);
        b.noteType({1, QStringLiteral("Basic"), false, {QStringLiteral("Front")}, {}})
            .note({5, 1, {value}});
        return b;
    };
    // Ten bytes in UTF-8: "é" counts two.
    const QString ten = QStringLiteral("ééééé");
    // Five letters of two bytes each come to exactly the limit of 10 and are read. The added x
    // below makes 11 bytes but only six characters, so a limit that counted characters would let
    // it through.
    EXPECT_EQ(Package::open(write(withField(ten)), limits).notes()[0].fields[0], ten);
    try {
        Package::open(write(withField(ten + u'x')), limits);
        FAIL() << "a field over the limit was read";
    } catch (const PackageError& e) {
        // The message has to name the note by its id, so that a user can find it in a large deck.
        EXPECT_TRUE(e.message().contains(QStringLiteral("note 5"))) << e.what();
    }
}

TEST_F(PackageTest, TheExportedSampleOpens) {
    // KOVIMA_TEST_DATA has to be a macro for a string literal, as it is joined with the rest of
    // the path when compiled.
    const Package package = Package::open(QStringLiteral(KOVIMA_TEST_DATA "/anki/output.apkg"));
    EXPECT_EQ(package.version(), 1);
    QStringList deckNames;
    for (const Deck& deck : package.decks()) {
        deckNames << deck.name;
    }
    EXPECT_EQ(deckNames, (QStringList{QStringLiteral("Default"), QStringLiteral("deck-name")}));
    ASSERT_EQ(package.noteTypes().size(), 1U);
    EXPECT_EQ(package.noteTypes()[0].fields,
              (QStringList{QStringLiteral("Front"), QStringLiteral("Back")}));
    ASSERT_EQ(package.notes().size(), 3U);
    EXPECT_EQ(package.notes()[2].fields,
              (QStringList{QStringLiteral("card #3 with image <img src=\"anki.png\" />"),
                           QStringLiteral("card #3 back")}));
    ASSERT_EQ(package.cards().size(), 3U);
    // The cards are in the second deck, which shows that the deck ids of cards and decks match up
    // in a real export.
    EXPECT_EQ(package.cards()[0].deckId, package.decks()[1].id);
    EXPECT_EQ(package.mediaNames(), QStringList{QStringLiteral("anki.png")});
    const QByteArray png = package.media(QStringLiteral("anki.png"));
    // The exact size and the signature at the start show that the image was read whole and as
    // stored.
    EXPECT_EQ(png.size(), 19040);
    EXPECT_TRUE(png.startsWith("\x89PNG"));
}

// A package that must not open, or whose media must not read: the message's telling part.
struct BadCase {
    // Serves as the label in failure messages and, with other characters turned into underscores,
    // as the test's name. Each has to stay distinct after that change.
    const char* what;
    // A function, so that the package is built inside the running test, after SetUp has redirected
    // the temporary folder.
    std::function<QByteArray()> bytes;
    Limits limits;
    // A part of the expected message, compared with contains(), so the rest of the wording may
    // change freely.
    const char* message;
};

// The defaults for the total and the number of entries are generous, so that a case trips the one
// limit it is about. A limit of 3 entries is passed by the plain Legacy sample, which has four:
// the collection, two media files and the media list.
Limits small(qint64 entryBytes, qint64 totalBytes = qint64(1) << 30, qint64 entries = 500000) {
    Limits limits;
    limits.entryBytes = entryBytes;
    limits.totalBytes = totalBytes;
    limits.entries = entries;
    return limits;
}

// A valid SQLite file of the wrong shape: there is no col table, and notes and cards exist but as
// views without the expected columns. The reader must report damage even though the file opens and
// the two names are found.
QByteArray emptySqlite() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.db"));
    {
        auto db = kovima::sqlite::Database::open(path);
        db.execute("CREATE TABLE other (x); CREATE VIEW notes AS SELECT 1; CREATE VIEW cards AS "
                   "SELECT 1;");
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs when the tests are registered, before any SetUp, so the databases made directly in here use
// the ordinary temporary folder. The packages themselves are made later, by the stored functions.
std::vector<BadCase> badCases() {
    // Larger than the 200 KiB limit it is used with. In the Legacy case the zip entry itself has
    // this size, while in Latest the entry is a small zstd frame that unpacks to it.
    const QByteArray zero(300 * kKiB, '\0');
    // Wraps a change to the sample as a function that builds the package when called. Layout and
    // change are captured by value because the function outlives this call.
    const auto with = [](Layout layout, const std::function<void(PackageBuilder&)>& change) {
        return [layout, change] {
            PackageBuilder b = sample(layout);
            change(b);
            return b.bytes();
        };
    };
    // Makes a change that swaps one entry for the given stored bytes. The name is kept as a
    // pointer and read later, so it must be a string literal.
    const auto entry = [](const char* name, const QByteArray& bytes) {
        return [name, bytes](PackageBuilder& b) { b.replaceEntry(QString::fromUtf8(name), bytes); };
    };
    // Used twice: uncompressed where a zstd frame is expected, and compressed with the last 10
    // bytes missing.
    const QByteArray collection = sample(Layout::Latest).collection();
    return {
        {"not a zip", [] { return QByteArray("just some text, not a zip"); }, {}, "not a zip file"},
        {"zip head only", [] { return QByteArray("PK\x03\x04garbage", 11); }, {}, "not a zip file"},
        {"empty zip",
         [] { return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'); },
         {},
         "holds no collection"},
        {"cut in half",
         [] {
             // The directory of a zip is at its end, so the first half still begins like a zip but
             // has lost the index of its entries.
             const QByteArray whole = sample(Layout::Latest).bytes();
             return whole.left(whole.size() / 2);
         },
         {},
         "not a zip file"},
        {"newer version",
         with(Layout::Latest, [](auto& b) { b.metaVersion(4); }),
         {},
         "newer version"},
        {"unknown version",
         with(Layout::Latest, [](auto& b) { b.metaVersion(0); }),
         {},
         "newer version"},
        {"meta not protobuf", with(Layout::Latest, entry("meta", "\x08")), {}, "newer version"},
        {"no collection, stand-in left",
         with(Layout::Latest, [](auto& b) { b.dropEntry(QStringLiteral("collection.anki21b")); }),
         {},
         "holds no collection"},
        {"no collection at all",
         with(Layout::Legacy, [](auto& b) { b.dropEntry(QStringLiteral("collection.anki2")); }),
         {},
         "holds no collection"},
        {"collection not SQLite",
         with(Layout::Legacy, entry("collection.anki2", "SQLite? no.")),
         {},
         "collection is damaged"},
        {"collection without tables",
         with(Layout::Legacy2, entry("collection.anki21", emptySqlite())),
         {},
         "collection is damaged"},
        {"collection not zstd",
         with(Layout::Latest, entry("collection.anki21b", collection)),
         {},
         "damaged"},
        {"collection zstd cut off",
         with(Layout::Latest, entry("collection.anki21b", zstdCompress(collection).chopped(10))),
         {},
         "ends too early"},
        {"collection over the entry limit", with(Layout::Latest, [](auto&) {}), small(8 * kKiB),
         "unpacks to more than"},
        {"media list not JSON",
         with(Layout::Legacy, entry("media", "{\"0\": ")),
         {},
         "media list is damaged"},
        {"media list not protobuf",
         with(Layout::Latest, entry("media", zstdCompress("\x0a\x09"))),
         {},
         "media list is damaged"},
        {"media declared over the limit",
         with(Layout::Legacy, [zero](auto& b) { b.media(QStringLiteral("big.bin"), zero); }),
         small(200 * kKiB), "unpacks to more than"},
        {"media zstd window over the limit",
         with(Layout::Latest, [zero](auto& b) { b.media(QStringLiteral("big.bin"), zero); }),
         small(200 * kKiB), "unpacks to more than"},
        // Frames of 100 KiB each, stored as a few hundred bytes: only counting finds it out.
        {"media zstd bomb",
         with(Layout::Latest, entry("1", zstdCompress(QByteArray(100 * kKiB, 'z')).repeated(3))),
         small(200 * kKiB), "unpacks to more than"},
        {"media over the total",
         with(Layout::Legacy,
              [](auto& b) {
                  // Each file of 40 KiB is well under the limit of 200 KiB for one entry, but the
                  // four make 160 KiB and pass the total of 150 KiB. The reader has to add up
                  // sizes across files to notice.
                  for (int i = 0; i < 4; ++i) {
                      b.media(QStringLiteral("m%1").arg(i), QByteArray(40 * kKiB, 'm'));
                  }
              }),
         small(200 * kKiB, 150 * kKiB), "in all"},
        {"media entry damaged", with(Layout::Latest, entry("0", "not zstd at all")), {}, "damaged"},
        {"too many entries", with(Layout::Legacy, [](auto&) {}), small(1 << 20, 1 << 30, 3),
         "more than 3 files"},
    };
}

class BadPackageTest : public PackageTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadPackageTest, StopsWithAMessageAndLeavesNothing) {
    const BadCase& c = GetParam();
    // Built after SetUp, so the builder's temporary files are in the watched folder as well and
    // must be gone by the final check.
    const QString path = writeBytes(c.bytes());
    try {
        const Package package = Package::open(path, c.limits);
        // Some of the packages have a sound collection and a damaged or oversized media file, so
        // every listed file is read too. The error may come from open() or from this loop.
        for (const QString& name : package.mediaNames()) {
            (void)package.media(name);
        }
        // Records the failure and goes on, where FAIL would return and skip the check of the
        // temporary folder.
        ADD_FAILURE() << c.what << ": opened and read";
    } catch (const PackageError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
            << c.what << ": " << e.what();
        // The message starts with the bare file name, without the folder the package lies in.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("deck.apkg "))) << e.what();
    }
    // By now the Package is gone, whether it was opened or not, so anything still here was left
    // behind by the error path.
    EXPECT_TRUE(leftInTemp().isEmpty()) << leftInTemp().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Packages, BadPackageTest, ::testing::ValuesIn(badCases()),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p != '\0'; ++p) {
                                 name +=
                                     std::isalnum(static_cast<unsigned char>(*p)) != 0 ? *p : '_';
                             }
                             return name;
                         });

// The collection goes to the temporary folder, so that the checks of what is left there see it.
TEST_F(PackageTest, CollectionIsUnpackedInTheTemporaryFolder) {
    // Written while the temporary folder still works, since the builder needs one itself to make
    // the collection.
    const QString path = write(sample(Layout::Latest));
    // A file where the folder should be: no temporary file can go there, even for root.
    qputenv("TMPDIR", QFile::encodeName(path));
    try {
        Package::open(path);
        FAIL() << "opened without a temporary folder";
    } catch (const PackageError& e) {
        // The failure has to arrive as a PackageError about the temporary file, not as an error
        // about the package's content.
        EXPECT_TRUE(e.message().contains(QStringLiteral("temporary file"))) << e.what();
    }
}

TEST_F(PackageTest, LooksLikePackageByTheFirstBytes) {
    // A zip starts with a local file header, PK 03 04, or, when it is empty, with the end record
    // PK 05 06, which is 22 bytes long with the 18 zeros. PK 01 02 marks a directory entry and
    // does not begin a zip. Three bytes are too few to tell.
    const struct {
        QByteArray head;
        bool package;
    } cases[] = {
        {QByteArray("PK\x03\x04rest", 8), true},
        {QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), true},
        {QByteArray("PK\x03"), false},
        {QByteArray("PK\x01\x02", 4), false},
        {QByteArray("Front\tBack\n"), false},
        {QByteArray(), false},
    };
    for (const auto& c : cases) {
        // The bytes are shown as hex on failure because several of them cannot be printed.
        EXPECT_EQ(looksLikePackage(writeBytes(c.head)), c.package) << c.head.toHex().constData();
    }
    // A file that does not exist gives false and no exception, so a caller may ask before checking
    // the path.
    EXPECT_FALSE(looksLikePackage(m_inputDir.filePath(QStringLiteral("missing.apkg"))));
}

} // namespace
