// setup/reviews.db: opening (and moving aside what is not a review database), recording marks and
// imported reviews, and the due cards.
#include "session/review_store.h"

#include "base/io_error.h"
#include "base/kovima_folder.h"
#include "session/results_record.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <tuple>

namespace kovima {

namespace {

// A stored card row: the columns every card query selects, in this order.
#define KOVIMA_CARD_COLUMNS                                                                        \
    "id, question, answer, direction, subject, topic, label, stability, difficulty, due, reps, "   \
    "lapses, last_review"

// The whole script runs on each open for writing, so each statement has to do no harm to a store
// that already exists: IF NOT EXISTS keeps the tables, and INSERT OR IGNORE keeps a retention the
// learner has changed. The two unique indexes carry rules of their own: cards_identity lets
// findCard match at most one row, and reviews_once turns a repeated review into an insert that
// changes nothing.
const char* const Schema = R"sql(
CREATE TABLE IF NOT EXISTS settings(
  name TEXT PRIMARY KEY,
  value NOT NULL);
CREATE TABLE IF NOT EXISTS cards(
  id INTEGER PRIMARY KEY,
  question TEXT NOT NULL,
  answer TEXT NOT NULL,
  direction INTEGER NOT NULL CHECK (direction IN (0, 1)),
  subject TEXT NOT NULL,
  topic TEXT NOT NULL,
  label TEXT NOT NULL,
  stability REAL NOT NULL,
  difficulty REAL NOT NULL,
  due TEXT NOT NULL,
  reps INTEGER NOT NULL,
  lapses INTEGER NOT NULL,
  last_review TEXT NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS cards_identity ON cards(question, answer, direction);
-- The due cards' schedules in one ordered run of the index, without a look-up of each row: the
-- due lists read thousands of them at every start. Their texts are read topic by topic.
DROP INDEX IF EXISTS cards_due;
CREATE INDEX IF NOT EXISTS cards_due_rows ON cards(due, direction, subject, topic, stability,
  difficulty, reps, lapses, last_review);
CREATE INDEX IF NOT EXISTS cards_topic ON cards(subject, topic, due);
CREATE TABLE IF NOT EXISTS reviews(
  id INTEGER PRIMARY KEY,
  card INTEGER NOT NULL REFERENCES cards(id),
  reviewed_at TEXT NOT NULL,
  rating INTEGER NOT NULL CHECK (rating BETWEEN 1 AND 4),
  mode TEXT NOT NULL,
  elapsed_days INTEGER NOT NULL,
  stability REAL NOT NULL,
  difficulty REAL NOT NULL,
  due TEXT NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS reviews_once ON reviews(card, reviewed_at, rating);
INSERT OR IGNORE INTO settings(name, value) VALUES ('schema_version', 1);
INSERT OR IGNORE INTO settings(name, value) VALUES ('desired_retention', 0.9);
)sql";

// "YYYY-MM-DD" sorts as text in date order, and the queries that compare `due` with a parameter
// depend on it. An invalid date gives an empty string.
QString dayText(const QDate& day) {
    return day.toString(Qt::ISODate);
}

// ISO 8601 with milliseconds and the offset: "2024-05-06T14:03:27.125+02:00".
QString timeText(const QDateTime& time) {
    QString text = isoTimeWithOffset(time);
    // Position 19 lies just after "YYYY-MM-DDTHH:MM:SS", so the milliseconds land before the
    // offset, padded to three digits: 5 ms becomes ".005". They also keep two equal ratings of a
    // card within one second apart in the reviews_once index.
    return text.insert(19, QStringLiteral(".%1").arg(time.time().msec(), 3, 10, QLatin1Char('0')));
}

// Unreadable text, such as the empty last_review of a row just inserted, gives an invalid time,
// which callers must test for with isValid().
QDateTime parseTime(const QString& text) {
    return parseIsoTimeWithOffset(QByteArrayView(text.toLatin1())).value_or(QDateTime());
}

// The study day of a review comes from the clock it was written with (its own offset), so that a
// file read in another time zone schedules alike.
QDate writtenStudyDay(const QDateTime& time) {
    // Turns the time into the same moment on a clock fixed at its own offset.
    // "2024-05-06T02:30+02:00" is before 04:00 on that clock and belongs to 2024-05-05, whatever
    // zone this computer is in.
    const QDateTime clock = time.toOffsetFromUtc(time.offsetFromUtc());
    const QDate date = clock.date();
    return clock.time().hour() < StudyDayStartHour ? date.addDays(-1) : date;
}

// Stops at the end of the text. Callers check the length and the separators first, not the digits
// themselves. For "2024-05-06", from 5 and count 2, the value goes 0, 0, 5.
int digits(QStringView text, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count && i < text.size(); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
    }
    return value;
}

// "YYYY-MM-DD" at the start of `text`, read without the general date parser: the due list reads
// one or two for every due card.
QDate leadingDay(QStringView text) {
    // Text without dashes in both places gives a null date, which callers can test with isValid();
    // so does the empty string.
    if (text.size() < 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')) {
        return {};
    }
    // QDate makes impossible numbers, such as month 13, an invalid date as well.
    return {digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2)};
}

// The same rule on a written time "YYYY-MM-DDTHH:...": the hour as written decides.
QDate writtenStudyDay(QStringView text) {
    const QDate date = leadingDay(text);
    // "2024-05-06T03:59" has hour 3 and gives 2024-05-05; "2024-05-06T04:00" keeps its date. A
    // bare date with no hour is returned unchanged, and an invalid date stays invalid.
    return text.size() >= 13 && digits(text, 11, 2) < StudyDayStartHour ? date.addDays(-1) : date;
}

// Why an entry cannot be a review database, or nothing when it may be one.
enum class Damage { None, NotRegular, NotDatabase, Truncated };

QString damageWords(Damage damage) {
    switch (damage) {
    case Damage::NotRegular:
        return QStringLiteral("it is not a regular file");
    case Damage::Truncated:
        return QStringLiteral("it is cut short");
    default:
        return QStringLiteral("it is not a review database");
    }
}

// Looks at the entry without opening anything that could block (a named pipe) and reads the
// header of a regular file: SQLite's magic, and a length that holds every page it counts.
// Throws IoError when the entry cannot be examined at all.
Damage examine(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat link {};
    // lstat looks at the entry itself and not at what a link points to. Only a name that is really
    // absent counts as free for a new database; a link to nothing passes this test and is caught
    // by stat below.
    if (::lstat(native.constData(), &link) != 0) {
        if (errno == ENOENT) {
            return Damage::None;
        }
        throwIoError(path, errno);
    }
    struct stat target {};
    // stat follows links, so a link to a regular file is accepted, while a dangling link, a folder
    // or a pipe is not. This has to come before the open, which could wait for ever on a pipe.
    if (::stat(native.constData(), &target) != 0 || !S_ISREG(target.st_mode)) {
        return Damage::NotRegular;
    }
    if (target.st_size == 0) {
        return Damage::None; // created and never written: SQLite takes it as a new database
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throwIoError(path, errno, file.errorString());
    }
    const QByteArray header = file.read(100);
    // The magic is 16 bytes with its closing zero byte, hence the explicit length. A non-empty
    // file shorter than the 100-byte header cannot be a database either.
    if (header.size() < 100 || !header.startsWith(QByteArrayView("SQLite format 3\0", 16))) {
        return Damage::NotDatabase;
    }
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    const quint32 rawPageSize = qFromBigEndian<quint16>(bytes + 16);
    // The field has 16 bits and 65536 does not fit, so the file format writes that page size as 1.
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, but 1000 & 999 is
    // 992, so 1000 is refused. The check also keeps a zero out of the remainder taken below.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) {
        return Damage::NotDatabase;
    }
    // The page count in the header is trustworthy when the change counter matches the
    // version-valid-for number.
    const auto pages = qFromBigEndian<quint32>(bytes + 28);
    const bool countValid =
        qFromBigEndian<quint32>(bytes + 24) == qFromBigEndian<quint32>(bytes + 92);
    // Two tests, because a file can be cut exactly between pages. With 4096-byte pages and a count
    // of 10, a file of 36864 bytes is nine whole pages and passes the first test, but falls short
    // of the 40960 bytes needed. A file longer than its count is accepted.
    if (target.st_size % pageSize != 0 || (countValid && target.st_size < pages * pageSize)) {
        return Damage::Truncated;
    }
    return Damage::None;
}

