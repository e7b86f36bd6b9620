// The picture loader: scaled JPEG decoding, the colour spaces, BMP, and broken or huge files.
#include "presentation/picture_loader.h"

#include "base/io_error.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <vector>

using namespace kovima;

namespace {

// Builds small pictures in memory, encodes them with Qt or libjpeg, and checks what decodeJpeg,
// decodeBmp, decodePicture and loadPicture make of them: the decoded size, a few sampled colours,
// or the kind of failure. The byte helpers find the frame header and the coded data in a JPEG, so
// that tests can cut it, spoil it or make it claim another size. Flat halves of red and blue keep
// the samples meaningful after scaling and lossy coding. The last tests go through real files in a
// temporary folder.
const QSize Box(440, 260);

// Left half red, right half blue: easy to check after scaling.
QImage twoColours(QSize size, QImage::Format format = QImage::Format_RGB32) {
    QImage image(size, format);
    QPainter p(&image);
    p.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    // The right half takes what the left leaves over, so an odd width has no unpainted column: 881
    // gives 440 and 441. The image starts with undefined pixels, so a gap would show as random
    // colour.
    p.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), Qt::blue);
    return image;
}

QByteArray encode(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name from which the writer could take it.
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// Colours within a small JPEG tolerance.
void expectNear(QRgb actual, QColor expected, const char* where) {
    // JPEG is lossy, so each channel may be off by 24: for a red of 255, anything from 231 up
    // passes.
    EXPECT_NEAR(qRed(actual), expected.red(), 24) << where;
    EXPECT_NEAR(qGreen(actual), expected.green(), 24) << where;
    EXPECT_NEAR(qBlue(actual), expected.blue(), 24) << where;
}

void expectTwoColours(const QImage& image) {
    // The samples lie at one and three quarters of the width, far from the middle, where scaling
    // and JPEG blocks blend red and blue. For 750 x 500 they are x = 187 and x = 562 in row 250.
    const int y = image.height() / 2;
    expectNear(image.pixel(image.width() / 4, y), Qt::red, "left half");
    expectNear(image.pixel(image.width() * 3 / 4, y), Qt::blue, "right half");
}

// Offset of the first frame header (SOF0 baseline or SOF2 progressive).
qsizetype frameHeader(const QByteArray& jpeg) {
    // The search starts after the two bytes of the start marker. The bound i + 9 keeps the height
    // and width fields, at offsets 5 to 8 of the header, inside the data for withClaimedSize.
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        // Plain char may be signed, and then 0xFF would compare as -1 and never match.
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2))
            return i;
    }
    return -1;
}

// Offset of the first byte of entropy-coded data (just past the start-of-scan header).
qsizetype scanData(const QByteArray& jpeg) {
    for (qsizetype i = 2; i + 3 < jpeg.size(); ++i) {
        // The two bytes after the marker hold the header's length, high byte first, and count
        // themselves. With three colour components the length is 12, so the coded data starts at i
        // + 14.
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF &&
            static_cast<unsigned char>(jpeg[i + 1]) == 0xDA)
            return i + 2 +
                   (static_cast<unsigned char>(jpeg[i + 2]) << 8 |
                    static_cast<unsigned char>(jpeg[i + 3]));
    }
    return -1;
}

// Top half red, bottom half blue.
QImage topAndBottom(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, size.width(), size.height() / 2, Qt::red);
    p.fillRect(0, size.height() / 2, size.width(), size.height() - size.height() / 2, Qt::blue);
    return image;
}

// Changes only the size fields of the frame header; the coded data still belongs to the old size.
// The height comes before the width, each as two bytes with the high byte first: 60000 is 0xEA60,
// stored as EA 60. The array is taken by value, so the caller's JPEG stays as it was.
QByteArray withClaimedSize(QByteArray jpeg, int width, int height) {
    const qsizetype sof = frameHeader(jpeg);
    EXPECT_GE(sof, 0);
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    return jpeg;
}

