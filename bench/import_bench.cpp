// Quillo's import and status line: reading a deck into topics, and the check run after every
// change of a 1000-question topic.
#include "editor/imports/import_plan.h"
#include "editor/topic_store.h"

#include <benchmark/benchmark.h>

using namespace quillo;

namespace {

// A vocabulary deck as exported: a header row, four columns, accents, one HTML field in ten.
QString deck(int rows) {
    QString text = QStringLiteral("Word\tMeaning\tGender\tExample\n");
    for (int i = 1; i <= rows; ++i) {
        text += QStringLiteral("der Bäcker %1\tthe baker %1\tm\t%2Er backt Brot, Brötchen und "
                               "Kuchen (%1).\n")
                    .arg(i)
                    .arg(i % 10 == 0 ? QStringLiteral("<b>Satz</b><br>") : QString());
    }
    return text;
}

void ImportDeck(benchmark::State& state) {
    const QString text = deck(int(state.range(0)));
    for (auto _ : state) {
        const ExportFile file = readExport(text);
        ImportPlan plan;
        plan.topic = QStringLiteral("Deck");
        plan.html = file.html;
        plan.headerRow = firstRowIsHeader(file, plan.html);
        plan.extraColumns = extraChoices(file, plan);
        benchmark::DoNotOptimize(buildImport(file, plan));
    }
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(ImportDeck)->Arg(2500)->Arg(100000)->Unit(benchmark::kMillisecond);

// The status line's work after each keystroke in a full topic.
void StatusOfAFullTopic(benchmark::State& state) {
    ImportPlan plan;
    plan.topic = QStringLiteral("Deck");
    plan.headerRow = true;
    plan.splitLargeDeck = false;
    const ExportFile file = readExport(deck(kovima::MaxQuestions));
    plan.extraColumns = extraChoices(file, plan);
    const Topic topic = buildImport(file, plan).topics.front().topic;
    for (auto _ : state)
        benchmark::DoNotOptimize(topicStatus(topic));
}
BENCHMARK(StatusOfAFullTopic)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