// Only these codes speak of the file's contents, and so lead to it being moved aside. Any other
// error, such as a full disk or a refused permission, must leave the learner's history where it
// is.
bool isDamageCode(int code) {
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT;
}

// A name for the damaged file beside it: reviews.db.broken-2024-05-06, then .2, .3 ...
QString brokenName(const QString& path) {
    const QString base = path + QStringLiteral(".broken-") + dayText(QDate::currentDate());
    QString name = base;
    struct stat st {};
    // rename would silently replace an existing file, so a free name is looked for first. lstat
    // counts a dangling link as taken too. A second damaged file on the same day gets
    // ".broken-2024-05-06.2".
    for (int n = 2; ::lstat(QFile::encodeName(name).constData(), &st) == 0; ++n) {
        name = base + QLatin1Char('.') + QString::number(n);
    }
    return name;
}

// Moves the file and its journal files aside; returns the new name of the file.
QString moveAside(const QString& path) {
    QString aside = brokenName(path);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0) {
        throwIoError(path, errno);
    }
    // SQLite finds these files by the database's name. Left behind, they would lie beside the new
    // database made at the same path; moved along, they keep any commits that are still only in
    // the journal with the file they belong to.
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString journal = path + QLatin1String(suffix);
        if (QFileInfo::exists(journal)) {
            ::rename(QFile::encodeName(journal).constData(),
                     QFile::encodeName(aside + QLatin1String(suffix)).constData());
        }
    }
    return aside;
}

QString cannotRecord(const QString& reason) {
    // The reason is set into the middle of a sentence, so it starts in lower case and has no full
    // stop. Both values go into one arg() call, so that a "%1" within the first is not taken for a
    // placeholder.
    return QStringLiteral("Kovima cannot record reviews in %1: %2. Study goes on, but the marks "
                          "of this session are not kept for review.")
        .arg(KovimaFolder::relative(KovimaFolder::ReviewsFile), reason);
}

QString reasonOf(const sqlite::Error& error) {
    switch (error.code()) {
    case SQLITE_FULL:
        return QStringLiteral("the disk is full");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("the file or its folder cannot be written (%1)").arg(error.message());
    default:
        return error.message();
    }
}

// What opening one file gave: a database, damage, or a reason nothing can be recorded.
struct Attempt {
    // attempt() leaves exactly one of the three set: an open database, a damage other than None,
    // or a failure text. The caller moves the file aside only for damage.
    sqlite::Database db;
    Damage damage = Damage::None;
    QString failure;
};