// A CMYK or YCCK JPEG of one ink colour, written by libjpeg itself (Qt writes no CMYK).
QByteArray cmykJpeg(QSize size, J_COLOR_SPACE stored, bool adobeMarker,
                    const unsigned char ink[4]) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The error handler must be in place before jpeg_create_compress, which already reports
    // through it.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates the output itself and may move it while it grows, so out and outSize count
    // only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(size.width());
    cinfo.image_height = JDIMENSION(size.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    // The defaults depend on in_color_space, so that is set first. They also choose a stored
    // colour space, so jpeg_set_colorspace has to follow.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, stored);
    // jpeg_set_colorspace turns the Adobe marker on for CMYK and YCCK, so the choice made here
    // must come after it.
    cinfo.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // One row of four bytes a pixel is enough, as the same row is written for the whole height.
    std::vector<unsigned char> row(std::size_t(size.width()) * 4);
    for (int x = 0; x < size.width(); ++x)
        std::copy(ink, ink + 4, row.begin() + std::ptrdiff_t{x} * 4);
    // jpeg_write_scanlines moves next_scanline forward, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The bytes are copied here because jpeg_destroy_compress leaves the output buffer to the
    // caller, who frees it on the next line.
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outSize));
    std::free(out);
    return bytes;
}

// ---- The decoded size

struct ScaleCase {
    QSize source;
    QSize target;
    QSize expected;
};

TEST(PictureScale, SmallestFastEighthThatCoversTheBox) {
    // The expected sizes are the source at 1/8, 2/8, 4/8 or whole, rounded up, and a reduction
    // counts only if both sides still reach the box. For 1200 x 800, 2/8 gives 300 x 200, too
    // small, so 4/8 with 600 x 400 is expected.
    const ScaleCase cases[] = {
        {{6000, 4000}, Box, {750, 500}},          // 1/8 covers 440 x 260
        {{3000, 2000}, Box, {750, 500}},          // 1/8 would be 375 wide: 2/8
        {{880, 520}, Box, {440, 260}},            // exactly half
        {{881, 520}, Box, {441, 260}},            // rounded up, never below the box
        {{1200, 800}, Box, {600, 400}},           // 3/8 would cover, but 4/8 decodes faster
        {{640, 400}, Box, {640, 400}},            // 6/8 would cover, but whole is faster
        {{400, 300}, Box, {400, 300}},            // smaller than the box: as it is
        {{100, 10000}, Box, {100, 10000}},        // cannot cover the width: full size
        {{6000, 4000}, {880, 520}, {1500, 1000}}, // a device pixel ratio of 2
        {{6000, 4000}, {}, {6000, 4000}},         // no box: full size
    };
    for (const ScaleCase& c : cases)
        EXPECT_EQ(jpegScaledSize(c.source, c.target), c.expected)
            << c.source.width() << "x" << c.source.height() << " for " << c.target.width() << "x"
            << c.target.height();
    // The box is multiplied by the device pixel ratio: 440 x 1.25 = 550 and 260 x 1.25 = 325.
    EXPECT_EQ(deviceBox(Box, 2.0), QSize(880, 520));
    EXPECT_EQ(deviceBox(Box, 1.25), QSize(550, 325));
}

// ---- JPEG decoding

TEST(JpegDecode, LargePhotoIsDecodedReducedForTheBox) {
    const QByteArray jpeg = encode(twoColours({3000, 2000}), "jpg");
    const Picture p = decodeJpeg(jpeg, Box);
    ASSERT_TRUE(p.ok());
    // sourceSize keeps the size from the file while the image is reduced: 1/8 would be 375 x 250,
    // so 2/8 is used.
    EXPECT_EQ(p.sourceSize, QSize(3000, 2000));
    EXPECT_EQ(p.image.size(), QSize(750, 500));
    expectTwoColours(p.image);
}

TEST(JpegDecode, WithoutABoxTheFullSizeIsDecoded) {
    // A default QSize is invalid (-1 x -1) and stands for "no box".
    const Picture p = decodeJpeg(encode(twoColours({320, 200}), "jpg"), {});
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.image.size(), QSize(320, 200));
    expectTwoColours(p.image);
}

