// Reading setup/reviews.db for the Review view: cards, forecast, recall and measured retention.
#include "editor/review_overview.h"

#include "base/kovima_folder.h"
#include "base/paths.h"
#include "presentation/sound_marks.h"
#include "session/review_store.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace quillo {

using kovima::sqlite::Database;
using kovima::sqlite::Statement;

namespace {

// The three choices of cards, as the end of a WHERE clause on the cards table `c`.
const char* scopeCondition(const ReviewScope& scope) {
    if (scope.subject.isEmpty())
        return "1";
    return scope.topic.isEmpty() ? "c.subject = ?1" : "c.subject = ?1 AND c.topic = ?2";
}

void bindScope(Statement& statement, const ReviewScope& scope) {
    if (!scope.subject.isEmpty())
        statement.bind(1, scope.subject);
    if (!scope.subject.isEmpty() && !scope.topic.isEmpty())
        statement.bind(2, scope.topic);
}

// A card's text as Kovima shows it: without its sound marks, and a speaker in front when it had
// one, so that a card of sounds alone is not an empty row.
QString shownCardText(const QString& text) {
    if (kovima::soundMarksIn(text).isEmpty())
        return text;
    const QString speaker = QString::fromUtf8("\U0001F50A");
    const QString rest = kovima::withoutSoundMarks(text);
    return rest.isEmpty() ? speaker : speaker + u' ' + rest;
}

void sortNames(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

QString cannotRead(const QString& reason) {
    return QStringLiteral("%1 cannot be read: %2.")
        .arg(kovima::KovimaFolder::relative(kovima::KovimaFolder::ReviewsFile), reason);
}

} // namespace

std::optional<double> ReviewOverview::measuredRetention() const {
    if (dueReviews == 0)
        return std::nullopt;
    return double(rememberedDueReviews) / double(dueReviews);
}

ReviewReader::Opening ReviewReader::open(const QString& workingFolder) {
    const QDir here(workingFolder);
    const QString path = kovima::paths::actual(
        here.absoluteFilePath(kovima::KovimaFolder::relative(kovima::KovimaFolder::ReviewsFile)));
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink())
        return {nullptr, true, {}};
    // A pipe or device where the file should be is never opened: reading it could block.
    if (!file.isFile())
        return {nullptr, false, cannotRead(QStringLiteral("it is not a regular file"))};
    if (file.size() == 0)
        return {nullptr, true, {}}; // made and never written: no review yet
    try {
        // Opened for writing but never written: a connection that may write is the one that
        // takes the journal files (reviews.db-wal, -shm) away again when it closes, when it is the
        // last. It creates no file where there is none.
        Database db = Database::open(path, Database::Mode::ReadWrite);
        db.execute("PRAGMA query_only = ON");
        // Every review is read once, straight from the mapped file rather than copied page by page.
        db.execute("PRAGMA mmap_size=1073741824");
        // Kovima may be recording a mark at this moment.
        db.setBusyTimeout(5000);
        Statement check =
            db.prepare("SELECT (SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND "
                       "name IN ('settings', 'cards', 'reviews')), "
                       "(SELECT value FROM settings WHERE name = 'schema_version')");
        // A file without our tables fails here already, at the missing settings table.
        check.step();
        const bool ours = check.integer(0) == 3;
        const qint64 version = check.integer(1);
        check = Statement();
        if (!ours)
            return {nullptr, false, cannotRead(QStringLiteral("it is not a review database"))};
        if (version > kovima::ReviewStoreVersion)
            return {nullptr, false, cannotRead(QStringLiteral("it was written by a later Kovima"))};
        return {std::unique_ptr<ReviewReader>(new ReviewReader(std::move(db))), false, {}};
    } catch (const kovima::sqlite::Error& e) {
        const bool damaged =
            e.code() == SQLITE_NOTADB || e.code() == SQLITE_CORRUPT || e.code() == SQLITE_ERROR;
        return {nullptr, false,
                cannotRead(damaged
                               ? QStringLiteral("it is not a review database (%1)").arg(e.message())
                               : e.message())};
    }
}

QStringList ReviewReader::names(const char* sql, const QString& subject) {
    Statement statement = m_db.prepare(sql);
    if (!subject.isEmpty())
        statement.bind(1, subject);
    QStringList out;
    while (statement.step())
        out << statement.text(0);
    sortNames(out);
    return out;
}

QStringList ReviewReader::subjects() {
    return names("SELECT DISTINCT subject FROM cards", QString());
}

