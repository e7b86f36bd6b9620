// The media panel: a question's picture or text, the default picture, and their toggles.
#include "app/gui/main_window.h"
#include "presentation/picture_prefetch.h"

#include "appearance/colour_table.h"
#include "base/kovima_folder.h"
#include "base/text_codec.h"
#include "content/topic_file.h"
#include "presentation/picture_loader.h"

using namespace kovima;

namespace {

// Caption size in points for a name of n characters: longer names get smaller type.
int captionPointSize(qsizetype n) {
    if (n <= 18)
        return 18;
    if (n <= 21)
        return 16;
    if (n <= 31)
        return 14;
    if (n <= 38)
        return 12;
    if (n <= 50)
        return 10;
    return 8;
}

QString currentMediaName(const StudySession& s) {
    const auto& rows = s.topic().QuestionArray;
    const std::size_t row = s.counter();
    return row < rows.size() ? rows[row].media : QString();
}

// The media panel's picture box and its frame, whose caption tells what cannot be shown.
struct Pictures {
    Panel* frame;
    PictureBox* image;
};

void showNameMessage(const Pictures& p, const QString& name, const char* what) {
    p.image->hide();
    QFont font = p.frame->font();
    font.setPointSize(captionPointSize(name.size()));
    p.frame->setFont(font);
    setTextColour(p.frame, colours::textOn(background(p.frame), colours::Black));
    p.frame->setText(QStringLiteral("< ") + name.toUpper() + QStringLiteral(" >  ") +
                     QLatin1String(what));
}

// Decodes a picture for Image1's box; a file that exists but cannot be decoded shows "invalid"
// in the caption, one that vanished or is no file "not found". Returns whether Image1 now holds
// the picture.
bool loadIntoImage1(const Pictures& p, const QString& path, const QString& name) {
    const QSize box = deviceBox(p.image->size(), p.image->devicePixelRatioF());
    // A neighbour decoded ahead is used when the file has not changed since.
    const auto ahead = PicturePrefetch::instance().take(path, box);
    const Picture picture = ahead ? *ahead : loadPicture(path, box);
    if (!picture.ok()) {
        p.image->clear();
        showNameMessage(p, name,
                        picture.failure == PictureFailure::NotFound ? "not found" : "invalid");
        return false;
    }
    p.image->setImage(picture.image);
    return true;
}

// The default picture into Image1; a missing one leaves the box empty.
void loadDefaultPicture(const Pictures& p, const QString& name) {
    const auto path = KovimaFolder().findInside(KovimaFolder::Pictures, name);
    if (!path) {
        p.image->clear();
        return;
    }
    loadIntoImage1(p, *path, name);
}

} // namespace

void TForm1::DisplayMediaFileIfApplicable() {
    const QString media = currentMediaName(study.session());
    const MediaKind kind = mediaKindOf(media);
    const DisplayState& display = state.display;

    if (kind == MediaKind::Picture) {
        MemoMedia->hide();
        const auto path = KovimaFolder().findInside(KovimaFolder::MediaFiles, media);
        if (!path) {
            showNameMessage({PnlPicture, Image1}, media, "not found");
            return;
        }
        if (!loadIntoImage1({PnlPicture, Image1}, *path, media))
            return;
        PnlPicture->clear();
        Image1->show();
        Image1->setStretched(display.PictureMode.toUpper() == QLatin1String("STRETCHED"));
        return;
    }

    if (kind == MediaKind::Text) {
        Image1->hide();
        const auto path = KovimaFolder().findInside(KovimaFolder::MediaFiles, media);
        if (!path) {
            MemoMedia->hide();
            showNameMessage({PnlPicture, Image1}, media, "not found");
            return;
        }
        // A named pipe or a device is no text to show; neither is one too long to read beside
        // a question.
        const FileRead text = readFile(*path, MaxMediaTextBytes);
        if (!text.ok() && text.failure != ReadFailure::System) {
            MemoMedia->hide();
            showNameMessage({PnlPicture, Image1}, media,
                            text.failure == ReadFailure::TooLarge ? "invalid" : "not found");
            return;
        }
        MemoMedia->clearLines();
        MemoMedia->show();
        if (!text.ok())
            throwReadFailure(*path, text);
        MemoMedia->setLines(decodeTextFile(text.bytes));
        MemoMedia->setCentred(display.MediaTextAlignment.toUpper() != QLatin1String("LEFT"));
        MemoMedia->scrollToTop();
        return;
    }

    MemoMedia->hide();
    // A sound on the media line is heard with the question; the speaker beside the default
    // picture shows that it belongs to it.
    if (media.toUpper() != QLatin1String("MEDIA") && kind != MediaKind::Sound) {
        showNameMessage({PnlPicture, Image1}, media, "invalid");
    } else {
        PnlPicture->clear();
        Image1->show();
        loadDefaultPicture({PnlPicture, Image1}, state.display.DefaultPictureName);
    }
    ApplyPictureAspect();
}

void TForm1::ShowDefaultPicture() {
    MemoMedia->hide();
    Image1->show();
    loadDefaultPicture({PnlPicture, Image1}, state.display.DefaultPictureName);
    ApplyPictureAspect();
}

void TForm1::ApplyPictureAspect() {
    Image1->setStretched(settings::isStretched(state.display.PictureAspectSetting));
}

void TForm1::PrefetchNeighbourPictures() {
    if (!study.session().isRandom())
        prefetchNeighbourPictures(study.session().topic(), study.session().counter(),
                                  deviceBox(Image1->size(), Image1->devicePixelRatioF()));
}
