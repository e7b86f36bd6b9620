// Quillo importing a large flashcard package: 20,000 notes (two cards each), 2,000 pictures (a
// quarter PNG, converted), and two reviews a card, from the zip to the topics, media and history.
#include "../tests/editor/anki/package_builder.h"
#include "editor/imports/package_import.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

using namespace quillo;
using anki::test::basicType;
using anki::test::Layout;
using anki::test::PackageBuilder;

namespace {

// Writes a synthetic package to disk, then times opening it, working out the import and writing
// topics, media and history. The package is made once per call, before the timed loop, and each
// pass imports it into a new temporary folder set as the current one. The counters report what was
// written, the package size and the peak memory of the process.
constexpr int Notes = 20000;
constexpr int Pictures = 2000;

// The hue repeats every 360 pictures, and 360 is a multiple of 4, so pictures 0 and 360 share both
// format and content under different names.
QByteArray picture(int i, const char* format) {
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(i % 360, 160, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString writePackage(const QString& path) {
    PackageBuilder p(Layout::Latest);
    p.deck({10, QStringLiteral("Vocabulary::Nouns")});
    p.deck({11, QStringLiteral("Vocabulary::Verbs")});
    p.noteType(basicType(100, true));
    // This is local time, so the absolute milliseconds depend on the machine's time zone.
    const qint64 start = QDateTime(QDate(2025, 1, 6), QTime(8, 0)).toMSecsSinceEpoch();
    for (int i = 0; i < Notes; ++i) {
        QString front = QStringLiteral("<div>der Bäcker <b>%1</b></div>").arg(i);
        // Notes / Pictures is 10, so note 30 gets picture3.jpg and note 40 gets picture4.png.
        // Pictures must divide Notes exactly for the count to come out right, and a quotient of
        // zero would break the remainder.
        if (i % (Notes / Pictures) == 0) {
            const int n = i / (Notes / Pictures);
            const bool png = n % 4 == 0;
            const QString name = QStringLiteral("picture%1.%2").arg(n).arg(png ? "png" : "jpg");
            p.media(name, picture(n, png ? "PNG" : "JPG"));
            front += QStringLiteral("<img src=\"%1\">").arg(name);
        }
        p.note({1000 + i, 100, {front, QStringLiteral("the baker&nbsp;%1<br>a trade").arg(i)}});
        for (int ord = 0; ord < 2; ++ord) {
            // Card ids run from 1 without gaps: note 5 has cards 11 and 12. The id also sets the
            // second of the review, so no two cards share a time within a round.
            const qint64 card = 2 * qint64(i) + ord + 1;
            p.card({card, 1000 + i, i % 2 == 0 ? 10 : 11, ord});
            p.review({card, start + card * 1000LL, 3, 0});
            // The first round spans 40,000 seconds, under half a day, so this round three days
            // later cannot overlap it.
            p.review({card, start + 3 * 86400000LL + card * 1000LL, 3, 1});
        }
    }
    p.write(path);
    return path;
}

void ImportLargePackage(benchmark::State& state) {
    QTemporaryDir packageDir;
    const QString package = writePackage(packageDir.filePath(QStringLiteral("large.apkg")));
    const QString previous = QDir::currentPath();
    for (auto _ : state) {
        auto work = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(work->path());
        const anki::Package opened = anki::Package::open(package);
        const PackageBuild build = buildPackageImport(opened, QStringLiteral("Large"));
        const PackageResult result =
            writePackageImport(opened, packagePlan(build, QStringLiteral("Large")), build, true);
        benchmark::DoNotOptimize(result.reviewsAdded);
        // The process must leave the folder before it is removed, or its current folder would no
        // longer exist.
        QDir::setCurrent(previous);
        state.PauseTiming(); // the working folder's removal is not the import's
        work.reset();
        state.ResumeTiming();
        state.counters["topics"] = double(result.topics.topics.size());
        state.counters["pictures"] = double(result.picturesWritten);
        state.counters["reviews"] = double(result.reviewsAdded);
    }
    // The peak covers the whole process, including building the package, and does not fall between
    // repetitions. Linux gives it in KiB, hence the single division by 1024.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["package_MiB"] = double(QFileInfo(package).size()) / (1024.0 * 1024.0);
}
BENCHMARK(ImportLargePackage)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv); // the picture conversion's image plugins
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
