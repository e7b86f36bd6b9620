// Fuzz target: reading a results file of arbitrary bytes; every record read writes back the same.
#include "session/results_record.h"

#include <cstddef>
#include <cstdint>

// Each parsed result is held to rules that trap when broken, which the fuzzer sees as a crash;
// returning 0 means they all held.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const kovima::ResultsReading reading = kovima::parseResults(bytes);
    // Starting from 0 demands line numbers of at least 1 in strictly rising order, so 3 followed
    // by 3 traps.
    int previous = 0;
    for (const int line : reading.unreadableLines) {
        if (line <= previous)
            __builtin_trap();
        previous = line;
    }
    for (const kovima::ResultsRecord& record : reading.records) {
        if (record.percentage < 0 || record.percentage > 100 || record.subject.isEmpty())
            __builtin_trap();
        const kovima::ResultsReading back = kovima::parseResults(kovima::formatResultsLine(record));
        if (back.records.size() != 1 || !back.unreadableLines.empty() ||
            !(back.records[0] == record))
            __builtin_trap();
        // The known labels are the record's own, cut at every blank: "3  5" offers "3", "" and
        // "5", yet must join back as "3 5".
        const QStringList labels = kovima::splitIncorrectLabels(
            record.incorrectLabels, record.incorrectLabels.split(QLatin1Char(' ')));
        if (labels.join(QLatin1Char(' ')) != record.incorrectLabels.simplified())
            __builtin_trap();
    }
    return 0;
}
