// The main() of a benchmark program that needs widgets: Google Benchmark inside an offscreen
// QApplication prepared as Kovima prepares its own.
#pragma once

#include "app/gui/startup.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace kovima::bench {

inline int runWidgetBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kovima::prepareApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kovima::bench
