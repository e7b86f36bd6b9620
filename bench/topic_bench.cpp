// Speed of the topic check and load on a 1000-record topic, in Windows-1252 and in UTF-8, against
// reading the file once.
#include "base/text_codec.h"
#include "content/loaded_topic.h"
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

// The same shape in UTF-8, as a Linux editor saves it: Russian, Japanese, Greek and Hebrew texts
// (two or three bytes a letter), English answers, no byte-order mark.
QByteArray generatedUtf8Topic() {
    QByteArray bytes;
    for (int i = 1; i <= kovima::MaxQuestions; ++i) {
        const QByteArray n = QByteArray::number(i);
        bytes += "[Q" + n + "\r\nMEDIA\r\n" + (i % 10 == 0 ? "AB12CD34EF" : "FONT") + "\r\n";
        bytes += "Вопрос " + n + ": сколько стоит кофе в кафе на углу?\r\n";
        bytes += "\r\n(ユーロで、セント単位で答えてください) Πόσο κοστίζει;\r\n";
        bytes += "[A\r\nThree euros and twenty cents, € 3.20\r\nאו פחות עם כרטיס מועדון.\r\n";
    }
    bytes += "[[qend\r\n";
    return bytes;
}

struct TopicFile {
    explicit TopicFile(const QByteArray& bytes) {
        path = dir.filePath(QStringLiteral("topic.txt"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QTemporaryDir dir;
    QString path;
};

TopicFile& topicFile() {
    static TopicFile file(generatedTopic());
    return file;
}

TopicFile& utf8TopicFile() {
    static TopicFile file(generatedUtf8Topic());
    return file;
}

// Each benchmark runs on the Windows-1252 topic and on the UTF-8 one, made when first needed.
using TopicOf = TopicFile& (*)();

void BM_CheckTopic(benchmark::State& state, TopicOf file) {
    const QString path = file().path;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray data = kovima::readFileBytes(path, kovima::MaxTopicFileBytes);
        const kovima::TopicCheck check = kovima::checkTopic(data);
        benchmark::DoNotOptimize(check);
        bytes += data.size();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK_CAPTURE(BM_CheckTopic, Windows1252, &topicFile)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CheckTopic, Utf8, &utf8TopicFile)->Unit(benchmark::kMicrosecond);

void BM_LoadTopic(benchmark::State& state, TopicOf file) {
    const QString path = file().path;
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
BENCHMARK_CAPTURE(BM_LoadTopic, Windows1252, &topicFile)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadTopic, Utf8, &utf8TopicFile)->Unit(benchmark::kMicrosecond);

// The floor: the same file read once, line by line, each line decoded by `decode`.
template <class Decode>
void readLinesFloor(benchmark::State& state, const QString& file, const Decode& decode) {
    const std::string path = file.toStdString();
    qint64 bytes = 0;
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        qsizetype lines = 0;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            benchmark::DoNotOptimize(decode(line));
            bytes += static_cast<qint64>(line.size()) + 2;
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(bytes);
}

// Windows-1252 lines through a table.
void BM_ReadLinesFloor(benchmark::State& state) {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        table[static_cast<size_t>(b)] = kovima::fromCp1252(&c, 1).at(0).unicode();
    }
    readLinesFloor(state, topicFile().path, [&table](const std::string& line) {
        QString decoded(static_cast<qsizetype>(line.size()), Qt::Uninitialized);
        for (size_t i = 0; i < line.size(); ++i)
            decoded[static_cast<qsizetype>(i)] = QChar(table[static_cast<unsigned char>(line[i])]);
        return decoded;
    });
}
BENCHMARK(BM_ReadLinesFloor)->Unit(benchmark::kMicrosecond);

// UTF-8 lines through Qt's UTF-8 decoder.
void BM_ReadLinesFloorUtf8(benchmark::State& state) {
    readLinesFloor(state, utf8TopicFile().path, [](const std::string& line) {
        return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    });
}
BENCHMARK(BM_ReadLinesFloorUtf8)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
