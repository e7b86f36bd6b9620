// Text files in Windows-1252 or UTF-8: telling which, decoding, encoding, line splitting; reading
// files of bounded size that never blocks, and atomic writing that never writes through anything
// but a regular file.
#include "base/text_codec.h"

#include "base/io_error.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kovima {
namespace {

// 0x80..0x9F of Windows-1252; the unassigned bytes keep their C1 code points.
constexpr std::array<char16_t, 32> HighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Every byte's character, so decoding is one look-up per byte.
constexpr std::array<char16_t, 256> FullTable = [] {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[static_cast<size_t>(b)] =
            (b >= 0x80 && b < 0xA0) ? HighTable[static_cast<size_t>(b - 0x80)] : char16_t(b);
    return table;
}();

const QByteArrayView Utf8Bom("\xEF\xBB\xBF");

// The first byte above ASCII from `i` on (or `size`), eight bytes at a time: most of a topic is
// ASCII, whatever its script.
qsizetype skipAscii(const unsigned char* p, qsizetype i, qsizetype size) {
    while (i + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        if (word & 0x8080808080808080ULL)
            break;
        i += 8;
    }
    while (i < size && p[i] < 0x80)
        ++i;
    return i;
}

// What an entry that is not a regular file is, in words.
QString notRegularReason(const char* what) {
    return QStringLiteral("Not a regular file: this is %1").arg(QLatin1String(what));
}

QString notRegularReason(mode_t mode) {
    if (S_ISDIR(mode))
        return notRegularReason("a folder");
    if (S_ISFIFO(mode))
        return notRegularReason("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return notRegularReason("a device");
    if (S_ISSOCK(mode))
        return notRegularReason("a socket");
    return notRegularReason("a special file");
}

QString tooLargeReason(qint64 maxBytes) {
    return QStringLiteral("File too large: more than %1")
        .arg(QLocale::c().formattedDataSize(maxBytes, 0));
}

struct OpenFailure {
    ReadFailure failure;
    QString reason;
};

// Names the reason an open failed with `err`: a link to nothing and a loop of links are entries
// that are not files, and so is any entry of another kind the system refused to open.
OpenFailure classifyOpenFailure(const QByteArray& native, int err) {
    struct stat st {};
    if (err == ELOOP)
        return {ReadFailure::NotRegular, notRegularReason("a loop of links")};
    if (err == ENOENT) {
        if (::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            return {ReadFailure::NotRegular, notRegularReason("a link to nothing")};
        return {ReadFailure::Missing, QString::fromLocal8Bit(std::strerror(ENOENT))};
    }
    if (::stat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return {ReadFailure::NotRegular, notRegularReason(st.st_mode)};
    return {ReadFailure::System, QString::fromLocal8Bit(std::strerror(err))};
}

int openRetrying(const QByteArray& native, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(native.constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A regular file open for reading. Opening never blocks (a named pipe without a writer, a
// device), and the kind is judged on the open descriptor, so nothing can be swapped in between.
class InputFile {
  public:
    explicit InputFile(const QString& path) {
        const QByteArray native = QFile::encodeName(path);
        m_fd = openRetrying(native, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (m_fd < 0) {
            const OpenFailure f = classifyOpenFailure(native, errno);
            m_failure = f.failure;
            m_reason = f.reason;
            return;
        }
        struct stat st {};
        if (::fstat(m_fd, &st) != 0) {
            fail(ReadFailure::System, QString::fromLocal8Bit(std::strerror(errno)));
        } else if (!S_ISREG(st.st_mode)) {
            fail(ReadFailure::NotRegular, notRegularReason(st.st_mode));
        } else {
            m_size = st.st_size;
        }
    }
    ~InputFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    ReadFailure failure() const { return m_failure; }
    const QString& reason() const { return m_reason; }
    // The size the file had when opened; it may grow or shrink while it is read.
    qint64 size() const { return m_size; }

    // Reads up to `room` bytes: the count, 0 at the end, -1 on an error (reason() tells it).
    qint64 read(char* to, qint64 room) {
        for (;;) {
            const ssize_t n = ::read(m_fd, to, static_cast<size_t>(room));
            if (n >= 0)
                return n;
            if (errno != EINTR) {
                m_reason = QString::fromLocal8Bit(std::strerror(errno));
                return -1;
            }
        }
    }

    // Hands the open descriptor over to the caller, who closes it.
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

  private:
    void fail(ReadFailure failure, QString reason) {
        ::close(m_fd);
        m_fd = -1;
        m_failure = failure;
        m_reason = std::move(reason);
    }

    int m_fd = -1;
    qint64 m_size = 0;
    ReadFailure m_failure = ReadFailure::None;
    QString m_reason;
};

// Writes all of `bytes` to `fd`; a write that makes no progress counts as a full disk.
void writeAll(int fd, QByteArrayView bytes, const QString& path) {
    const char* at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throwIoError(path, n == 0 ? ENOSPC : errno);
        at += n;
        left -= n;
    }
}

FileRead failedRead(ReadFailure failure, QString reason) {
    FileRead read;
    read.failure = failure;
    read.reason = std::move(reason);
    return read;
}

// A file written through a temporary renamed over the target on commit; every step is checked
// and throws IoError with a clear text. The target must be a regular file or absent: a named
// pipe, a device or a link to nothing is refused before anything is written. Without a commit
// the target is left as it was and the temporary removed.
class AtomicFile {
  public:
    explicit AtomicFile(const QString& path) : m_path(path) {
        QByteArray target = QFile::encodeName(path);
        struct stat st {};
        bool keepMode = false;
        if (::stat(target.constData(), &st) == 0) {
            if (!S_ISREG(st.st_mode))
                throwIoError(m_path, 0, notRegularReason(st.st_mode));
            // A link to a regular file: the file it leads to is replaced and the link stays.
            if (char* real = ::realpath(target.constData(), nullptr)) {
                target = real;
                std::free(real);
            }
            keepMode = true;
        } else if (errno == ENOENT || errno == ELOOP) {
            const OpenFailure f = classifyOpenFailure(target, errno);
            if (f.failure != ReadFailure::Missing)
                throwIoError(m_path, 0, f.reason);
        } else {
            throwIoError(m_path, errno);
        }
        m_target = target;

        // The temporary is a fresh name created exclusively, so it can never be an existing
        // entry of any kind; its ending is no topic's or picture's, should it ever be left behind.
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray folder = slash >= 0 ? target.left(slash + 1) : QByteArray();
        for (int attempt = 0;; ++attempt) {
            m_temp = folder + ".kovima-" +
                     QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
            m_fd = openRetrying(
                m_temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
            if (m_fd >= 0)
                break;
            if (errno != EEXIST || attempt == 100)
                throwIoError(m_path, errno);
        }
        if (keepMode)
            ::fchmod(m_fd, st.st_mode & 07777);
    }
    ~AtomicFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_committed && !m_temp.isEmpty())
            ::unlink(m_temp.constData());
    }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(QByteArrayView bytes) { writeAll(m_fd, bytes, m_path); }
    void commit() {
        // On disk before the rename, so a crash leaves the old file or the new one, whole.
        if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
            throwIoError(m_path, errno);
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            throwIoError(m_path, errno);
        if (::rename(m_temp.constData(), m_target.constData()) != 0)
            throwIoError(m_path, errno);
        m_committed = true;
    }

  private:
    QString m_path;
    QByteArray m_target;
    QByteArray m_temp;
    int m_fd = -1;
    bool m_committed = false;
};

} // namespace

TextEncoding detectEncoding(QByteArrayView bytes) {
    if (bytes.startsWith(Utf8Bom))
        return TextEncoding::Utf8WithBom;
    // Qt's check is strict: no overlong form, no surrogate, nothing past U+10FFFF.
    const qsizetype first =
        skipAscii(reinterpret_cast<const unsigned char*>(bytes.data()), 0, bytes.size());
    if (first == bytes.size() || !bytes.sliced(first).isValidUtf8())
        return TextEncoding::Windows1252;
    return TextEncoding::Utf8;
}

QByteArrayView skipUtf8Bom(QByteArrayView bytes) {
    return bytes.startsWith(Utf8Bom) ? bytes.sliced(Utf8Bom.size()) : bytes;
}

QString encodingName(TextEncoding encoding) {
    return isUtf8(encoding) ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252");
}

bool canEncode(char32_t c, TextEncoding encoding) {
    if (isUtf8(encoding))
        return c <= 0x10FFFF && !QChar::isSurrogate(c);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    return std::find(HighTable.begin(), HighTable.end(), c) != HighTable.end();
}

std::optional<char32_t> firstUnencodable(QStringView text, TextEncoding encoding) {
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (!canEncode(c, encoding))
            return c;
    }
    return std::nullopt;
}

namespace {

bool pairAt(QStringView text, qsizetype i) {
    return i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
}

// Where the character after the first n characters begins.
qsizetype unitsOfFirst(QStringView text, qsizetype n) {
    qsizetype i = 0;
    for (; n > 0 && i < text.size(); --n)
        i += pairAt(text, i) ? 2 : 1;
    return i;
}

} // namespace

qsizetype characterCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++count)
        i += pairAt(text, i) ? 2 : 1;
    return count;
}

QStringView firstCharacters(QStringView text, qsizetype n) {
    return text.first(unitsOfFirst(text, n));
}

QStringView afterCharacters(QStringView text, qsizetype n) {
    return text.sliced(unitsOfFirst(text, n));
}

QStringView lastCharacters(QStringView text, qsizetype n) {
    qsizetype i = text.size();
    for (; n > 0 && i > 0; --n)
        i -= i >= 2 && pairAt(text, i - 2) ? 2 : 1;
    return text.sliced(i);
}

TextEncoding encodingForSave(TextEncoding readIn, const QStringList& lines) {
    // A file must read back as it was written. Without the mark, a first line that begins with
    // U+FEFF would be taken for the mark; Windows-1252 bytes that happen to be valid UTF-8
    // ("Ã©" for "é") would be read as UTF-8.
    if (readIn == TextEncoding::Utf8 && !lines.isEmpty() && lines.front().startsWith(QChar(0xFEFF)))
        return TextEncoding::Utf8WithBom;
    if (isUtf8(readIn))
        return readIn;
    const auto bytes = encodeLines(lines, TextEncoding::Windows1252);
    if (!bytes || detectEncoding(*bytes) != TextEncoding::Windows1252)
        return TextEncoding::Utf8WithBom;
    return TextEncoding::Windows1252;
}

QString decodeText(QByteArrayView bytes, TextEncoding encoding) {
    if (!isUtf8(encoding))
        return fromCp1252(bytes);
    // QString::fromUtf8 is Qt's fastest decoder but drops a mark at the start; here it is text
    // (the file's own mark was skipped by skipUtf8Bom, once), so it is put back.
    qsizetype marks = 0;
    while (bytes.sliced(marks * Utf8Bom.size()).startsWith(Utf8Bom))
        ++marks;
    const QString text = QString::fromUtf8(bytes.sliced(marks * Utf8Bom.size()));
    return marks == 0 ? text : QString(marks, QChar(0xFEFF)) + text;
}

void decodeCp1252Into(QByteArrayView bytes, QChar* out) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    auto* dst = reinterpret_cast<char16_t*>(out);
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i)
        dst[i] = FullTable[data[i]];
}

