// SQLite 3 connections and statements owned by C++ objects.
#include "base/sqlite.h"

#include <QUrl>

#include <sqlite3.h>
#include <utility>

namespace kovima::sqlite {

namespace {

// The message lives in the connection and its next call may replace it, so this is read before
// anything else runs there. Without a connection only the code's general text is left.
QString describe(sqlite3* db, int code) {
    const char* text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return QString::fromUtf8(text != nullptr ? text : sqlite3_errstr(code));
}

} // namespace

// The source is left without a statement, so its destructor finalises nothing.
Statement::Statement(Statement&& other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)), m_db(other.m_db) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_db = other.m_db;
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(m_statement);
}

// The connection's extended code is preferred; `code` stands in when the connection records no
// error.
void Statement::fail(int code) const {
    throw Error(sqlite3_extended_errcode(m_db) != SQLITE_OK ? sqlite3_extended_errcode(m_db) : code,
                describe(m_db, code));
}

Statement& Statement::bind(int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const int rc =
        sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
    return *this;
}

Statement& Statement::bind(int index, double value) {
    const int rc = sqlite3_bind_double(m_statement, index, value);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
    return *this;
}

Statement& Statement::bind(int index, qint64 value) {
    const int rc = sqlite3_bind_int64(m_statement, index, value);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
    return *this;
}

Statement& Statement::bindNull(int index) {
    const int rc = sqlite3_bind_null(m_statement, index);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
    return *this;
}

Statement& Statement::bindBlob(int index, QByteArrayView bytes) {
    const int rc = sqlite3_bind_blob64(m_statement, index, bytes.data(),
                                       static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // The statement is left ready for another run even when this one failed.
    sqlite3_reset(m_statement);
    // sqlite3_reset reports the failed step's error again, so the message read here still belongs
    // to that step.
    throw Error(rc, describe(m_db, rc));
}

// Steps past any rows, then clears the parameters, so they must be bound again before the next
// run.
void Statement::run() {
    while (step()) {
    }
    reset();
}

void Statement::reset() {
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

// Columns count from 0. The text is fetched before its length because fetching may convert the
// value, and the length must be that of the result. NULL gives an empty string.
QString Statement::text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
}

QByteArrayView Statement::utf8(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return {bytes, sqlite3_column_bytes(m_statement, column)};
}

// NULL reads as 0, here and in integer(); isNull() tells them apart.
double Statement::real(int column) const {
    return sqlite3_column_double(m_statement, column);
}

qint64 Statement::integer(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

// Ask this before reading the column in another type: after a conversion SQLite leaves the
// reported type undefined.
bool Statement::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QByteArray Statement::blob(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    return {bytes, sqlite3_column_bytes(m_statement, column)};
}

Database Database::open(const QString& path, Mode mode) {
    // NOMUTEX leaves out the connection's own lock, so two threads must not use it or its
    // statements at the same time.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadWriteCreate:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::Immutable:
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        break;
    }
    // A URI names the file percent-encoded, so that no character of the path reads as a parameter.
    const QByteArray name =
        mode == Mode::Immutable
            ? QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded) + "?immutable=1"
            : path.toUtf8();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle holding the details, so the error is built
        // before that handle is closed.
        const Error error(db != nullptr ? sqlite3_extended_errcode(db) : rc, describe(db, rc));
        sqlite3_close(db);
        throw error;
    }
    // From here calls return extended codes, such as 517 (SQLITE_BUSY_SNAPSHOT), which
    // Error::code() masks to 5 (SQLITE_BUSY).
    sqlite3_extended_result_codes(db, 1);
    return Database(db);
}

Database::Database(Database&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

Database::~Database() {
    close();
}

void Database::close() {
    // Statements are finalised by their owners first; close_v2 waits for any left.
    sqlite3_close_v2(m_db);
    // A second close(), such as the destructor's, then does nothing.
    m_db = nullptr;
}

void Database::fail(int code) const {
    throw Error(sqlite3_extended_errcode(m_db) != SQLITE_OK ? sqlite3_extended_errcode(m_db) : code,
                describe(m_db, code));
}

// Runs each statement in `sql` in turn and stops at the first failure; rows are discarded.
void Database::execute(const char* sql) {
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
}

// Compiles only the first statement in `sql`. The result keeps the SQLite handle, not this object,
// so it survives a move of the Database.
Statement Database::prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    const int rc =
        sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail(rc);
    }
    return Statement(statement, m_db);
}

qint64 Database::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(m_db);
}

int Database::changes() const {
    return sqlite3_changes(m_db);
}

void Database::setBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(m_db, milliseconds);
}

// If BEGIN fails, the constructor throws and no destructor runs, so nothing is rolled back. SQLite
// refuses a BEGIN inside a transaction, so these cannot be nested.
Transaction::Transaction(Database& db) : m_db(db) {
    m_db.execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!m_done) {
        // Nothing to report: the failure that brought us here is already on its way.
        try {
            // SQLite may have rolled back by itself after a serious error, and then this fails; an
            // exception leaving a destructor would end the program.
            m_db.execute("ROLLBACK");
        } catch (const Error&) {
        }
    }
}

void Transaction::commit() {
    m_db.execute("COMMIT");
    // Set only after COMMIT succeeds, so a refused commit is still rolled back by the destructor.
    m_done = true;
}

} // namespace kovima::sqlite
