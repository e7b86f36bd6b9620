// Windows-1252 text files: decoding, encoding, line splitting; reading files of bounded size that
// never blocks, and atomic writing that never writes through anything but a regular file.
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

// The most each kind of file is read; a larger file gets the failure its reader gives.
// Topics: 1000 records (the tables' rows), each with a question and an answer of a printed page
// (4 KiB each), come to 8 MiB; real topics are a few hundred KiB at most.
constexpr qint64 MaxTopicFileBytes = 8LL << 20;
// The settings file: 19 lines, all short names but line 9, a picture file name (a path is at
// most 4 KiB); whatever lies beyond this is never read.
constexpr qint64 MaxSettingsFileBytes = 64LL << 10;
// A media text is read beside a question in a 454 x 272 box: a few pages. 256 KiB is some 40,000
// words, and the text box lays that out in about half a second.
constexpr qint64 MaxMediaTextBytes = 256LL << 10;
// Pictures: the largest picture decoded has 100 megapixels, a few tens of MiB as a JPEG; 256 MiB
// also holds an uncompressed 24-bit BMP of 85 megapixels.
constexpr qint64 MaxPictureFileBytes = 256LL << 20;
// A flashcard export: a large deck is cut into several topics, and exports carry markup and
// extra fields besides the pairs; 32 MiB holds 100,000 cards of some 300 bytes each.
constexpr qint64 MaxImportFileBytes = 32LL << 20;

// Why a file could not be read.
enum class ReadFailure {
    None,
    Missing,    // no entry of that name
    NotRegular, // a folder, named pipe, device, socket, a link to nothing or a loop of links
    TooLarge,   // more bytes than the bound for its kind, also when it grew while being read
    System      // any other error of the system (permission, I/O)
};

struct FileRead {
    QByteArray bytes; // the file; after TooLarge with KeepStart, its first maxBytes bytes
    ReadFailure failure = ReadFailure::None;
    QString reason; // the failure in words, for the error box
    bool ok() const { return failure == ReadFailure::None; }
};

// What a file larger than the bound yields besides the failure.
enum class WhenTooLarge { Refuse, KeepStart };

// Reads a file of at most maxBytes without ever blocking: it is opened non-blocking and accepted
// only when the open descriptor is a regular file, and never more than maxBytes + 1 bytes are
// read, whatever the file claims or however it grows meanwhile.
FileRead readFile(const QString& path, qint64 maxBytes,
                  WhenTooLarge tooLarge = WhenTooLarge::Refuse);

// Throws the IoError a failed read shows in the error box: the reason, then the path.
[[noreturn]] void throwReadFailure(const QString& path, const FileRead& read);

// Reads a whole file of at most maxBytes; throws IoError with a clear text for every failure.
QByteArray readFileBytes(const QString& path, qint64 maxBytes);

// Reads a Windows-1252 topic file into lines (CR LF or LF); throws IoError on failure.
QStringList readCp1252Lines(const QString& path, qint64 maxBytes = MaxTopicFileBytes);

// Decodes a text file that may start with a UTF-8 or UTF-16 byte-order mark; Windows-1252 otherwise.
QStringList decodeTextWithBom(const QByteArray& bytes);

// Writes lines as Windows-1252, each ended by CR LF, through a temporary file renamed over the
// target, so a failure never leaves a half-written file. Throws IoError on failure, and
// EncodingError when a character cannot be written in Windows-1252.
// A target that is not a regular file (a named pipe, a device, a folder, a link to nothing) is
// refused and left as it is; a link to a regular file is followed and the link kept.
void writeCp1252Lines(const QString& path, const QStringList& lines);

// Copies a file of at most maxBytes byte for byte through a temporary file renamed over the
// target, so a failed copy (a full disk, an unreadable or oversized source) never leaves a
// half-written or lost target. The source is read as readFile reads, the target is replaced as
// writeCp1252Lines replaces it. Throws IoError with a clear text on failure.
void copyFileAtomically(const QString& source, const QString& target, qint64 maxBytes);

// A regular file open for appending (and reading), created when missing. Opening never blocks and
// never goes through a named pipe, a device, a folder or a link to nothing: each is refused, left
// as it is, with an IoError of a clear text. Every failure throws IoError.
class AppendingFile {
  public:
    explicit AppendingFile(const QString& path);
    ~AppendingFile();
    AppendingFile(const AppendingFile&) = delete;
    AppendingFile& operator=(const AppendingFile&) = delete;

    // The open descriptor, for locking and reading back.
    int descriptor() const { return m_fd; }
    // Writes all of the bytes at the end; a write that makes no progress counts as a full disk.
    void append(QByteArrayView bytes);
    // Closes the file, reporting what the close reports.
    void close();

  private:
    QString m_path;
    int m_fd = -1;
};

} // namespace kovima
