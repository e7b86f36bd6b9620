// Decoding JPEG and BMP pictures for a box of known size, with guards against huge or broken files.
#pragma once

#include "base/text_codec.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>

namespace kovima {

// No picture is decoded to more pixels than this; larger ones are refused before allocating.
constexpr std::int64_t MaxPicturePixels = 100'000'000;

enum class PictureFailure {
    None,
    Unsupported, // neither a JPEG nor a BMP
    TooLarge,    // the decoded picture (or the file) would exceed the limits
    Corrupt,     // the decoder gave up: broken data, or a file that ends before any of it
    NotFound     // no such file, or not a regular file (a folder, named pipe, device, dead link)
};

struct Picture {
    QImage image;
    QSize sourceSize; // as the file's header gives it (empty when unknown)
    PictureFailure failure = PictureFailure::None;
    bool ok() const { return failure == PictureFailure::None && !image.isNull(); }
};

// The box in device pixels: its size times the device pixel ratio, rounded up.
QSize deviceBox(QSize box, qreal devicePixelRatio);

// The size a JPEG of `source` pixels decodes to for `target`: the smallest of the scales 1/8,
// 2/8, 4/8 and 8/8 whose result covers the target on both sides, so a stretched or proportional
// drawing never enlarges a reduced picture. An empty target asks for the full size.
QSize jpegScaledSize(QSize source, QSize target);

// Decodes JPEG bytes (baseline or progressive; YCbCr, RGB, greyscale, CMYK or YCCK) straight to
// jpegScaledSize(). A truncated or damaged file gives what it holds, the rest grey. A clean
// failure, never an exit, for anything libjpeg refuses.
Picture decodeJpeg(const QByteArray& bytes, QSize target);

// Decodes BMP bytes through Qt, with the same size limit; a result larger than needed to cover
// the target is reduced to cover it.
Picture decodeBmp(const QByteArray& bytes, QSize target);

// Decodes JPEG or BMP bytes, recognised by their first bytes whatever the file is called.
Picture decodePicture(const QByteArray& bytes, QSize target);

// Reads (at most MaxPictureFileBytes) and decodes a picture file. Throws IoError when the file
// exists but cannot be read.
Picture loadPicture(const QString& path, QSize target);

} // namespace kovima
