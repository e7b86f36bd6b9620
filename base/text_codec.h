// Text files in Windows-1252 or UTF-8: telling which, decoding, encoding, line splitting; reading
// files of bounded size that never blocks, and atomic writing that never writes through anything
// but a regular file.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace kovima {

// How a text file's bytes stand for its characters.
enum class TextEncoding : std::uint8_t {
    Windows1252, // one byte a character: every file of the older program
    Utf8,        // UTF-8 without a byte-order mark, as Linux editors save
    Utf8WithBom, // UTF-8 after the byte-order mark EF BB BF
};

// UTF-8 when the bytes start with the UTF-8 byte-order mark, or when they are valid UTF-8 and
// hold at least one multi-byte sequence; Windows-1252 otherwise. A Windows-1252 text with
// accented letters is practically never valid UTF-8, so such files read as they always have.
TextEncoding detectEncoding(QByteArrayView bytes);
inline bool isUtf8(TextEncoding e) {
    return e != TextEncoding::Windows1252;
}
// The bytes after a UTF-8 byte-order mark, or all of them when there is none.
QByteArrayView skipUtf8Bom(QByteArrayView bytes);
// "Windows-1252" or "UTF-8", as people read it in a status line.
QString encodingName(TextEncoding encoding);

// Whether `encoding` can hold the character `c` (a lone surrogate half fits nowhere).
bool canEncode(char32_t c, TextEncoding encoding);
// The first character of `text` that `encoding` cannot hold, or nullopt when all of it fits.
std::optional<char32_t> firstUnencodable(QStringView text, TextEncoding encoding);
// Characters of a line as a person counts them: a surrogate pair (an emoji, a CJK Extension B
// ideograph, a musical symbol) is one character, so no count or cut ever splits one. A
// Windows-1252 text has no pairs, so there these are the plain QString counts.
qsizetype characterCount(QStringView text);
// The first n characters of `text`, or all of it when it has fewer.
QStringView firstCharacters(QStringView text, qsizetype n);
// What follows the first n characters; empty when `text` has no more.
QStringView afterCharacters(QStringView text, qsizetype n);
// The last n characters of `text`, or all of it when it has fewer.
QStringView lastCharacters(QStringView text, qsizetype n);

// The encoding a file is saved in: UTF-8 stays UTF-8; Windows-1252 stays while every line
// fits it, else the file becomes UTF-8 with a byte-order mark. Either way the file reads back
// as written: what detectEncoding would misread gets the mark.
TextEncoding encodingForSave(TextEncoding readIn, const QStringList& lines);

// Decodes bytes (a whole file after its byte-order mark, or one line of it) in `encoding`.
// Bytes that are not UTF-8 become U+FFFD; a U+FEFF at the start is text, not a mark.
QString decodeText(QByteArrayView bytes, TextEncoding encoding);

// A file's lines and the encoding they were read in.
struct TextLines {
    QStringList lines;
    TextEncoding encoding = TextEncoding::Windows1252;
};

// Decodes Windows-1252 bytes; the five unassigned bytes map to the C1 control characters.
QString fromCp1252(const char* data, qsizetype size);
inline QString fromCp1252(QByteArrayView bytes) {
    return fromCp1252(bytes.data(), bytes.size());
}
// Decodes into room the caller has made: `out` receives exactly bytes.size() characters.
void decodeCp1252Into(QByteArrayView bytes, QChar* out);

// Encodes to Windows-1252. Returns nullopt when a character has no Windows-1252 byte;
// `bad` then receives the first such character.
std::optional<QByteArray> toCp1252(const QString& text, QChar* bad = nullptr);

// The bytes of a whole file: the byte-order mark if the encoding has one, then every line ended
// by CR LF. nullopt when a character does not fit; `bad` then receives the first such one.
std::optional<QByteArray> encodeLines(const QStringList& lines, TextEncoding encoding,
                                      char32_t* bad = nullptr);