QString fromCp1252(const char* data, qsizetype size) {
    QString out(size, Qt::Uninitialized);
    decodeCp1252Into(QByteArrayView(data, size), out.data());
    return out;
}

std::optional<QByteArray> toCp1252(const QString& text, QChar* bad) {
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out[i] = static_cast<char>(c);
            continue;
        }
        int found = -1;
        for (int k = 0; k < 32; ++k) {
            if (HighTable[k] == c) {
                found = k;
                break;
            }
        }
        if (found < 0) {
            if (bad)
                *bad = text.at(i);
            return std::nullopt;
        }
        out[i] = static_cast<char>(0x80 + found);
    }
    return out;
}

std::optional<QByteArray> encodeLines(const QStringList& lines, TextEncoding encoding,
                                      char32_t* bad) {
    QByteArray bytes;
    if (encoding == TextEncoding::Utf8WithBom)
        bytes += Utf8Bom;
    for (const QString& line : lines) {
        if (const auto c = firstUnencodable(line, encoding)) {
            if (bad)
                *bad = *c;
            return std::nullopt;
        }
        bytes += isUtf8(encoding) ? line.toUtf8() : *toCp1252(line);
        bytes += "\r\n";
    }
    return bytes;
}

FileRead readFile(const QString& path, qint64 maxBytes, WhenTooLarge tooLarge) {
    InputFile in(path);
    if (!in.isOpen())
        return failedRead(in.failure(), in.reason());
    const bool keepStart = tooLarge == WhenTooLarge::KeepStart;
    if (in.size() > maxBytes && !keepStart)
        return failedRead(ReadFailure::TooLarge, tooLargeReason(maxBytes));

    // One byte beyond the bound tells a file that is too large, or has grown too large.
    const qint64 limit = maxBytes + 1;
    QByteArray bytes(std::min(in.size() + 1, limit), Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled == limit)
                break;
            bytes.resize(std::min(limit, std::max<qint64>(2 * filled, 64LL * 1024)));
        }
        const qint64 n = in.read(bytes.data() + filled, bytes.size() - filled);
        if (n < 0)
            return failedRead(ReadFailure::System, in.reason());
        if (n == 0)
            break;
        filled += n;
    }
    FileRead read;
    if (filled > maxBytes) {
        read = failedRead(ReadFailure::TooLarge, tooLargeReason(maxBytes));
        if (!keepStart)
            return read;
        filled = maxBytes;
    }
    bytes.truncate(filled);
    read.bytes = std::move(bytes);
    return read;
}

