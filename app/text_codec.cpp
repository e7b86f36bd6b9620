// Windows-1252 text files: decoding, encoding, line splitting, reading and atomic writing.
#include "app/text_codec.h"

#include "app/io_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <array>
#include <cerrno>
#include <cstring>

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

// A file written through a temporary renamed over the target on commit; every step is checked
// and throws IoError with the system's text. Unbuffered, so a short write (a full disk) is seen
// at once and not lost in a later flush; without a commit the target is left as it was.
class AtomicFile {
  public:
    explicit AtomicFile(const QString& path) : m_path(path), m_file(path) {
        errno = 0;
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throwIoError(m_path, errno, m_file.errorString());
    }
    void write(const QByteArray& bytes) {
        errno = 0;
        if (m_file.write(bytes) != bytes.size())
            throwIoError(m_path, errno != 0 ? errno : EIO, m_file.errorString());
    }
    void commit() {
        errno = 0;
        if (!m_file.commit())
            throwIoError(m_path, errno, m_file.errorString());
    }

  private:
    QString m_path;
    QSaveFile m_file;
};

} // namespace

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

QByteArrayView LineSplitter::nextBytes() {
    m_started = true;
    const qsizetype size = m_bytes.size();
    const char* base = m_bytes.constData();
    if (m_pos >= size) {
        m_pos = size + 1;
        return QByteArrayView(base + size, 0);
    }
    const void* lf = std::memchr(base + m_pos, '\n', static_cast<size_t>(size - m_pos));
    const qsizetype end = lf ? static_cast<const char*>(lf) - base : size;
    qsizetype lineEnd = end;
    if (lineEnd > m_pos && base[lineEnd - 1] == '\r')
        --lineEnd;
    const QByteArrayView line(base + m_pos, lineEnd - m_pos);
    m_pos = end + 1; // past the LF, or past the end when there was none
    if (end == size)
        m_pos = size + 1;
    return line;
}

QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        throwIoError(path, errno, file.errorString());
    errno = 0;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throwIoError(path, errno, file.errorString());
    return bytes;
}

QStringList readCp1252Lines(const QString& path) {
    const QByteArray bytes = readFileBytes(path);
    QStringList lines;
    LineSplitter splitter(bytes);
    while (!splitter.atEnd())
        lines << splitter.next();
    if (!lines.isEmpty() && bytes.isEmpty())
        lines.clear(); // an empty file holds no lines for whole-file readers
    return lines;
}

QStringList decodeTextWithBom(const QByteArray& bytes) {
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto decoder = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                                   : QStringDecoder::Utf16BE);
        text = decoder.decode(QByteArrayView(bytes).sliced(2));
    } else {
        text = fromCp1252(bytes);
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void writeCp1252Lines(const QString& path, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        QChar bad;
        const auto encoded = toCp1252(line, &bad);
        if (!encoded)
            throw EncodingError(bad);
        bytes += *encoded;
        bytes += "\r\n";
    }
    // A read-only file stays read-only: replacing it by rename would defeat the learner's mark.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isWritable())
        throwIoError(path, EACCES);
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

void copyFileAtomically(const QString& source, const QString& target) {
    QFile in(source);
    errno = 0;
    if (!in.open(QIODevice::ReadOnly))
        throwIoError(source, errno, in.errorString());
    AtomicFile out(target);
    while (!in.atEnd()) {
        errno = 0;
        const QByteArray chunk = in.read(1 << 16);
        if (in.error() != QFileDevice::NoError)
            throwIoError(source, errno, in.errorString());
        out.write(chunk);
    }
    out.commit();
}

} // namespace kovima
