// The picture loader on arbitrary bytes, read as a JPEG and as a BMP, for the media panel's box.
#include "presentation/picture_loader.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(const kovima::Picture& p) {
    if (p.ok() && (p.image.isNull() ||
                   std::int64_t(p.image.width()) * p.image.height() > kovima::MaxPicturePixels))
        std::abort();
    if (!p.ok() && !p.image.isNull())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QSize box(440, 260);
    check(kovima::decodePicture(bytes, box));
    // The same bytes behind each format's signature, so that every input reaches both decoders.
    check(kovima::decodeJpeg(QByteArray("\xFF\xD8\xFF", 3) + bytes, box));
    check(kovima::decodeBmp(QByteArray("BM") + bytes, box));
    return 0;
}