void throwReadFailure(const QString& path, const FileRead& read) {
    throwIoError(path, 0, read.reason);
}

int openRegularFile(const QString& path, QString& why) {
    InputFile file(path);
    if (!file.isOpen()) {
        why = file.reason();
        return -1;
    }
    // Reads from here on may wait for the disk as any file read does.
    const int fd = file.release();
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

QByteArray readFileBytes(const QString& path, qint64 maxBytes) {
    FileRead read = readFile(path, maxBytes);
    if (!read.ok())
        throwReadFailure(path, read);
    return std::move(read.bytes);
}

TextLines decodeLines(QByteArrayView bytes) {
    TextLines text;
    if (bytes.isEmpty())
        return text; // an empty file holds no lines for whole-file readers
    text.encoding = detectEncoding(bytes);
    const QString decoded = decodeText(skipUtf8Bom(bytes), text.encoding);
    LineWalker<QStringView> lines(decoded);
    while (!lines.atEnd())
        text.lines << lines.nextLine().toString();
    return text;
}

TextLines readTextLines(const QString& path, qint64 maxBytes) {
    return decodeLines(readFileBytes(path, maxBytes));
}

QStringList decodeTextFile(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                                   : QStringDecoder::Utf16BE);
        QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.size() > 1 && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    QStringList lines = decodeLines(bytes).lines;
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

void writeTextLines(const QString& path, const QStringList& lines, TextEncoding encoding) {
    char32_t bad = 0;
    const auto bytes = encodeLines(lines, encoding, &bad);
    if (!bytes)
        throw EncodingError(bad);
    writeFileAtomically(path, *bytes);
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    // A read-only file stays read-only: replacing it by rename would defeat the learner's mark.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isWritable())
        throwIoError(path, EACCES);
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

void copyFileAtomically(const QString& source, const QString& target, qint64 maxBytes) {
    InputFile in(source);
    if (!in.isOpen())
        throwIoError(source, 0, in.reason());
    if (in.size() > maxBytes)
        throwIoError(source, 0, tooLargeReason(maxBytes));
    AtomicFile out(target);
    QByteArray chunk(64L * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0)
            throwIoError(source, 0, in.reason());
        if (n == 0)
            break;
        total += n;
        if (total > maxBytes)
            throwIoError(source, 0, tooLargeReason(maxBytes));
        out.write(QByteArrayView(chunk.constData(), n));
    }
    out.commit();
}

AppendingFile::AppendingFile(const QString& path) : m_path(path) {
    const QByteArray native = QFile::encodeName(path);
    // An absent file is created under its own name only, never through a link (O_EXCL refuses
    // one), so a link to nothing is not followed to make a file where it points.
    const int flags = O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = openRetrying(native, flags);
    if (fd < 0 && errno == ENOENT) {
        fd = openRetrying(native, flags | O_CREAT | O_EXCL, 0666);
        if (fd < 0 && errno == EEXIST) {
            // A link to nothing, or a file made meanwhile, which is then opened as it is.
            const OpenFailure f = classifyOpenFailure(native, ENOENT);
            if (f.failure == ReadFailure::NotRegular)
                throwIoError(path, 0, f.reason);
            fd = openRetrying(native, flags);
        }
    }
    if (fd < 0)
        throwIoError(path, 0, classifyOpenFailure(native, errno).reason);
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    const int err = errno;
    if (statted && S_ISREG(st.st_mode)) {
        m_fd = fd;
        return;
    }
    ::close(fd);
    if (!statted)
        throwIoError(path, err);
    throwIoError(path, 0, notRegularReason(st.st_mode));
}

AppendingFile::~AppendingFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void AppendingFile::append(QByteArrayView bytes) {
    writeAll(m_fd, bytes, m_path);
}

void AppendingFile::close() {
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        throwIoError(m_path, errno);
}

} // namespace kovima
