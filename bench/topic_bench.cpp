// Speed of the topic check and load on a 1000-record topic, against reading the file once.
#include "app/app_state.h"
#include "app/text_codec.h"
#include "content/topic_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <string>

namespace {

// A topic like a well-filled one from the editor: three question lines (one empty), two answer
// lines, accented letters, a font code every tenth record.
QByteArray generatedTopic() {
    QByteArray bytes;
    for (int i = 1; i <= kovima::MaxQuestions; ++i) {
        const QByteArray n = QByteArray::number(i);
        bytes += "[Q" + n + "\r\nMEDIA\r\n" + (i % 10 == 0 ? "AB12CD34EF" : "FONT") + "\r\n";
        bytes += "Question " + n + ": what does the caf\xe9 on the corner charge for a coffee?\r\n";
        bytes += "\r\n(give the price in \x80, rounded to the nearest cent)\r\n";
        bytes +=
            "[A\r\nThree euros and twenty cents, \x80 3.20\r\nor less with a loyalty card.\r\n";
    }
    bytes += "[[qend\r\n";
    return bytes;
}

struct TopicFile {
    TopicFile() {
        path = dir.filePath(QStringLiteral("topic.txt"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(generatedTopic());
    }
    QTemporaryDir dir;
    QString path;
};

TopicFile& topicFile() {
    static TopicFile file;
    return file;
}

void BM_CheckTopic(benchmark::State& state) {
    const QString path = topicFile().path;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = kovima::readFileBytes(path, kovima::MaxTopicFileBytes);
        const kovima::TopicCheck check = kovima::checkTopic(data);
        benchmark::DoNotOptimize(check);
        bytes += data.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_CheckTopic)->Unit(benchmark::kMicrosecond);

void BM_LoadTopic(benchmark::State& state) {
    const QString path = topicFile().path;
    auto topic = std::make_unique<kovima::LoadedTopic>();
    kovima::LoadOptions options;
    options.buildSearchForms = true;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = kovima::readFileBytes(path, kovima::MaxTopicFileBytes);
        const kovima::LoadResult result = kovima::loadTopic(data, *topic, options);
        benchmark::DoNotOptimize(result);
        bytes += data.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_LoadTopic)->Unit(benchmark::kMicrosecond);

// The floor: the same file read once, line by line, each line decoded through a table.
void BM_ReadLinesFloor(benchmark::State& state) {
    const std::string path = topicFile().path.toStdString();
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        table[static_cast<size_t>(b)] = kovima::fromCp1252(&c, 1).at(0).unicode();
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        qsizetype lines = 0;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            QString decoded(static_cast<qsizetype>(line.size()), Qt::Uninitialized);
            for (size_t i = 0; i < line.size(); ++i)
                decoded[static_cast<qsizetype>(i)] =
                    QChar(table[static_cast<unsigned char>(line[i])]);
            benchmark::DoNotOptimize(decoded);
            bytes += static_cast<qint64>(line.size()) + 2;
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadLinesFloor)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