QStringList ReviewReader::topics(const QString& subject) {
    return names("SELECT DISTINCT topic FROM cards WHERE subject = ?1", subject);
}

ReviewOverview ReviewReader::overview(const ReviewScope& scope, const QDate& today) {
    ReviewOverview out;
    out.today = today;
    // One snapshot: a mark Kovima records meanwhile is either in every figure or in none.
    m_db.execute("BEGIN");
    try {
        out.desiredRetention = desiredRetention();
        readCards(scope, out);
        readRetention(scope, out);
    } catch (...) {
        m_db.execute("ROLLBACK");
        throw;
    }
    m_db.execute("COMMIT");
    return out;
}

void ReviewReader::readCards(const ReviewScope& scope, ReviewOverview& out) {
    const QByteArray sql =
        QByteArrayLiteral("SELECT question, answer, direction, subject, topic, stability, "
                          "difficulty, due, reps, lapses, last_review FROM cards c WHERE ") +
        scopeCondition(scope);
    Statement cards = m_db.prepare(sql.constData());
    bindScope(cards, scope);
    double recallSum = 0;
    // The forgetting curve of the learner's own parameters when they have been trained.
    const fsrs::Weights weights = parameters();
    while (cards.step()) {
        ReviewCardRow row;
        row.swopped = cards.integer(2) != 0;
        row.question = shownCardText(cards.text(row.swopped ? 1 : 0));
        row.answer = shownCardText(cards.text(row.swopped ? 0 : 1));
        row.subject = cards.text(3);
        row.topic = cards.text(4);
        row.stability = cards.real(5);
        row.difficulty = cards.real(6);
        row.due = kovima::storedDay(cards.text(7));
        row.reps = int(cards.integer(8));
        row.lapses = int(cards.integer(9));
        row.lastReview = cards.text(10);

        kovima::CardState state;
        state.isNew = false;
        state.stability = row.stability;
        state.lastReview = kovima::storedStudyDay(row.lastReview);
        row.recall = kovima::retrievabilityOn(state, out.today, weights);
        recallSum += row.recall;

        const qint64 ahead = out.today.daysTo(row.due);
        if (ahead <= 0)
            ++out.dueToday;
        else if (ahead < ForecastDays)
            ++out.forecast[size_t(ahead)];
        out.rows.push_back(std::move(row));
    }
    out.forecast[0] = out.dueToday;
    out.cards = int(out.rows.size());
    out.averageRecall = out.cards > 0 ? recallSum / out.cards : 0;
}

namespace {

// The first `count` digits of a stored time or day as one number that orders as the text does,
// padded with zeros: digitsOf("2024-05-06T14:03:27.125+02:00", 17) is 20240506140327125,
// digitsOf("2024-05-06", 8) 20240506. The offset is left out, as in the text's order.
qint64 digitsOf(QByteArrayView text, int count) {
    qint64 value = 0;
    int taken = 0;
    for (const char c : text) {
        if (taken == count || c == '+' || c == 'Z' || (c == '-' && taken >= 14))
            break;
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            ++taken;
        }
    }
    for (; taken < count; ++taken)
        value *= 10;
    return value;
}

constexpr int TimeDigits = 17; // YYYYMMDDhhmmssmmm
constexpr int DayDigits = 8;   // YYYYMMDD

// What the retention count keeps of a card between its reviews: numbers, not texts, since a
// million reviews pass through here.
struct LastReview {
    qint64 at = 0;  // the time of its latest review as TimeDigits, 0 before the first
    qint64 due = 0; // the due day that review gave it as DayDigits
    qint64 dueReviews = 0;
    qint64 remembered = 0;
    bool inOrder = true; // its reviews came in time order
};

// Whether a review at `at` was made on or after `due`: before 04:00 on the clock as written it
// belongs to the study day before, so it must then be written after the due day.
bool madeWhenDue(qint64 at, qint64 due) {
    const qint64 day = at / 1'000'000'000;
    const bool beforeDayStart = at / 10'000'000 % 100 < kovima::StudyDayStartHour;
    return beforeDayStart ? day > due : day >= due;
}

void count(LastReview& card, qint64 at, int rating, qint64 due) {
    if (card.at != 0 && madeWhenDue(at, card.due)) {
        ++card.dueReviews;
        if (rating > 1)
            ++card.remembered;
    }
    card.at = at;
    card.due = due;
}

} // namespace

