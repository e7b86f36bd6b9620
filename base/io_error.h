// Unexpected input/output errors: thrown where they happen, shown once by the handler guard.
#pragma once

#include <QChar>
#include <QString>
#include <stdexcept>
#include <utility>

namespace kovima {

// A file could not be opened, read, written or copied. message() is what the learner sees.
class IoError : public std::runtime_error {
  public:
    IoError(QString message, QString path)
        : std::runtime_error(message.toStdString()), m_message(std::move(message)),
          m_path(std::move(path)) {}
    const QString& message() const { return m_message; }
    const QString& path() const { return m_path; }

  private:
    QString m_message;
    QString m_path;
};

// A text holds a character that the file's encoding cannot store.
class EncodingError : public std::runtime_error {
  public:
    explicit EncodingError(char32_t c)
        : std::runtime_error("character not in the file's encoding"), m_char(c) {}
    char32_t character() const { return m_char; }

  private:
    char32_t m_char;
};

// Throws IoError with the system's text for `err` (strerror), or `fallback` when err is 0.
[[noreturn]] void throwIoError(const QString& path, int err, const QString& fallback = {});

// Shows an unexpected I/O error in a plain message box (through the seam); the program stays open.
void reportIoError(const IoError& error);

// Wraps an event handler: an IoError abandons the handler and is reported, nothing else happens.
template <class F> auto guarded(F f) {
    return [f = std::move(f)](auto&&...) mutable {
        try {
            f();
        } catch (const IoError& e) {
            reportIoError(e);
        }
    };
}

// Runs f now under the same guard (for work started outside a connected handler).
template <class F> void runGuarded(F&& f) {
    try {
        f();
    } catch (const IoError& e) {
        reportIoError(e);
    }
}

} // namespace kovima
