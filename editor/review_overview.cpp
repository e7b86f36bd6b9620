// Reading setup/reviews.db for the Review view: cards, forecast, recall and measured retention.
#include "editor/review_overview.h"

#include "app/paths.h"
#include "session/review_store.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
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

void sortNames(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

QString cannotRead(const QString& reason) {
    return QStringLiteral("%1 cannot be read: %2.").arg(kovima::ReviewStoreFileName, reason);
}

} // namespace

std::optional<double> ReviewOverview::measuredRetention() const {
    if (dueReviews == 0)
        return std::nullopt;
    return double(rememberedDueReviews) / double(dueReviews);
}

ReviewReader::Opening ReviewReader::open(const QString& workingFolder) {
    const QDir here(workingFolder);
    const QString path = kovima::paths::actual(here.absoluteFilePath(kovima::ReviewStoreFileName));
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
        Statement retention =
            m_db.prepare("SELECT value FROM settings WHERE name = 'desired_retention'");
        if (retention.step()) {
            const double value = retention.real(0);
            if (value >= kovima::MinimumRetention && value <= kovima::MaximumRetention)
                out.desiredRetention = value;
        }
        retention = Statement();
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
    while (cards.step()) {
        ReviewCardRow row;
        row.swopped = cards.integer(2) != 0;
        row.question = cards.text(row.swopped ? 1 : 0);
        row.answer = cards.text(row.swopped ? 0 : 1);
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
        row.recall = kovima::retrievabilityOn(state, out.today);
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

void ReviewReader::readRetention(const ReviewScope& scope, ReviewOverview& out) {
    // Each review beside the due day its card's previous review gave (in the order of the
    // reviews_once index, so SQLite need not sort a million rows). A review belongs to its study
    // day: before 04:00 on the clock as written, the day before; so a review written on day D is
    // on or after the due day when D >= due, or D > due before 04:00.
    const QByteArray sql =
        QByteArrayLiteral(
            "SELECT count(*), total(rating > 1) FROM ("
            "  SELECT r.rating, r.reviewed_at,"
            "    lag(r.due) OVER (PARTITION BY r.card ORDER BY r.reviewed_at, r.rating) AS before"
            "  FROM reviews r") +
        (scope.subject.isEmpty()
             ? QByteArray()
             : QByteArrayLiteral(" JOIN cards c ON c.id = r.card WHERE ") + scopeCondition(scope)) +
        QByteArrayLiteral(
            ") WHERE before IS NOT NULL AND CASE WHEN substr(reviewed_at, 12, 2) < '04' "
            "THEN substr(reviewed_at, 1, 10) > before ELSE substr(reviewed_at, 1, 10) >= before "
            "END");
    Statement retention = m_db.prepare(sql.constData());
    bindScope(retention, scope);
    if (retention.step()) {
        out.dueReviews = retention.integer(0);
        out.rememberedDueReviews = qint64(retention.real(1));
    }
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
