// Fuzz target: the Windows-1252 decoder, line splitter, encoding detection and the readers and
// writers of either encoding on any bytes.
#include "app/text_codec.h"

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
    return 0;
}
