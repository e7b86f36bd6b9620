// Laying out long texts in a text box: a media text at its size bound, and a line without a
// blank (a pasted blob, a long link) through the Memo and through a bare QTextEdit.
#include "base/controls/widgets.h"
#include "base/text_codec.h"
#include "bench/widget_main.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// Prose in lines of about 70 characters, `bytes` long.
QStringList prose(qint64 bytes) {
    const QString line =
        QStringLiteral("The river rises in the hills and flows east to the sea, past ");
    QStringList lines;
    qint64 size = 0;
    while (size < bytes) {
        lines << line + QString::number(lines.size());
        size += lines.last().size() + 2;
    }
    return lines;
}

QStringList unbroken(qint64 bytes) {
    return {QString(bytes, QLatin1Char('x'))};
}

// Puts the lines into a box of the media panel's size and paints it, as the display does.
template <class Box, class Fill> void layOut(benchmark::State& state, Fill fill) {
    Box box;
    box.resize(454, 272);
    box.show();
    QApplication::processEvents();
    for (auto _ : state) {
        fill(box);
        box.repaint();
        QApplication::processEvents();
    }
}

void BM_MediaTextOfProseAtTheBound(benchmark::State& state) {
    const QStringList lines = prose(kovima::MaxMediaTextBytes);
    layOut<kovima::Memo>(state, [&](kovima::Memo& m) { m.setLines(lines); });
}
BENCHMARK(BM_MediaTextOfProseAtTheBound)->Unit(benchmark::kMillisecond);

void BM_UnbrokenLineAtTheBound(benchmark::State& state) {
    const QStringList lines = unbroken(kovima::MaxMediaTextBytes);
    layOut<kovima::Memo>(state, [&](kovima::Memo& m) { m.setLines(lines); });
}
BENCHMARK(BM_UnbrokenLineAtTheBound)->Unit(benchmark::kMillisecond);

// The same 32 KiB line: through the Memo, and straight into a QTextEdit (the floor it beats).
void BM_Unbroken32KibLine(benchmark::State& state) {
    const QStringList lines = unbroken(32 << 10);
    layOut<kovima::Memo>(state, [&](kovima::Memo& m) { m.setLines(lines); });
}
BENCHMARK(BM_Unbroken32KibLine)->Unit(benchmark::kMillisecond);

void BM_Unbroken32KibLineBareTextEdit(benchmark::State& state) {
    const QString line = unbroken(32 << 10).first();
    layOut<QTextEdit>(state, [&](QTextEdit& e) { e.setPlainText(line); });
}
BENCHMARK(BM_Unbroken32KibLineBareTextEdit)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return kovima::bench::runWidgetBenchmarks(argc, argv);
}