Attempt attempt(const QString& path) {
    Attempt out;
    try {
        // Comes before SQLite touches the path, since SQLite would create a missing file and could
        // write to one that is not ours.
        out.damage = examine(path);
        if (out.damage != Damage::None) {
            return out;
        }
        sqlite::Database db = sqlite::Database::open(path);
        // Two Kovima windows on one folder: the second waits for the first's mark.
        db.setBusyTimeout(10000);
        {
            // A database that has tables but not ours is someone else's file: read
            // before anything is written to it.
            sqlite::Statement tables = db.prepare(
                "SELECT (SELECT count(*) FROM sqlite_schema), "
                "(SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'settings')");
            tables.step();
            // A new or empty file has no schema entries and goes on to get ours. A file with
            // entries but no `settings` table belongs to another program and is reported as
            // damage, with nothing written to it.
            if (tables.integer(0) > 0 && tables.integer(1) == 0) {
                out.damage = Damage::NotDatabase;
                return out;
            }
        }
        {
            sqlite::Statement mode = db.prepare("PRAGMA journal_mode=WAL");
            if (!mode.step() || mode.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive)) {
                out.failure = cannotRecord(QStringLiteral("its journal cannot be set up"));
                return out;
            }
        }
        // In WAL mode NORMAL loses nothing committed when the program is killed.
        db.execute("PRAGMA synchronous=NORMAL");
        db.execute("PRAGMA foreign_keys=ON");
        // Reads straight from the mapped file: the due list visits rows all over the cards.
        db.execute("PRAGMA mmap_size=1073741824");
        // Covers the schema script and the version check together: the early return for another
        // version leaves without a commit, so that store keeps none of the changes the script
        // made.
        sqlite::Transaction schema(db);
        db.execute(Schema);
        sqlite::Statement version =
            db.prepare("SELECT value FROM settings WHERE name = 'schema_version'");
        const int found = version.step() ? int(version.integer(0)) : 0;
        // The script has just given a new store schema_version 1, so that number in the script and
        // ReviewStoreVersion have to change together, or no new store would open.
        if (found != ReviewStoreVersion) {
            out.failure = found > ReviewStoreVersion
                              ? cannotRecord(QStringLiteral("it was written by a later Kovima"))
                              : cannotRecord(QStringLiteral("its version is unknown"));
            return out;
        }
        // Lets go of the query, which still stands on its row, before the commit and before the
        // connection is moved out.
        version = sqlite::Statement();
        schema.commit();
        out.db = std::move(db);
    } catch (const sqlite::Error& e) {
        // The header can look right while pages further in are broken. SQLite notices that only
        // when it reads them, and it then counts as the same damage examine() would have found.
        if (isDamageCode(e.code())) {
            out.damage = Damage::NotDatabase;
        } else {
            out.failure = cannotRecord(reasonOf(e));
        }
    } catch (const IoError& e) {
        out.failure = cannotRecord(e.message());
    }
    return out;
}

// The store of this layout opened only to read it, or nothing when it cannot be read. Read-only
// first, so that a writer elsewhere is seen through its journal; a folder that cannot be written
// (where SQLite cannot make its shared-memory file) is read as an unchanging file.
sqlite::Database openToRead(const QString& path) {
    // An error in the first mode leads on to the second. A store that opens but has another
    // version ends the search at once, since the other mode would read the same number.
    for (const auto mode : {sqlite::Database::Mode::ReadOnly, sqlite::Database::Mode::Immutable}) {
        try {
            sqlite::Database db = sqlite::Database::open(path, mode);
            sqlite::Statement version =
                db.prepare("SELECT value FROM settings WHERE name = 'schema_version'");
            if (version.step() && version.integer(0) == ReviewStoreVersion) {
                version = sqlite::Statement();
                return db;
            }
            return {};
        } catch (const sqlite::Error&) {
        }
    }
    return {};
}

} // namespace

QString cardIdentityText(const QString& text) {
    // Composes accents and trims and collapses white space, so "e" with a combining accent equals
    // "é", and " a  b" equals "a b"; case still tells cards apart. The cards table stores this
    // form, so a change here would stop existing cards from being found and start them again as
    // new.
    return text.normalized(QString::NormalizationForm_C).simplified();
}

QDate storedDay(QStringView text) {
    return leadingDay(text);
}

QDate storedStudyDay(QStringView text) {
    return writtenStudyDay(text);
}

// Prepared once per store and used again on each call. Whoever steps one of the queries must reset
// it afterwards: a query left on a row keeps its read open and cannot take new parameters. All of
// them belong to one connection and must go before it closes.
struct ReviewStore::Statements {
    sqlite::Statement retention;
    sqlite::Statement findCard;
    sqlite::Statement insertCard;
    sqlite::Statement updateCard;
    sqlite::Statement insertReview;
    sqlite::Statement cardReviews;
    sqlite::Statement updateReview;
    sqlite::Statement due;
    sqlite::Statement dueTexts;
    sqlite::Statement nextDue;
    sqlite::Statement nextDueOfSubject;
    sqlite::Statement reviewCount;
    sqlite::Statement dueCount;