TEST(JpegDecode, ProgressiveJpeg) {
    const QByteArray jpeg = encode(twoColours({1760, 1040}), "jpg", true);
    const qsizetype sof = frameHeader(jpeg);
    ASSERT_GE(sof, 0);
    // Without this check a writer that ignored the progressive setting would let the test pass on
    // a baseline file. The size is four times the box, so 2/8 fits it exactly.
    ASSERT_EQ(static_cast<unsigned char>(jpeg[sof + 1]), 0xC2) << "the fixture is not progressive";
    const Picture p = decodeJpeg(jpeg, Box);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.image.size(), QSize(440, 260));
    expectTwoColours(p.image);
}

TEST(JpegDecode, GreyscaleJpeg) {
    QImage grey(200, 100, QImage::Format_Grayscale8);
    grey.fill(0);
    // The temporary painter is destroyed at the end of this statement, so the painting is finished
    // before the image is encoded.
    QPainter(&grey).fillRect(100, 0, 100, 100, QColor(200, 200, 200));
    const QByteArray jpeg = encode(grey, "jpg");
    const Picture p = decodeJpeg(jpeg, Box);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.image.size(), QSize(200, 100));
    expectNear(p.image.pixel(50, 50), QColor(0, 0, 0), "dark half");
    expectNear(p.image.pixel(150, 50), QColor(200, 200, 200), "light half");
}

TEST(JpegDecode, CmykAndYcckJpegs) {
    // Pure red ink: no cyan, full magenta and yellow, no black.
    const unsigned char plainRed[4] = {0, 255, 255, 0};
    const unsigned char adobeRed[4] = {255, 0, 0, 255}; // Adobe stores the inverse
    struct Case {
        J_COLOR_SPACE stored;
        bool adobe;
        const unsigned char* ink;
        const char* name;
    };
    // Only the Adobe marker tells the two ways of storing ink apart, so the inverted values go
    // with the marker and the plain ones without it. All three must come out as the same red.
    const Case cases[] = {{JCS_CMYK, true, adobeRed, "Adobe CMYK"},
                          {JCS_YCCK, true, adobeRed, "Adobe YCCK"},
                          {JCS_CMYK, false, plainRed, "plain CMYK"}};
    for (const Case& c : cases) {
        const Picture p = decodeJpeg(cmykJpeg({1000, 600}, c.stored, c.adobe, c.ink), Box);
        ASSERT_TRUE(p.ok()) << c.name;
        // Half of 1000 x 600 is used, since 2/8 would be 250 wide, less than the box.
        EXPECT_EQ(p.image.size(), QSize(500, 300)) << c.name;
        expectNear(p.image.pixel(250, 150), Qt::red, c.name);
    }
}

// ---- BMP decoding

TEST(BmpDecode, SmallBmpAsItIs) {
    const Picture p = decodeBmp(encode(twoColours({300, 200}), "bmp"), Box);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.image.size(), QSize(300, 200));
    // BMP stores the colours without loss and this one is not scaled, so the pixels are compared
    // exactly.
    EXPECT_EQ(p.image.pixel(75, 100), qRgb(255, 0, 0));
    EXPECT_EQ(p.image.pixel(225, 100), qRgb(0, 0, 255));
}

TEST(BmpDecode, LargeBmpReducedToCoverTheBox) {
    // This goes through decodePicture, so recognising the BMP from its bytes is tested along with
    // the reduction.
    const Picture p = decodePicture(encode(twoColours({1760, 1040}), "bmp"), Box);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.sourceSize, QSize(1760, 1040));
    EXPECT_EQ(p.image.size(), QSize(440, 260));
    expectTwoColours(p.image);
}

// ---- Broken and hostile input: a clean failure

