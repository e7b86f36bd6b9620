// Fuzz target: the appearance settings parser and writer on arbitrary bytes.
#include "appearance/settings_file.h"
#include "base/text_codec.h"

#include <cstddef>
#include <cstdint>

namespace S = kovima::settings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = S::parse(bytes);
    if (lines.size() != S::LineCount)
        __builtin_trap();
    for (int line = 1; line <= S::LineCount; ++line) {
        const S::Values values = S::info(line).values;
        const int index = S::match(values, lines[line - 1]);
        if (index >= static_cast<int>(S::entries(values).size()))
            __builtin_trap();
    }
    const QString alignment = S::alignmentText(lines[S::TextBoxAlign - 1]);
    // At most 25 characters, and the cut never leaves half of one: line 19 is saved again as kept.
    if (kovima::characterCount(alignment) > 25 ||
        kovima::firstUnencodable(alignment, kovima::TextEncoding::Utf8))
        __builtin_trap();
    S::isLeft(alignment);
    S::isStretched(lines[S::PictureAspect - 1]);
    // What is written reads back as the same 19 lines.
    if (const auto written = S::serialise(lines)) {
        if (S::parse(*written) != lines)
            __builtin_trap();
    }
    return 0;
}
