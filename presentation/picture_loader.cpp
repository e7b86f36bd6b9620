// Decoding JPEG (libjpeg, scaled in the DCT domain) and BMP (Qt) pictures for a box.
#include "presentation/picture_loader.h"

#include "base/io_error.h"
#include "base/text_codec.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace kovima {

namespace {

// libjpeg's own memory for a progressive picture (its coefficients at full size) stays below this;
// beyond it libjpeg asks for a backing store, which it has none of, and fails cleanly.
constexpr long MaxJpegWorkingMemory = 1024L * 1024 * 1024;
// A progressive file may hold any number of scans; real ones have a dozen or so.
constexpr int MaxJpegScans = 500;
// Corrupt-data warnings after which the data is taken as garbage.
constexpr int MaxJpegWarnings = 1000;

// libjpeg's default error handler calls exit(); ours jumps back to the decoder instead.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int warnings = 0;
    bool dataEnded = false; // the file ended early, or its data broke off at a marker
    bool outputStarted = false;
    long stopRow = -1; // output rows from here on hold no data from the file
};

[[noreturn]] void errorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

bool isRestartMarker(int marker) {
    return marker >= JPEG_RST0 && marker <= JPEG_RST0 + 7;
}

// A truncated or damaged file shows what it holds, as picture viewers do: libjpeg carries on
// with empty data (grey) once the data ends. A file that ends before the first row of blocks
// holds nothing to show and counts as broken.
void emitMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level >= 0)
        return; // trace messages
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    const int code = cinfo->err->msg_code;
    // At a restart marker the decoder finds its way back into the data; at any other the
    // data has ended.
    const bool ended =
        code == JWRN_JPEG_EOF || (code == JWRN_HIT_MARKER && !isRestartMarker(d->unread_marker));
    if (ended && !err->dataEnded) {
        err->dataEnded = true;
        if (d->input_scan_number <= 1 && d->input_iMCU_row == 0)
            std::longjmp(err->jump, 1);
        // Rows are decoded as they are read out; the rest of a picture that claims a huge size
        // is not worth decoding from nothing.
        if (err->outputStarted)
            err->stopRow =
                (long(d->input_iMCU_row) + 1) * d->max_v_samp_factor * d->min_DCT_scaled_size;
    }
    if (++err->warnings > MaxJpegWarnings)
        std::longjmp(err->jump, 1);
}

void outputMessage(j_common_ptr) {}

struct ProgressMonitor {
    jpeg_progress_mgr pub;
    ErrorManager* err;
};

void progress(j_common_ptr cinfo) {
    auto* monitor = reinterpret_cast<ProgressMonitor*>(cinfo->progress);
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MaxJpegScans)
        std::longjmp(monitor->err->jump, 1);
}

// Everything the decoder touches after setjmp lives here, on the heap, so that a longjmp back
// leaves no automatic object in an indeterminate state.
struct JpegDecoder {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    ProgressMonitor monitor{};
    bool created = false;
    QImage image;
    std::vector<JSAMPLE> cmykRow;
    Picture result;