    // insertCard writes a placeholder schedule of zeros and empty dates, which the same
    // transaction has to replace. `due` selects only columns held in the cards_due_rows index;
    // adding another, such as the question, would bring back a look-up of each row.
    explicit Statements(sqlite::Database& db)
        : retention(db.prepare("SELECT value FROM settings WHERE name = 'desired_retention'")),
          findCard(db.prepare("SELECT " KOVIMA_CARD_COLUMNS " FROM cards "
                              "WHERE question = ?1 AND answer = ?2 AND direction = ?3")),
          insertCard(db.prepare("INSERT INTO cards(question, answer, direction, subject, topic, "
                                "label, stability, difficulty, due, reps, lapses, last_review) "
                                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, 0, '', 0, 0, '')")),
          updateCard(db.prepare("UPDATE cards SET subject = ?2, topic = ?3, label = ?4, "
                                "stability = ?5, difficulty = ?6, due = ?7, reps = ?8, "
                                "lapses = ?9, last_review = ?10 WHERE id = ?1")),
          insertReview(db.prepare(
              "INSERT OR IGNORE INTO reviews(card, reviewed_at, rating, mode, elapsed_days, "
              "stability, difficulty, due) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")),
          cardReviews(db.prepare(
              "SELECT id, reviewed_at, rating FROM reviews WHERE card = ?1 ORDER BY id")),
          updateReview(db.prepare("UPDATE reviews SET elapsed_days = ?2, stability = ?3, "
                                  "difficulty = ?4, due = ?5 WHERE id = ?1")),
          due(db.prepare("SELECT id, direction, subject, topic, stability, difficulty, due, reps, "
                         "lapses, last_review FROM cards WHERE due <= ?1")),
          dueTexts(db.prepare("SELECT id, question, answer, label FROM cards "
                              "WHERE subject = ?1 AND topic = ?2 AND due <= ?3")),
          nextDue(db.prepare("SELECT " KOVIMA_CARD_COLUMNS " FROM cards WHERE due > ?1 "
                             "ORDER BY due, id LIMIT 1")),
          nextDueOfSubject(db.prepare("SELECT " KOVIMA_CARD_COLUMNS " FROM cards "
                                      "WHERE due > ?1 AND subject = ?2 ORDER BY due, id LIMIT 1")),
          reviewCount(db.prepare("SELECT count(*) FROM reviews")),
          dueCount(db.prepare("SELECT count(*) FROM cards WHERE due <= ?1")) {}
};

// Tries the file, moves a damaged one aside and tries once more, then falls back to reading only.
// The result pairs a store with a message, and both can be set: a store with a message is either a
// fresh one after a move or one that cannot record. Without a store, the message says why.
ReviewStore::Opening ReviewStore::open(const QString& workingFolder) {
    // The setup folder in whatever case the working folder spells it, never a second one.
    const KovimaFolder here(workingFolder);
    const QString setup = here.ensure(KovimaFolder::Setup);
    if (!QFileInfo(setup).isDir())
        return {nullptr, cannotRecord(QStringLiteral("its folder cannot be made"))};
    const QString path = here.path(KovimaFolder::ReviewsFile);
    Attempt first = attempt(path);
    QString moved;
    if (first.damage != Damage::None) {
        QString aside;
        try {
            aside = moveAside(path);
        } catch (const IoError& e) {
            return {nullptr,
                    cannotRecord(damageWords(first.damage) +
                                 QStringLiteral(", and it cannot be moved aside: ") + e.message())};
        }
        moved =
            QStringLiteral("%1 could not be used (%2). It has been kept as %3, and a new "
                           "review history begins.")
                .arg(KovimaFolder::relative(KovimaFolder::ReviewsFile), damageWords(first.damage),
                     KovimaFolder::relative(KovimaFolder::Setup) + QLatin1Char('/') +
                         QFileInfo(aside).fileName());
        // The path is free now, so this attempt makes a new database. Should it find damage again,
        // that is reported as a failure and nothing is moved a second time.
        first = attempt(path);
        if (first.damage != Damage::None) {
            first.failure = cannotRecord(damageWords(first.damage));
        }
    }
    // Reading only makes sense for a file left in its place. After a move, the learner's reviews
    // are no longer at this path.
    if (!first.db.isOpen() && moved.isEmpty()) {
        // A store that can be read but not written still shows what is due: it is studied with
        // nothing recorded, and the learner is told that once.
        if (sqlite::Database db = openToRead(path); db.isOpen()) {
            // The constructor prepares the full set of statements, so a table or column that
            // cannot be read shows up here as an exception.
            try {
                std::unique_ptr<ReviewStore> store(new ReviewStore(std::move(db)));
                // add, importHistory and takeBack test this flag and return without writing. The
                // two setters do not test it; they depend on SQLite refusing to write on this
                // connection and report that.
                store->m_recording = false;
                return {std::move(store), first.failure};
            } catch (const sqlite::Error&) {
                // Not even readable: as if it were not there.
            }
        }
    }
    if (!first.db.isOpen()) {
        return {nullptr,
                moved.isEmpty() ? first.failure : moved + QLatin1Char(' ') + first.failure};
    }
    try {
        // `moved` is empty when the store opened normally; otherwise it tells the learner that a
        // new history has begun.
        return {std::unique_ptr<ReviewStore>(new ReviewStore(std::move(first.db))), moved};
    } catch (const sqlite::Error& e) {
        return {nullptr, cannotRecord(reasonOf(e))};
    }
}

namespace {

// Milliseconds since 1970 of a stored time "YYYY-MM-DDTHH:MM:SS.mmm+HH:MM", read by hand (the
// trainer reads every review); other forms through the general parser; nothing if unreadable.
std::optional<qint64> storedMoment(QStringView text) {
    const auto at = [&](qsizetype i, char c) { return text[i] == QLatin1Char(c); };
    // The length is tested first, which keeps each index used by `at` and digits() inside the
    // text. Only the exact form that timeText writes takes this quick way.
    if (text.size() == 29 && at(4, '-') && at(7, '-') && at(10, 'T') && at(13, ':') &&
        at(16, ':') && at(19, '.') && (at(23, '+') || at(23, '-')) && at(26, ':')) {
        const QDate day = leadingDay(text);
        if (day.isValid()) {
            const qint64 offset = (digits(text, 24, 2) * 60 + digits(text, 27, 2)) * 60000LL;
            const qint64 clock =
                ((digits(text, 11, 2) * 60LL + digits(text, 14, 2)) * 60 + digits(text, 17, 2)) *
                    1000 +
                digits(text, 20, 3);
            // A clock ahead of UTC shows a later time, so a positive offset is taken off.
            // "1970-01-02T01:00:00.000+02:00" is one day, 86400000, plus 3600000 for the clock,
            // less 7200000: 82800000, which is 23:00 UTC on the first of January.
            return QDate(1970, 1, 1).daysTo(day) * 86400000LL + clock +
                   (at(23, '+') ? -offset : offset);
        }
    }
    // Reached by other lengths and separators, such as a time without milliseconds, and also by a
    // day that does not exist, which fails here too and gives nothing.
    const QDateTime time = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    if (!time.isValid()) {
        return std::nullopt;
    }
    return time.toMSecsSinceEpoch();
}

} // namespace

ReviewStore::ReviewStore(sqlite::Database db)
    : m_db(std::move(db)), m_statements(std::make_unique<Statements>(m_db)) {
    // Read once and kept: review() and the recall figures use m_weights from now on, and
    // setParameters has to keep the stored and the kept weights in step.
    m_weights = parameters();
}

// Gives usable weights in each case. No stored row means the defaults without a problem; text that
// does not pass or a database error also gives the defaults, with the reason in `problem` if the
// caller asked for it.
fsrs::Weights ReviewStore::parameters(QString* problem) {
    try {
        sqlite::Statement s = m_db.prepare("SELECT value FROM settings WHERE name = 'parameters'");
        if (!s.step()) {
            return fsrs::defaultWeights();
        }
        if (const auto w = fsrs::weightsFromText(s.text(0), problem)) {
            return *w;
        }
    } catch (const sqlite::Error& error) {
        if (problem) {
            *problem = error.message();
        }
    }
    return fsrs::defaultWeights();
}

QString ReviewStore::setParameters(const fsrs::Weights& weights) {
    QString problem;
    // Checks the weights through the same text they will be stored as, so that what is saved now
    // is something parameters() will accept at the next open.
    if (!fsrs::weightsFromText(fsrs::weightsText(weights), &problem)) {
        return problem;
    }
    const fsrs::Weights before = m_weights;
    try {
        sqlite::Transaction t(m_db);
        sqlite::Statement set =
            m_db.prepare("INSERT OR REPLACE INTO settings(name, value) VALUES ('parameters', ?1)");
        set.bind(1, fsrs::weightsText(weights)).run();
        // Has to be set before the replay, because review() below takes its weights from here. If
        // anything fails later, the catch block puts the former ones back to match the database,
        // which is rolled back.
        m_weights = weights;
        const double retention = desiredRetention();
        // Every review at once, replayed card by card in time order; the reviews keep the
        // schedule they were given at the time, the cards get the one the new weights give.
        struct Past {
            qint64 card;
            qint64 moment;
            QDate day;
            Rating rating;
        };
        std::vector<Past> history;
        sqlite::Statement all = m_db.prepare("SELECT card, reviewed_at, rating FROM reviews");
        while (all.step()) {
            const QString at = all.text(1);
            const int rating = int(all.integer(2));
            // A number outside 1..4 must not become a Rating: review() uses the grade to index the
            // weights.
            if (isRating(rating)) {
                history.push_back({all.integer(0), storedMoment(at).value_or(0),
                                   writtenStudyDay(at), Rating(rating)});
            }
        }
        // The query gives no order, so the rows are grouped by card here and put in time order
        // within each card. Each card's reviews must lie side by side for the loop below.
        std::stable_sort(history.begin(), history.end(), [](const Past& x, const Past& y) {
            return std::tie(x.card, x.moment) < std::tie(y.card, y.moment);
        });
        sqlite::Statement update =
            m_db.prepare("UPDATE cards SET stability = ?2, difficulty = ?3, due = ?4, reps = ?5, "
                         "lapses = ?6 WHERE id = ?1");
        // There is no step in this loop's head: the inner loop moves `i` past all reviews of one
        // card and leaves it on the first of the next. Each card starts from a new CardState, so
        // its reps and lapses are counted afresh.
        for (std::size_t i = 0; i < history.size();) {
            CardState state;
            const qint64 card = history[i].card;
            for (; i < history.size() && history[i].card == card; ++i) {
                state =
                    review(state, history[i].rating, history[i].day, retention, m_weights).state;
            }
            update.bind(1, card).bind(2, state.stability).bind(3, state.difficulty);
            // last_review is not written, since new weights do not change when a card was last
            // seen. A card with no usable review never enters `history` and keeps its schedule.
            update.bind(4, dayText(state.due)).bind(5, state.reps).bind(6, state.lapses).run();
        }
        t.commit();
        return {};
    } catch (const sqlite::Error& error) {
        m_weights = before;
        return error.message();
    }
}

ReviewStore::~ReviewStore() {
    // Statements go before the connection they belong to.
    m_statements.reset();
    m_db.close();
}

ReviewStore::Recorded ReviewStore::stop(const sqlite::Error& error) {
    // One failed write ends recording for the rest of this store's life, as nothing here switches
    // it on again. The due lists can still be read.
    m_recording = false;
    return {false, false, cannotRecord(reasonOf(error)), {}};
}

double ReviewStore::desiredRetention() {
    try {
        sqlite::Statement& s = m_statements->retention;
        const double value = s.step() ? s.real(0) : DefaultRetention;
        s.reset();
        // A missing row or a stored value outside 0.70..0.97 counts as the default, so the
        // schedule is not worked out with a retention it was not meant for.
        return value >= MinimumRetention && value <= MaximumRetention ? value : DefaultRetention;
    } catch (const sqlite::Error&) {
        return DefaultRetention;
    }
}

bool ReviewStore::setDesiredRetention(double retention) {
    // Written as a negated range so that NaN is refused too: each comparison with NaN is false.
    // The new value does not move due days already set; it counts from a card's next review or
    // replay.
    if (!(retention >= MinimumRetention && retention <= MaximumRetention)) {
        return false;
    }
    try {
        sqlite::Statement set = m_db.prepare(
            "INSERT OR REPLACE INTO settings(name, value) VALUES ('desired_retention', ?1)");
        set.bind(1, retention).run();
        return true;
    } catch (const sqlite::Error&) {
        return false;
    }
}

ReviewStore::Recorded ReviewStore::record(const CardText& card, Rating rating,
                                          const QDateTime& reviewedAt, const QString& mode) {
    return add(card, rating, reviewedAt, mode);
}

ReviewStore::Recorded ReviewStore::importReview(const CardText& card, Rating rating,
                                                const QDateTime& reviewedAt, const QString& mode) {
    return add(card, rating, reviewedAt, mode);
}

ReviewStore::Recorded ReviewStore::add(const CardText& card, Rating rating,
                                       const QDateTime& reviewedAt, const QString& mode) {
    // With recording off or a time that is not valid, the caller gets an empty result: nothing
    // recorded, no duplicate and no message, since open() or stop() has already given the reason
    // for the first.
    if (!m_recording || !reviewedAt.isValid()) {
        return {};
    }
    try {
        sqlite::Transaction transaction(m_db);
        Recorded recorded = addWithin(card, rating, reviewedAt, mode, desiredRetention());
        // A duplicate rolls back the new card, if any.
        if (recorded.recorded)
            transaction.commit();
        return recorded;
    } catch (const sqlite::Error& e) {
        // The error may have come while the query stood on a row. Without the reset, the next call
        // could not bind its parameters.
        m_statements->findCard.reset();
        return stop(e);
    }
}

ReviewStore::HistoryTally ReviewStore::importHistory(const std::vector<HistoryReview>& reviews,
                                                     const QString& mode) {
    HistoryTally tally;
    if (!m_recording) {
        return tally;
    }
    try {
        // One transaction for the lot: a history of many thousand reviews is written at once,
        // and a failure leaves the store as it was.
        sqlite::Transaction transaction(m_db);
        const double retention = desiredRetention();
        for (const HistoryReview& r : reviews) {
            // A review without a valid time is passed over and counts neither as added nor as
            // known, so the tally can add up to less than the list.
            if (!r.reviewedAt.isValid())
                continue;
            const Recorded recorded = addWithin(r.card, r.rating, r.reviewedAt, mode, retention);
            tally.added += recorded.recorded ? 1 : 0;
            tally.known += recorded.duplicate ? 1 : 0;
        }
        transaction.commit();
    } catch (const sqlite::Error& e) {
        m_statements->findCard.reset();
        // The transaction has been rolled back, so the counts so far describe reviews that are no
        // longer there and must go before the failure is filled in.
        tally = {};
        tally.failure = stop(e).failure;
    }
    return tally;
}

// One review inside the caller's transaction.
ReviewStore::Recorded ReviewStore::addWithin(const CardText& card, Rating rating,
                                             const QDateTime& reviewedAt, const QString& mode,
                                             double retention) {
    Statements& s = *m_statements;
    // The same form the cards table stores; the raw text could miss an existing card and add a
    // second one.
    const QString question = cardIdentityText(card.question);
    const QString answer = cardIdentityText(card.answer);
    const int direction = card.swopped ? 1 : 0;

    qint64 id = 0;
    CardState state;
    QDateTime last;
    ReviewUndo undo;
    s.findCard.bind(1, question).bind(2, answer).bind(3, direction);
    if (s.findCard.step()) {
        // The empty day makes readCard fill in lastReviewedAt, which the test for order below
        // needs, and not the recall.
        const StoredCard stored = readCard(s.findCard, {});
        id = stored.id;
        state = stored.state;
        last = stored.lastReviewedAt;
        // The row as written, so that taking the review back restores it to the byte.
        undo.subject = stored.text.subject;
        undo.topic = stored.text.topic;
        undo.label = stored.text.label;
        undo.stability = s.findCard.real(7);
        undo.difficulty = s.findCard.real(8);
        undo.due = s.findCard.text(9);
        undo.reps = s.findCard.integer(10);
        undo.lapses = s.findCard.integer(11);
        undo.lastReview = s.findCard.text(12);
    }
    // The row has been copied by now. The query is closed before the card is written and before
    // the next review binds it again.
    s.findCard.reset();
    // SQLite numbers rows from 1 here, so 0 can stand for a card not found. Its row has to exist
    // before the review, which refers to it by a foreign key.
    if (id == 0) {
        s.insertCard.bind(1, question).bind(2, answer).bind(3, direction);
        s.insertCard.bind(4, card.subject).bind(5, card.topic).bind(6, card.label).run();
        id = m_db.lastInsertRowId();
        undo.cardAdded = true;
    }
    undo.card = id;

    // The usual case, a review after the last: one step of the schedule. An older one (an
    // imported history, a clock put back) replays the card's reviews in time order.
    const bool inOrder = !last.isValid() || reviewedAt >= last;
    // Worked out in both cases. For an older review these figures only fill the columns for now:
    // reschedule() writes each of the card's reviews again, this one included.
    const ReviewOutcome outcome =
        review(state, rating, writtenStudyDay(reviewedAt), retention, m_weights);
    s.insertReview.bind(1, id).bind(2, timeText(reviewedAt)).bind(3, int(rating));
    s.insertReview.bind(4, mode).bind(5, outcome.elapsedDays);
    s.insertReview.bind(6, outcome.state.stability).bind(7, outcome.state.difficulty);
    s.insertReview.bind(8, dayText(outcome.state.due)).run();
    // The reviews_once index turned the insert away because this card already has the same time
    // text and rating. The card is left alone, so importing one history twice changes nothing the
    // second time. The same moment written with another offset is different text and counts as
    // another review.
    if (m_db.changes() == 0) {
        return {false, true, {}, {}};
    }
    undo.review = m_db.lastInsertRowId();
    // Tells takeBack which way to go: put the saved row back, or replay the reviews that remain.
    undo.stepped = inOrder;
    if (inOrder) {
        // A review in order also takes the card to the place it was seen in: subject, topic and
        // label follow the newest review, while an older one leaves them as they are.
        s.updateCard.bind(1, id).bind(2, card.subject).bind(3, card.topic).bind(4, card.label);
        s.updateCard.bind(5, outcome.state.stability).bind(6, outcome.state.difficulty);
        s.updateCard.bind(7, dayText(outcome.state.due)).bind(8, outcome.state.reps);
        s.updateCard.bind(9, outcome.state.lapses).bind(10, timeText(reviewedAt)).run();
    } else {
        reschedule(id, retention);
    }
    return {true, false, {}, std::move(undo)};
}

QString ReviewStore::takeBack(const ReviewUndo& undo) {
    // An empty result means either that the review is gone or that there was nothing to do; any
    // other text is the failure, and recording has then stopped.
    if (!m_recording || undo.review == 0) {
        return {};
    }
    try {
        sqlite::Transaction transaction(m_db);
        sqlite::Statement drop = m_db.prepare("DELETE FROM reviews WHERE id = ?1 AND card = ?2");
        drop.bind(1, undo.review).bind(2, undo.card).run();
        if (undo.cardAdded) {
            // The card goes only if no other review refers to it. Its own review has to be deleted
            // first, both for this test and for the foreign key.
            sqlite::Statement dropCard =
                m_db.prepare("DELETE FROM cards WHERE id = ?1 AND NOT EXISTS "
                             "(SELECT 1 FROM reviews WHERE card = ?1)");
            dropCard.bind(1, undo.card).run();
        } else if (undo.stepped) {
            // Puts back the row as it stood before the review, with no calculation. This holds
            // only while that review is still the card's latest, so it must be taken back before
            // another one of the same card is recorded.
            Statements& s = *m_statements;
            s.updateCard.bind(1, undo.card).bind(2, undo.subject).bind(3, undo.topic);
            s.updateCard.bind(4, undo.label).bind(5, undo.stability).bind(6, undo.difficulty);
            s.updateCard.bind(7, undo.due).bind(8, undo.reps).bind(9, undo.lapses);
            s.updateCard.bind(10, undo.lastReview).run();
        } else {
            // The review was older than the card's last one, so there is no earlier row to return
            // to. The reviews that remain are played through again from the start.
            reschedule(undo.card, desiredRetention());
        }
        transaction.commit();
        return {};
    } catch (const sqlite::Error& e) {
        return stop(e).failure;
    }
}

// Needs at least one stored review of the card, because the last line takes the time of the
// newest. Runs inside the caller's transaction, so a failure leaves neither reviews nor card half
// changed.
void ReviewStore::reschedule(qint64 card, double retention) {
    Statements& s = *m_statements;
    struct Past {
        qint64 id;
        QDateTime at;
        Rating rating;
    };
    std::vector<Past> history;
    s.cardReviews.bind(1, card);
    while (s.cardReviews.step()) {
        history.push_back({s.cardReviews.integer(0), parseTime(s.cardReviews.text(1)),
                           Rating(s.cardReviews.integer(2))});
    }
    s.cardReviews.reset();
    // The query gives the order of recording, while the schedule needs the order of time. Reviews
    // of the same moment stay in the order they were recorded.
    std::stable_sort(history.begin(), history.end(),
                     [](const Past& a, const Past& b) { return a.at < b.at; });
    CardState state;
    for (const Past& past : history) {
        // Each review builds on the state the one before it left. With reviews on 1 and 10 May and
        // one of 5 May imported later, the elapsed days go from 0 and 9 to 0, 4 and 5, and
        // stability, difficulty and due day follow.
        const ReviewOutcome outcome =
            review(state, past.rating, writtenStudyDay(past.at), retention, m_weights);
        s.updateReview.bind(1, past.id).bind(2, outcome.elapsedDays);
        s.updateReview.bind(3, outcome.state.stability).bind(4, outcome.state.difficulty);
        s.updateReview.bind(5, dayText(outcome.state.due)).run();
        state = outcome.state;
    }
    // The place stays the one last seen by a session: only the schedule changes.
    sqlite::Statement update =
        m_db.prepare("UPDATE cards SET stability = ?2, difficulty = ?3, due = ?4, reps = ?5, "
                     "lapses = ?6, last_review = ?7 WHERE id = ?1");
    update.bind(1, card).bind(2, state.stability).bind(3, state.difficulty);
    update.bind(4, dayText(state.due)).bind(5, state.reps).bind(6, state.lapses);
    // The newest time, not the one just added, so that the next call to addWithin judges the order
    // rightly.
    update.bind(7, timeText(history.back().at)).run();
}

// The numbers follow the order of KOVIMA_CARD_COLUMNS and have to change with it. A valid study
// day fills in the recall; an invalid one fills in lastReviewedAt instead, which spares the
// listing of cards the general time parser.
StoredCard ReviewStore::readCard(const sqlite::Statement& row, const QDate& studyDay) const {
    StoredCard c;
    c.id = row.integer(0);
    c.text.question = row.text(1);
    c.text.answer = row.text(2);
    c.text.swopped = row.integer(3) != 0;
    c.text.subject = row.text(4);
    c.text.topic = row.text(5);
    c.text.label = row.text(6);
    // A stored row has at least one review behind it, since card and first review are written in
    // one transaction.
    c.state.isNew = false;
    c.state.stability = row.real(7);
    c.state.difficulty = row.real(8);
    c.state.due = leadingDay(row.text(9));
    c.state.reps = int(row.integer(10));
    c.state.lapses = int(row.integer(11));
    const QString last = row.text(12);
    c.state.lastReview = writtenStudyDay(QStringView(last));
    if (studyDay.isValid()) {
        c.recall = retrievabilityOn(c.state, studyDay, m_weights);
    } else {
        c.lastReviewedAt = parseTime(last);
    }
    return c;
}

std::vector<StoredCard> ReviewStore::dueCards(const QDate& studyDay) {
    std::vector<StoredCard> cards;
    sqlite::Statement& due = m_statements->due;
    try {
        // The query takes this day and all before it, so overdue cards are included.
        due.bind(1, dayText(studyDay));
        while (due.step()) {
            StoredCard c;
            c.id = due.integer(0);
            // Question, answer and label are not selected here. The caller gets them from
            // dueTexts(), topic by topic, and matches them by id.
            c.textsRead = false;
            c.text.swopped = due.integer(1) != 0;
            c.text.subject = due.text(2);
            c.text.topic = due.text(3);
            c.state.isNew = false;
            c.state.stability = due.real(4);
            c.state.difficulty = due.real(5);
            c.state.due = leadingDay(due.text(6));
            c.state.reps = int(due.integer(7));
            c.state.lapses = int(due.integer(8));
            c.state.lastReview = writtenStudyDay(QStringView(due.text(9)));
            c.recall = retrievabilityOn(c.state, studyDay, m_weights);
            cards.push_back(std::move(c));
        }
        due.reset();
    } catch (const sqlite::Error&) {
        due.reset();
        // A list read only in part is dropped, so a failure looks the same as having nothing due.
        return {};
    }
    // Sorted by key, then moved into place once: a card carries seven texts.
    struct Key {
        double recall;
        qint64 id;
        size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(cards.size());
    for (size_t i = 0; i < cards.size(); ++i) {
        keys.push_back({cards[i].recall, cards[i].id, i});
    }
    // The card most likely to be forgotten comes first. Equal recall is common, as cards reviewed
    // alike share their figures, and the id then keeps the order the same each time: recalls 0.85,
    // 0.62, 0.85 with ids 7, 9, 4 come out as 9, 4, 7.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.recall != b.recall ? a.recall < b.recall : a.id < b.id;
    });
    std::vector<StoredCard> sorted;
    sorted.reserve(cards.size());
    for (const Key& k : keys) {
        // Each index stands in `keys` once, so no card is moved from twice.
        sorted.push_back(std::move(cards[k.index]));
    }
    return sorted;
}

