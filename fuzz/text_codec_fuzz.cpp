// Fuzz target: the Windows-1252 decoder, line splitter, encoding detection, the readers and
// writers of either encoding and the character counts of the lines read, on any bytes.
#include "base/text_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    kovima::LineSplitter splitter(bytes);
    qsizetype total = 0;
    int lines = 0;
    while (!splitter.atEnd()) {
        total += splitter.next().size();
        ++lines;
    }
    // Every byte but LF (and a CR right before one) lands in some line.
    if (total > bytes.size() || lines > bytes.size() + 1)
        std::abort();
    const QString text = kovima::fromCp1252(bytes);
    const auto back = kovima::toCp1252(text);
    if (!back || *back != bytes)
        std::abort();
    (void)kovima::decodeTextFile(bytes);

    // Lines read in the encoding found are written back in it and read again unchanged.
    const kovima::TextLines read = kovima::decodeLines(bytes);
    const auto written = kovima::encodeLines(read.lines, read.encoding);
    if (!written)
        std::abort();
    const kovima::TextLines again = kovima::decodeLines(*written);
    if (again.lines != read.lines || (!read.lines.isEmpty() && again.encoding != read.encoding))
        std::abort();

    // The counts and cuts of the lines' characters at the places the program counts: the parts
    // make up the line and are whole characters of the encoding read.
    for (const QString& line : read.lines) {
        const qsizetype count = kovima::characterCount(line);
        if (count > line.size() || (!kovima::isUtf8(read.encoding) && count != line.size()))
            std::abort();
        for (const qsizetype n : {2, 4, 10, 25}) {
            const QStringView first = kovima::firstCharacters(line, n);
            const QStringView after = kovima::afterCharacters(line, n);
            const QStringView last = kovima::lastCharacters(line, n);
            if (first.size() + after.size() != line.size() ||
                !QStringView(line).startsWith(first) || !QStringView(line).endsWith(after) ||
                !QStringView(line).endsWith(last) ||
                kovima::characterCount(first) != std::min(n, count) ||
                kovima::characterCount(last) != std::min(n, count) ||
                kovima::characterCount(after) != count - kovima::characterCount(first))
                std::abort();
            for (const QStringView part : {first, after, last}) {
                if (kovima::firstUnencodable(part, read.encoding))
                    std::abort();
            }
        }
    }
    return 0;
}