    ~JpegDecoder() {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

// Adobe applications store CMYK inverted (0 = full ink); others store it plain.
void cmykRowToRgb(const JSAMPLE* in, QRgb* out, int width, bool inverted) {
    for (int x = 0; x < width; ++x, in += 4) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

bool isJpeg(const QByteArray& b) {
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF &&
           static_cast<unsigned char>(b[1]) == 0xD8 && static_cast<unsigned char>(b[2]) == 0xFF;
}

bool isBmp(const QByteArray& b) {
    return b.size() >= 2 && b[0] == 'B' && b[1] == 'M';
}

// Qt reads an uncompressed BMP whose pixel rows are cut short without complaint, leaving the rest
// of the picture uninitialised; such a file counts as broken.
bool bmpRowsCutShort(const QByteArray& b, QSize size) {
    if (b.size() < 34)
        return false;
    const auto* d = reinterpret_cast<const uchar*>(b.constData());
    const auto offset = qFromLittleEndian<std::uint32_t>(d + 10);
    const auto headerSize = qFromLittleEndian<std::uint32_t>(d + 14);
    if (headerSize < 40)
        return false; // the old OS/2 header: left to Qt
    const auto bitsPerPixel = qFromLittleEndian<std::uint16_t>(d + 28);
    const auto compression = qFromLittleEndian<std::uint32_t>(d + 30);
    if (compression != 0 && compression != 3)
        return false; // run-length encoded: no fixed length
    const std::int64_t stride = (std::int64_t(size.width()) * bitsPerPixel + 31) / 32 * 4;
    return std::int64_t(offset) + stride * size.height() > b.size();
}

std::int64_t pixels(QSize s) {
    return std::int64_t(s.width()) * std::int64_t(s.height());
}

} // namespace

QSize deviceBox(QSize box, qreal devicePixelRatio) {
    const qreal r = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    return {int(std::ceil(box.width() * r)), int(std::ceil(box.height() * r))};
}

QSize jpegScaledSize(QSize source, QSize target) {
    auto scaled = [](int side, int n) { return int((std::int64_t(side) * n + 7) / 8); };
    if (target.width() > 0 && target.height() > 0) {
        // Only the scales libjpeg-turbo decodes with SIMD: its other reductions (3/8, 5/8,
        // 6/8, 7/8) run plain C and take longer than decoding the whole picture.
        for (int n : {1, 2, 4}) {
            const QSize s(scaled(source.width(), n), scaled(source.height(), n));
            if (s.width() >= target.width() && s.height() >= target.height())
                return s;
        }
    }
    return source;
}

Picture decodeJpeg(const QByteArray& bytes, QSize target) {
    auto d = std::make_unique<JpegDecoder>();
    if (!isJpeg(bytes)) {
        d->result.failure = PictureFailure::Unsupported;
        return std::move(d->result);
    }
    j_decompress_ptr cinfo = &d->cinfo;
    cinfo->err = jpeg_std_error(&d->err.pub);
    d->err.pub.error_exit = errorExit;
    d->err.pub.emit_message = emitMessage;
    d->err.pub.output_message = outputMessage;

    if (setjmp(d->err.jump)) {
        d->image = QImage();
        if (d->result.failure == PictureFailure::None)
            d->result.failure = PictureFailure::Corrupt;
        d->result.image = QImage();
        return std::move(d->result);
    }

    jpeg_create_decompress(cinfo);
    d->created = true;
    cinfo->mem->max_memory_to_use = MaxJpegWorkingMemory;
    d->monitor.pub.progress_monitor = progress;
    d->monitor.err = &d->err;
    cinfo->progress = &d->monitor.pub;
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(cinfo, TRUE);
    d->result.sourceSize = QSize(int(cinfo->image_width), int(cinfo->image_height));

    const QSize want = jpegScaledSize(d->result.sourceSize, target);
    cinfo->scale_denom = 8;
    for (unsigned n = 1; n <= 8; ++n) {
        cinfo->scale_num = n;
        jpeg_calc_output_dimensions(cinfo);
        if (int(cinfo->output_width) >= want.width() && int(cinfo->output_height) >= want.height())
            break;
    }

    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    const bool grey = cinfo->jpeg_color_space == JCS_GRAYSCALE;
    if (cmyk)
        cinfo->out_color_space = JCS_CMYK;
    else if (grey)
        cinfo->out_color_space = JCS_GRAYSCALE;
    else
        cinfo->out_color_space =
            QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_calc_output_dimensions(cinfo);

    const QSize out(int(cinfo->output_width), int(cinfo->output_height));
    if (pixels(out) > MaxPicturePixels) {
        d->result.failure = PictureFailure::TooLarge;
        return std::move(d->result);
    }

    jpeg_start_decompress(cinfo);
    d->image = QImage(out, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (d->image.isNull()) {
        d->result.failure = PictureFailure::TooLarge;
        return std::move(d->result);
    }
    if (cmyk)
        d->cmykRow.resize(std::size_t(out.width()) * 4);
    const bool inverted = cinfo->saw_Adobe_marker;
    d->err.outputStarted = true;
    while (cinfo->output_scanline < cinfo->output_height) {
        const int y = int(cinfo->output_scanline);
        if (d->err.stopRow >= 0 && y >= d->err.stopRow) {
            // What libjpeg would decode from no data: mid grey.
            for (int rest = y; rest < out.height(); ++rest) {
                uchar* line = d->image.scanLine(rest);
                if (grey)
                    std::memset(line, 0x80, std::size_t(out.width()));
                else
                    std::fill_n(reinterpret_cast<QRgb*>(line), out.width(), qRgb(128, 128, 128));
            }
            d->result.image = std::move(d->image);
            return std::move(d->result);
        }
        JSAMPROW row = cmyk ? d->cmykRow.data() : d->image.scanLine(y);
        jpeg_read_scanlines(cinfo, &row, 1);
        if (cmyk)
            cmykRowToRgb(d->cmykRow.data(), reinterpret_cast<QRgb*>(d->image.scanLine(y)),
                         out.width(), inverted);
    }
    jpeg_finish_decompress(cinfo);
    d->result.image = std::move(d->image);
    return std::move(d->result);
}

Picture decodeBmp(const QByteArray& bytes, QSize target) {
    Picture result;
    if (!isBmp(bytes)) {
        result.failure = PictureFailure::Unsupported;
        return result;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    result.sourceSize = reader.size();
    if (!result.sourceSize.isValid() || result.sourceSize.isEmpty()) {
        result.failure = PictureFailure::Corrupt;
        return result;
    }
    if (pixels(result.sourceSize) > MaxPicturePixels) {
        result.failure = PictureFailure::TooLarge;
        return result;
    }
    if (bmpRowsCutShort(bytes, result.sourceSize)) {
        result.failure = PictureFailure::Corrupt;
        return result;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        // Qt refuses pictures above its own allocation limit as well.
        result.failure = PictureFailure::Corrupt;
        return result;
    }
    if (target.width() > 0 && target.height() > 0) {
        const QSize cover = image.size().scaled(target, Qt::KeepAspectRatioByExpanding);
        if (cover.width() < image.width() && cover.height() < image.height())
            image = image.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    result.image = std::move(image);
    return result;
}

Picture decodePicture(const QByteArray& bytes, QSize target) {
    if (isJpeg(bytes))
        return decodeJpeg(bytes, target);
    if (isBmp(bytes))
        return decodeBmp(bytes, target);
    Picture result;
    result.failure = PictureFailure::Unsupported;
    return result;
}

Picture loadPicture(const QString& path, QSize target) {
    const FileRead file = readFile(path, MaxPictureFileBytes);
    Picture result;
    switch (file.failure) {
    case ReadFailure::None:
        return decodePicture(file.bytes, target);
    case ReadFailure::Missing:
    case ReadFailure::NotRegular:
        result.failure = PictureFailure::NotFound;
        return result;
    case ReadFailure::TooLarge:
        result.failure = PictureFailure::TooLarge;
        return result;
    case ReadFailure::System:
        break;
    }
    throwReadFailure(path, file);
}

} // namespace kovima