std::vector<std::pair<qint64, DueTexts>>
ReviewStore::dueTexts(const QDate& studyDay, const QString& subject, const QString& topic) {
    std::vector<std::pair<qint64, DueTexts>> texts;
    sqlite::Statement& read = m_statements->dueTexts;
    try {
        // Pass the same study day as to dueCards(), so that both choose the same cards. The rows
        // come in no set order; the id in each pair is the link.
        read.bind(1, subject).bind(2, topic).bind(3, dayText(studyDay));
        while (read.step())
            texts.emplace_back(read.integer(0), DueTexts{read.text(1), read.text(2), read.text(3)});
    } catch (const sqlite::Error&) {
        texts.clear();
    }
    read.reset();
    return texts;
}

std::optional<StoredCard> ReviewStore::nextDue(const QDate& studyDay, const QString& subject) {
    // An empty subject means any subject. That statement has no second parameter, so the subject
    // is bound only for the other one.
    sqlite::Statement& next =
        subject.isEmpty() ? m_statements->nextDue : m_statements->nextDueOfSubject;
    std::optional<StoredCard> found;
    try {
        next.bind(1, dayText(studyDay));
        if (!subject.isEmpty()) {
            next.bind(2, subject);
        }
        if (next.step()) {
            // The recall is the one on `studyDay`, not on the later day the card falls due. The
            // query asks for strictly later days, so a card from dueCards() for that day never
            // comes up here.
            found = readCard(next, studyDay);
        }
    } catch (const sqlite::Error&) {
        found.reset();
    }
    next.reset();
    return found;
}