TEST(BrokenPicture, CleanFailures) {
    const QByteArray jpeg = encode(twoColours({400, 300}), "jpg");
    const QByteArray bmp = encode(twoColours({40, 30}), "bmp");
    QByteArray noise(4096, '\0');
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator rng(7);
    for (char& c : noise)
        c = char(rng.bounded(256));
    // With the JPEG start in front the noise is taken for a JPEG, which turns the expected failure
    // from Unsupported into Corrupt.
    QByteArray jpegNoise = QByteArray("\xFF\xD8\xFF", 3) + noise;

    QByteArray hugeBmp = bmp;
    // In a BMP header the width is at offset 18 and the height at 22, each 32 bits with the low
    // byte first. The pixel data stays that of 40 x 30.
    qToLittleEndian<qint32>(12000, hugeBmp.data() + 18);
    qToLittleEndian<qint32>(9000, hugeBmp.data() + 22);

    struct Case {
        const char* name;
        QByteArray bytes;
        QSize target;
        PictureFailure expected;
    };
    // The size limit applies to what would be decoded. 60000 x 60000 in full is 3.6 billion pixels
    // and TooLarge; for the box, 1/8 gives 7500 x 7500, which passes the limit. The data then
    // holds only 50 x 38 blocks of 8 x 8, less than one row of 7500 blocks, so the result is
    // Corrupt, as for a file ending in its first row.
    const Case cases[] = {
        {"JPEG header only", jpeg.left(frameHeader(jpeg) + 20), Box, PictureFailure::Corrupt},
        {"JPEG ending in its first row of blocks", jpeg.left(scanData(jpeg) + 40), Box,
         PictureFailure::Corrupt},
        {"random bytes", noise, Box, PictureFailure::Unsupported},
        {"random bytes after a JPEG start", jpegNoise, Box, PictureFailure::Corrupt},
        {"empty", QByteArray(), Box, PictureFailure::Unsupported},
        {"60000 x 60000 in full",
         withClaimedSize(jpeg, 60000, 60000),
         {},
         PictureFailure::TooLarge},
        {"60000 x 60000 for the box", withClaimedSize(jpeg, 60000, 60000), Box,
         PictureFailure::Corrupt},
        {"BMP claiming 12000 x 9000", hugeBmp, Box, PictureFailure::TooLarge},
        {"truncated BMP", bmp.left(100), Box, PictureFailure::Corrupt},
    };
    for (const Case& c : cases) {
        const Picture p = decodePicture(c.bytes, c.target);
        EXPECT_EQ(p.failure, c.expected) << c.name;
        // A failure must not carry a half-filled image that a caller could show by mistake.
        EXPECT_TRUE(p.image.isNull()) << c.name;
        EXPECT_FALSE(p.ok()) << c.name;
    }
}

// ---- Truncated and damaged JPEGs: what the file holds, the rest grey

const QColor MidGrey(128, 128, 128);

TEST(DamagedJpeg, ATruncatedFileShowsItsTopAndGreyBelow) {
    const QByteArray whole = encode(topAndBottom({400, 320}), "jpg");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Blue starts halfway; cut at 40 % of the data the file holds none of it.
    const qsizetype cut = scanData(whole) + (whole.size() - scanData(whole)) * 4 / 10;
    // The second case adds a new start marker after the cut; it must neither fail the decode nor
    // change the picture.
    const Case cases[] = {
        {"baseline", whole.left(cut)},
        {"baseline, cut and followed by a second start of picture",
         whole.left(cut) + QByteArray("\xFF\xD8\xFF\xE0", 4)},
    };
    for (const Case& c : cases) {
        const Picture p = decodeJpeg(c.bytes, Box);
        ASSERT_TRUE(p.ok()) << c.name;
        // At 400 wide the picture is narrower than the box, so it is not reduced and the rows
        // sampled below are rows of the source.
        EXPECT_EQ(p.image.size(), QSize(400, 320)) << c.name;
        expectNear(p.image.pixel(200, 20), Qt::red, c.name);
        expectNear(p.image.pixel(200, 300), MidGrey, c.name);
        EXPECT_NE(QColor(p.image.pixel(200, 300)), QColor(Qt::blue)) << c.name;
    }
}

TEST(DamagedJpeg, AProgressiveFileCutShortShowsTheWholePictureCoarsely) {
    const QByteArray whole = encode(topAndBottom({400, 320}), "jpg", true);
    // A progressive file holds the whole picture in successive, finer scans, so 70 % of it already
    // reaches the bottom. The same cut in a baseline file would lose the lower rows.
    const Picture p = decodeJpeg(whole.left(whole.size() * 7 / 10), Box);
    ASSERT_TRUE(p.ok());
    expectNear(p.image.pixel(200, 20), Qt::red, "top");
    expectNear(p.image.pixel(200, 300), Qt::blue, "bottom");
}