void ReviewReader::readRetention(const ReviewScope& scope, ReviewOverview& out) {
    // One pass over the reviews as they were written, usually oldest first: each beside the due
    // day its card's previous review gave it. (SQLite's window functions take seconds for a
    // million reviews; this takes a fraction of one.) A card whose reviews were not written in
    // time order, an imported history, is counted again from its reviews in time order.
    const QByteArray sql =
        QByteArrayLiteral("SELECT card, reviewed_at, rating, due FROM reviews") +
        (scope.subject.isEmpty()
             ? QByteArray()
             : QByteArrayLiteral(" WHERE card IN (SELECT id FROM cards c WHERE ") +
                   scopeCondition(scope) + ')');
    // Card ids are the cards table's row ids, 1 and up: a table by id, not a hash of them.
    Statement highest = m_db.prepare("SELECT max(id) FROM cards");
    const qint64 lastId = highest.step() ? highest.integer(0) : 0;
    highest = Statement();
    std::vector<LastReview> cards(size_t(std::max<qint64>(lastId, 0)) + 1);
    Statement reviews = m_db.prepare(sql.constData());
    bindScope(reviews, scope);
    while (reviews.step()) {
        const qint64 id = reviews.integer(0);
        if (id < 1 || id > lastId)
            continue; // no such card: nothing to count it for
        LastReview& card = cards[size_t(id)];
        if (!card.inOrder)
            continue;
        const qint64 at = digitsOf(reviews.utf8(1), TimeDigits);
        if (at < card.at) {
            card.inOrder = false;
            continue;
        }
        count(card, at, int(reviews.integer(2)), digitsOf(reviews.utf8(3), DayDigits));
    }
    Statement history = m_db.prepare("SELECT reviewed_at, rating, due FROM reviews WHERE card = ?1 "
                                     "ORDER BY reviewed_at, rating");
    for (size_t id = 1; id < cards.size(); ++id) {
        LastReview& card = cards[id];
        if (!card.inOrder) {
            card = LastReview();
            history.bind(1, qint64(id));
            while (history.step())
                count(card, digitsOf(history.utf8(0), TimeDigits), int(history.integer(1)),
                      digitsOf(history.utf8(2), DayDigits));
            history.reset();
        }
        out.dueReviews += card.dueReviews;
        out.rememberedDueReviews += card.remembered;
    }
}

double ReviewReader::desiredRetention() {
    Statement retention =
        m_db.prepare("SELECT value FROM settings WHERE name = 'desired_retention'");
    if (retention.step()) {
        const double value = retention.real(0);
        if (value >= kovima::MinimumRetention && value <= kovima::MaximumRetention)
            return value;
    }
    return kovima::DefaultRetention;
}

kovima::fsrs::Weights ReviewReader::parameters(QString* problem) {
    Statement value = m_db.prepare("SELECT value FROM settings WHERE name = 'parameters'");
    if (value.step()) {
        if (const auto w = kovima::fsrs::weightsFromText(value.text(0), problem))
            return *w;
    }
    return kovima::fsrs::defaultWeights();
}

std::vector<ReviewReader::Memory> ReviewReader::memories(const QDate& today, int* unusable) {
    Statement cards = m_db.prepare("SELECT stability, difficulty, last_review FROM cards");
    std::vector<Memory> out;
    int left = 0;
    while (cards.step()) {
        const double stability = cards.real(0);
        const double difficulty = cards.real(1);
        const QDate last = kovima::storedStudyDay(cards.text(2));
        if (!std::isfinite(stability) || stability <= 0 || !std::isfinite(difficulty) ||
            !last.isValid()) {
            ++left;
            continue;
        }
        const qint64 elapsed = std::max<qint64>(0, last.daysTo(today));
        out.push_back(
            {std::clamp(stability, kovima::fsrs::MinimumStability, kovima::fsrs::MaximumStability),
             std::clamp(difficulty, kovima::fsrs::MinimumDifficulty,
                        kovima::fsrs::MaximumDifficulty),
             int(std::min<qint64>(elapsed, kovima::fsrs::MaximumGapDays))});
    }
    if (unusable)
        *unusable = left;
    return out;
}

std::optional<double> parseRetention(const QString& text) {
    QString number = text.trimmed();
    const bool percent = number.endsWith(QLatin1Char('%'));
    if (percent)
        number = number.chopped(1).trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double value = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    if (percent)
        value /= 100;
    // A little slack for a value typed with more digits than it needs ("0.9700000001").
    constexpr double Slack = 1e-9;
    if (value < kovima::MinimumRetention - Slack || value > kovima::MaximumRetention + Slack)
        return std::nullopt;
    return std::clamp(value, kovima::MinimumRetention, kovima::MaximumRetention);
}

} // namespace quillo
