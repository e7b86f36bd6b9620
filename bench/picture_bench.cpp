// Showing a 6000 x 4000 photo in the 440 x 260 picture box: scaled decoding against a full decode.
#include "presentation/picture_loader.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include <cstdio>
#include <jpeglib.h>

namespace {

const QSize Box(440, 260);

// The photo is generated once, into a temporary file, the first time a benchmark asks for it.
const QString& photoPath() {
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient g(0, 0, 6000, 4000);
        g.setColorAt(0, Qt::darkBlue);
        g.setColorAt(0.5, Qt::yellow);
        g.setColorAt(1, Qt::darkRed);
        p.fillRect(image.rect(), g);
        for (int i = 0; i < 400; ++i) {
            p.setPen(QColor::fromHsv(i % 360, 200, 200));
            p.drawEllipse(QPoint((i * 97) % 6000, (i * 61) % 4000), 40 + i % 200, 30 + i % 150);
        }
        p.end();
        QString file = dir.filePath(QStringLiteral("photo.jpg"));
        QImageWriter writer(file, "jpg");
        writer.setQuality(90);
        writer.write(image);
        return file;
    }();
    return path;
}

QByteArray photoBytes() {
    QFile f(photoPath());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The bare floor: libjpeg alone, scaled to 1/8 into one buffer, no error manager of ours.
void BareLibjpegScaledDecode(benchmark::State& state) {
    const QByteArray bytes = photoBytes();
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.scale_num = 1;
        cinfo.scale_denom = 8;
        cinfo.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&cinfo);
        std::vector<unsigned char> buffer(size_t(cinfo.output_width) * cinfo.output_height * 4);
        while (cinfo.output_scanline < cinfo.output_height) {
            unsigned char* row =
                buffer.data() + size_t(cinfo.output_scanline) * cinfo.output_width * 4;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(buffer.data());
    }
}

// Ours: libjpeg decodes straight to 1/8 (750 x 500), which the box then draws.
void ScaledDecode(benchmark::State& state) {
    const QByteArray bytes = photoBytes();
    qsizetype decodedBytes = 0;
    for (auto _ : state) {
        kovima::Picture p = kovima::decodeJpeg(bytes, Box);
        decodedBytes = p.image.sizeInBytes();
        benchmark::DoNotOptimize(p.image.constBits());
        if (!p.ok())
            state.SkipWithError("decode failed");
    }
    const QSize decoded = kovima::jpegScaledSize({6000, 4000}, Box);
    // The picture held in memory (the dominant allocation of each path).
    state.counters["picture_mib"] = double(decodedBytes) / (1024.0 * 1024.0);
    state.counters["decoded_w"] = decoded.width();
    state.counters["decoded_h"] = decoded.height();
}

// The plain way: decode all 24 megapixels, then scale smoothly to the box.
void FullDecodeThenSmoothScale(benchmark::State& state) {
    qsizetype decodedBytes = 0;
    for (auto _ : state) {
        QImageReader reader(photoPath(), "jpg");
        reader.setAllocationLimit(0);
        QImage full = reader.read();
        QImage shown = full.scaled(Box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        decodedBytes = full.sizeInBytes() + shown.sizeInBytes();
        benchmark::DoNotOptimize(shown.constBits());
        if (shown.isNull())
            state.SkipWithError("decode failed");
    }
    state.counters["picture_mib"] = double(decodedBytes) / (1024.0 * 1024.0);
}

BENCHMARK(BareLibjpegScaledDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(ScaledDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(FullDecodeThenSmoothScale)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