TEST(DamagedJpeg, SpoiltBytesInTheMiddleStillGiveAPicture) {
    QByteArray bytes = encode(topAndBottom({400, 320}), "jpg");
    const qsizetype middle = scanData(bytes) + (bytes.size() - scanData(bytes)) / 2;
    // The value written is not 0xFF, so these bytes start no marker themselves: the damage is to
    // the coded data.
    for (qsizetype i = middle; i < middle + 64; ++i)
        bytes[i] = char(0x55);
    const Picture p = decodeJpeg(bytes, Box);
    ASSERT_TRUE(p.ok());
    // Only the top is checked, because what a decoder makes of the data after the damage cannot be
    // foreseen.
    expectNear(p.image.pixel(200, 20), Qt::red, "top, before the damage");
}

TEST(DamagedJpeg, AFewRowsClaimingAHugeHeightShowTheirRowsAndGreyBelow) {
    // 64 x 64 pixels of data in a file that claims 64 x 60000.
    const QByteArray jpeg = withClaimedSize(encode(topAndBottom({64, 64}), "jpg"), 64, 60000);
    const Picture p = decodeJpeg(jpeg, Box);
    ASSERT_TRUE(p.ok());
    // A width of 64 cannot cover the box, so the picture comes at full size: 3.84 million pixels,
    // far from the 3.6 billion refused above.
    EXPECT_EQ(p.image.size(), QSize(64, 60000));
    expectNear(p.image.pixel(32, 4), Qt::red, "first rows");
    expectNear(p.image.pixel(32, 40), Qt::blue, "the data's last rows");
    // Compared exactly, because this row is filled in and not decoded. The data ends at row 63,
    // and its blue starts at row 32.
    EXPECT_EQ(QColor(p.image.pixel(32, 59999)), MidGrey);
}

// A progressive decode must keep the coefficients of the whole picture, whatever the output scale.
// At 60000 x 60000 that is 7500 x 7500 blocks of 128 bytes, about 7.2 GB for one full-size
// component. The kind of failure is left open; the claimed size is still reported.
TEST(BrokenPicture, ProgressiveJpegClaimingAHugeSizeFailsCleanly) {
    const QByteArray jpeg =
        withClaimedSize(encode(twoColours({64, 64}), "jpg", true), 60000, 60000);
    const Picture p = decodeJpeg(jpeg, Box);
    EXPECT_FALSE(p.ok());
    EXPECT_EQ(p.sourceSize, QSize(60000, 60000));
}

// ---- Files

TEST(PictureFile, RandomBytesNamedJpgAndAnOversizedFile) {
    QTemporaryDir dir;
    const QString noise = dir.filePath("photo.jpg");
    {
        // The inner block closes the file, so its bytes are written out before loadPicture opens
        // it by name.
        QFile f(noise);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("This is not a picture at all.\r\n");
    }
    // The content decides, not the name: without a JPEG start the file is Unsupported, not
    // Corrupt.
    EXPECT_EQ(loadPicture(noise, Box).failure, PictureFailure::Unsupported);

    // A sparse file larger than any picture we read: refused without reading it.
    const QString big = dir.filePath("big.jpg");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A proper JPEG start makes sure that the size alone is the reason for the refusal.
        f.write("\xFF\xD8\xFF", 3);
        ASSERT_TRUE(f.resize(MaxPictureFileBytes + 1));
    }
    EXPECT_EQ(loadPicture(big, Box).failure, PictureFailure::TooLarge);

    const QString good = dir.filePath("good.JPG");
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(encode(twoColours({880, 520}), "jpg"));
    }
    const Picture p = loadPicture(good, Box);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.image.size(), QSize(440, 260));
}

TEST(PictureFile, MissingFileIsNotFoundAndAnUnreadableOneAnInputOutputError) {
    QTemporaryDir dir;
    EXPECT_EQ(loadPicture(dir.filePath("gone.jpg"), Box).failure, PictureFailure::NotFound);
    // A link to the process's own memory opens as a file, but its first read fails.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), dir.filePath("mem.jpg")));
    // A missing file is an ordinary result, but a read that fails is thrown. The link needs Linux:
    // reading /proc/self/mem starts at address 0, which is not mapped.
    EXPECT_THROW(loadPicture(dir.filePath("mem.jpg"), Box), IoError);
}

} // namespace
