// Windows-1252 text files: decoding, encoding, line splitting, reading and atomic writing.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace kovima {

// Decodes Windows-1252 bytes; the five unassigned bytes map to the C1 control characters.
QString fromCp1252(const char* data, qsizetype size);
inline QString fromCp1252(QByteArrayView bytes) { return fromCp1252(bytes.data(), bytes.size()); }
// Decodes into room the caller has made: `out` receives exactly bytes.size() characters.
void decodeCp1252Into(QByteArrayView bytes, QChar* out);

// Encodes to Windows-1252. Returns nullopt when a character has no Windows-1252 byte;
// `bad` then receives the first such character.
std::optional<QByteArray> toCp1252(const QString& text, QChar* bad = nullptr);

// Walks the lines of an in-memory file. A line ends at LF; a CR right before the LF is dropped.
// An empty buffer yields one empty line; a final LF does not start another line.
class LineSplitter {
public:
    explicit LineSplitter(const QByteArray& bytes) : m_bytes(bytes) {}
    bool atEnd() const { return m_pos > m_bytes.size() || (m_pos == m_bytes.size() && m_started); }
    // The next line, decoded. Call only while !atEnd().
    QString next() { return fromCp1252(nextBytes()); }
    // The next line as bytes (without its CR LF), valid while the buffer lives.
    QByteArrayView nextBytes();

private:
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    bool m_started = false;
};

// Reads a whole file; throws IoError (with the system's text) when it cannot be opened or read.
QByteArray readFileBytes(const QString& path);

// Reads a Windows-1252 text file into lines (CR LF or LF); throws IoError on failure.
QStringList readCp1252Lines(const QString& path);

// Decodes a text file that may start with a UTF-8 or UTF-16 byte-order mark; Windows-1252 otherwise.
QStringList decodeTextWithBom(const QByteArray& bytes);

// Writes lines as Windows-1252, each ended by CR LF, through a temporary file renamed over the
// target, so a failure never leaves a half-written file. Throws IoError on failure, and
// EncodingError when a character cannot be written in Windows-1252.
void writeCp1252Lines(const QString& path, const QStringList& lines);

// Copies a file byte for byte through a temporary file renamed over the target, so a failed
// copy (a full disk, an unreadable source) never leaves a half-written or lost target.
// Throws IoError with the system's text on failure.
void copyFileAtomically(const QString& source, const QString& target);

} // namespace kovima