std::optional<StoredCard> ReviewStore::find(const CardText& card) {
    sqlite::Statement& s = m_statements->findCard;
    std::optional<StoredCard> found;
    try {
        s.bind(1, cardIdentityText(card.question)).bind(2, cardIdentityText(card.answer));
        s.bind(3, card.swopped ? 1 : 0);
        if (s.step()) {
            // Without a study day, the caller gets the time of the last review and no recall. An
            // unknown card and a failed read both give an empty result.
            found = readCard(s, {});
        }
    } catch (const sqlite::Error&) {
        found.reset();
    }
    s.reset();
    return found;
}

std::vector<fsrs::HistoryReview> ReviewStore::reviewHistory(QString* failure) {
    std::vector<fsrs::HistoryReview> out;
    try {
        sqlite::Statement s =
            m_db.prepare("SELECT card, reviewed_at, rating, stability, difficulty FROM reviews");
        while (s.step()) {
            fsrs::HistoryReview r;
            r.card = s.integer(0);
            const QString time = s.text(1);
            const auto moment = storedMoment(time);
            const QDate day = storedStudyDay(time);
            r.time = moment.value_or(0);
            // Days since 1970-01-01, taken from the clock the review was written with:
            // "1970-01-03T02:00" is before 04:00, belongs to the second of January and gives 1. A
            // review with an unreadable time stays in the list, with time 0 and UnreadableDay as
            // its mark.
            r.studyDay =
                moment && day.isValid() ? QDate(1970, 1, 1).daysTo(day) : fsrs::UnreadableDay;
            r.rating = int(s.integer(2));
            r.stability = s.real(3);
            r.difficulty = s.real(4);
            out.push_back(r);
        }
    } catch (const sqlite::Error& error) {
        // Leaves no partial history, so an empty list with `failure` set means a read error, and
        // one without it means no reviews.
        out.clear();
        if (failure) {
            *failure = error.message();
        }
    }
    return out;
}

namespace {

// The count a `SELECT count(*)` statement gives, its parameters bound by `bind`; 0 when it cannot
// be read.
qint64 countOf(sqlite::Statement& s, const std::function<void(sqlite::Statement&)>& bind = {}) {
    qint64 count = 0;
    try {
        // An empty function tests false, which lets a statement without parameters be counted
        // without a binder.
        if (bind) {
            bind(s);
        }
        if (s.step()) {
            count = s.integer(0);
        }
    } catch (const sqlite::Error&) {
        count = 0;
    }
    // Runs after an error too, so the shared statement is ready for the next call.
    s.reset();
    return count;
}

} // namespace

qint64 ReviewStore::dueCount(const QDate& studyDay) {
    // Uses the same condition as dueCards(), so both agree on what is due, but no card is built
    // for it.
    return countOf(m_statements->dueCount,
                   [&](sqlite::Statement& s) { s.bind(1, dayText(studyDay)); });
}

qint64 ReviewStore::reviewCount() {
    return countOf(m_statements->reviewCount);
}

} // namespace kovima
