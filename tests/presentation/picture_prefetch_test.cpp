// Pictures decoded ahead: the same picture as a direct decode, never a stale one.
#include "support/folder.h"

#include "base/paths.h"
#include "content/loaded_topic.h"
#include "presentation/picture_prefetch.h"

#include <QFile>
#include <algorithm>
#include <vector>

using namespace kovima;
using namespace kovima::test;

namespace {

class PrefetchTest : public ::testing::Test {
  protected:
    void SetUp() override { PicturePrefetch::instance().clear(); }
    void TearDown() override { PicturePrefetch::instance().clear(); }
    void writePhoto(const QString& name, QColor colour, QSize size = {1200, 800}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(folder.path() + "/" + name, "JPEG", 90));
    }
    WorkingFolder folder;
};

TEST_F(PrefetchTest, GivesTheSamePictureAsADirectDecode) {
    writePhoto("a.jpg", Qt::blue);
    const QSize box(440, 260);
    PicturePrefetch::instance().request("a.jpg", box);
    const auto ahead = PicturePrefetch::instance().take("a.jpg", box);
    ASSERT_TRUE(ahead.has_value());
    const Picture direct = loadPicture("a.jpg", box);
    EXPECT_EQ(ahead->image.size(), direct.image.size());
    EXPECT_EQ(ahead->image, direct.image);
}

TEST_F(PrefetchTest, NothingForAnotherBoxOrAFileNeverAskedFor) {
    writePhoto("a.jpg", Qt::blue);
    PicturePrefetch::instance().request("a.jpg", {440, 260});
    EXPECT_FALSE(PicturePrefetch::instance().take("a.jpg", {880, 520}).has_value());
    EXPECT_FALSE(PicturePrefetch::instance().take("b.jpg", {440, 260}).has_value());
}

TEST_F(PrefetchTest, AFileChangedAfterTheRequestIsNotTakenFromAhead) {
    writePhoto("a.jpg", Qt::blue);
    PicturePrefetch::instance().request("a.jpg", {440, 260});
    // Replaced by another picture of another size: the old decode must not be shown.
    writePhoto("a.jpg", Qt::red, {900, 700});
    QFile changed(folder.path() + "/a.jpg");
    ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
    changed.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    EXPECT_FALSE(PicturePrefetch::instance().take("a.jpg", {440, 260}).has_value());
}

TEST_F(PrefetchTest, ABrokenPictureIsLeftToTheDirectDecodeToReport) {
    folder.writeBytes("bad.jpg", QByteArray("\xFF\xD8\xFF\xE0 not really", 14));
    PicturePrefetch::instance().request("bad.jpg", {440, 260});
    EXPECT_FALSE(PicturePrefetch::instance().take("bad.jpg", {440, 260}).has_value());
}

// Which questions' pictures are decoded ahead: only those just before and after the one on show,
// found in mediafiles/ without regard to case, and only pictures (JPG or BMP by name).
TEST_F(PrefetchTest, AsksForThePicturesOfTheNeighboursOfTheQuestionOnShowOnly) {
    folder.mkdir("mediafiles");
    LoadedTopic topic;
    topic.NumberOfQuestions = 6;
    for (int row = 1; row <= 6; ++row) {
        // Row 6 is a photo too, but named as a text: never decoded ahead.
        const QString name = QStringLiteral("p%1.%2").arg(row).arg(row == 6 ? "txt" : "jpg");
        writePhoto("mediafiles/" + name, Qt::green, {300, 200});
        topic.QuestionArray[static_cast<size_t>(row)].media = name.toUpper();
    }
    const QSize box(440, 260);
    struct Case {
        int onShow;
        std::vector<int> ahead;
    };
    for (const Case& c : {Case{3, {2, 4}}, Case{1, {2}}, Case{5, {4}}}) {
        PicturePrefetch::instance().clear();
        prefetchNeighbourPictures(topic, c.onShow, box);
        for (int row = 1; row <= 6; ++row) {
            const auto path = paths::resolveInside(
                QStringLiteral("mediafiles"), topic.QuestionArray[static_cast<size_t>(row)].media);
            ASSERT_TRUE(path.has_value()) << row;
            const bool expected = std::find(c.ahead.begin(), c.ahead.end(), row) != c.ahead.end();
            EXPECT_EQ(PicturePrefetch::instance().take(*path, box).has_value(), expected)
                << "on show " << c.onShow << ", row " << row;
        }
    }
}

} // namespace
