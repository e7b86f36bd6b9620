// A thin owner of SQLite 3 connections and prepared statements: values are always bound, never
// pasted into SQL, and every failure becomes a sqlite::Error with SQLite's own code and text.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace kovima::sqlite {

class Error : public std::runtime_error {
  public:
    Error(int code, const QString& message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message) {}
    // SQLite's primary result code (SQLITE_FULL, SQLITE_NOTADB ...).
    int code() const { return m_code & 0xff; }
    int extendedCode() const { return m_code; }
    const QString& message() const { return m_message; }

  private:
    int m_code;
    QString m_message;
};

class Statement {
  public:
    Statement() = default;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Parameters count from 1, as in SQL's ?1.
    Statement& bind(int index, const QString& text);
    Statement& bind(int index, double value);
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, int value) { return bind(index, qint64(value)); }
    Statement& bindNull(int index);
    Statement& bindBlob(int index, QByteArrayView bytes);

    // Runs to the next row: true when there is one to read, false when done.
    bool step();
    // Runs a statement that returns no rows (or ignores them).
    void run();
    // Ready to run again, parameters cleared.
    void reset();

    QString text(int column) const;
    // The column's UTF-8 text as SQLite holds it, without a copy: valid until the next step or
    // reset. For the ASCII dates and times read by the million.
    QByteArrayView utf8(int column) const;
    double real(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;
    // The column's bytes as they are stored (a BLOB, or a text's UTF-8), copied.
    QByteArray blob(int column) const;

  private:
    friend class Database;
    Statement(sqlite3_stmt* statement, sqlite3* db) : m_statement(statement), m_db(db) {}
    [[noreturn]] void fail(int code) const;

    sqlite3_stmt* m_statement = nullptr;
    sqlite3* m_db = nullptr;
};

class Database {
  public:
    // Immutable: read-only, trusting that nobody writes the file meanwhile (no locks, no journal),
    // for a file in a folder that cannot be written, where SQLite cannot make its lock files.
    enum class Mode { ReadWriteCreate, ReadWrite, ReadOnly, Immutable };

    // Opens (or creates) the database at `path`; throws Error.
    static Database open(const QString& path, Mode mode = Mode::ReadWriteCreate);

    Database() = default;
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    bool isOpen() const { return m_db != nullptr; }
    // For fixed SQL only (schema, pragmas): it takes no parameters.
    void execute(const char* sql);
    Statement prepare(const char* sql);
    qint64 lastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    // How long a statement waits for another connection's lock before failing with SQLITE_BUSY.
    void setBusyTimeout(int milliseconds);
    void close();

  private:
    explicit Database(sqlite3* db) : m_db(db) {}
    [[noreturn]] void fail(int code) const;

    sqlite3* m_db = nullptr;
};

// BEGIN IMMEDIATE at construction (the write lock taken at once, so two writers wait for each
// other instead of failing half-way); ROLLBACK at destruction unless commit() ran.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    Database& m_db;
    bool m_done = false;
};

} // namespace kovima::sqlite