// Where the next LF stands from `from` on, or -1.
inline qsizetype indexOfLf(QByteArrayView text, qsizetype from) {
    return text.indexOf('\n', from);
}
inline qsizetype indexOfLf(QStringView text, qsizetype from) {
    return text.indexOf(u'\n', from);
}

// Walks the lines of an in-memory file, as bytes (QByteArrayView) or as decoded text
// (QStringView). A line ends at LF; a CR right before the LF is dropped. An empty buffer yields
// one empty line; a final LF does not start another line.
template <class View> class LineWalker {
  public:
    explicit LineWalker(View text) : m_text(text) {}
    bool atEnd() const { return m_pos > m_text.size() || (m_pos == m_text.size() && m_started); }
    // The next line without its line end, valid while the buffer lives. Call only while !atEnd().
    View nextLine() {
        m_started = true;
        const qsizetype size = m_text.size();
        if (m_pos >= size) {
            m_pos = size + 1;
            return m_text.sliced(size);
        }
        const qsizetype lf = indexOfLf(m_text, m_pos);
        const qsizetype end = lf < 0 ? size : lf;
        qsizetype lineEnd = end;
        if (lineEnd > m_pos && m_text[lineEnd - 1] == '\r')
            --lineEnd;
        const View line = m_text.sliced(m_pos, lineEnd - m_pos);
        m_pos = end + 1; // past the LF, or past the end when there was none
        return line;
    }

  private:
    View m_text;
    qsizetype m_pos = 0;
    bool m_started = false;
};

// The lines of Windows-1252 bytes.
class LineSplitter : public LineWalker<QByteArrayView> {
  public:
    using LineWalker::LineWalker;
    // The next line, decoded. Call only while !atEnd().
    QString next() { return fromCp1252(nextLine()); }
    // The next line as bytes (without its CR LF), valid while the buffer lives.
    QByteArrayView nextBytes() { return nextLine(); }
};

// The most each kind of file is read; a larger file gets the failure its reader gives.
// Topics: MaxQuestions records (content/topic_limit.h), each with a question and an answer of a
// printed page (4 KiB each), come to 8 MiB; real topics are a few hundred KiB at most.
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

// Opens a file for a reader that needs the descriptor itself (a zip library), as readFile opens
// it: without blocking, and only when it is a regular file. The caller owns and closes it. -1,
// with `why` set to the reason ("it is a named pipe"), when it cannot be opened or is no file.
int openRegularFile(const QString& path, QString& why);

// Reads a whole file of at most maxBytes; throws IoError with a clear text for every failure.
QByteArray readFileBytes(const QString& path, qint64 maxBytes);

// The lines of a whole file (CR LF or LF) in the encoding detectEncoding finds. An empty file
// holds no lines.
TextLines decodeLines(QByteArrayView bytes);
// Reads a topic-sized text file into lines that way; throws IoError on failure.
TextLines readTextLines(const QString& path, qint64 maxBytes = MaxTopicFileBytes);

// Decodes a text shown as it is (a media text): a UTF-16 byte-order mark is honoured too;
// otherwise as decodeLines, except that an empty file gives one empty line.
QStringList decodeTextFile(const QByteArray& bytes);

// Writes bytes through a temporary file renamed over the target, so a failure never leaves a
// half-written file. Throws IoError on failure. A target that is not a regular file (a named
// pipe, a device, a folder, a link to nothing) is refused and left as it is; a link to a regular
// file is followed and the link kept.
void writeFileAtomically(const QString& path, const QByteArray& bytes);
// Writes lines in `encoding` (encodeLines) the same way. Throws IoError on failure, and
// EncodingError when a character does not fit the encoding.
void writeTextLines(const QString& path, const QStringList& lines, TextEncoding encoding);
inline void writeCp1252Lines(const QString& path, const QStringList& lines) {
    writeTextLines(path, lines, TextEncoding::Windows1252);
}

// Copies a file of at most maxBytes byte for byte through a temporary file renamed over the
// target, so a failed copy (a full disk, an unreadable or oversized source) never leaves a
// half-written or lost target. The source is read as readFile reads, the target is replaced as
// writeFileAtomically replaces it. Throws IoError with a clear text on failure.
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
