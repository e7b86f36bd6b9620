// The main window's media panel (see the header).
#include "app/gui/media_panel.h"

#include "appearance/colour_table.h"
#include "appearance/gui/picture_windows.h"
#include "appearance/picture_files.h"
#include "base/kovima_folder.h"
#include "base/text_codec.h"
#include "content/topic_file.h"
#include "presentation/picture_loader.h"
#include "presentation/picture_prefetch.h"
#include "session/study_view.h"

namespace kovima {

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

// Decodes a picture for the picture box; a file that exists but cannot be decoded shows "invalid"
// in the caption, one that vanished or is no file "not found". Returns whether the box now holds
// the picture.
bool drawPicture(const Pictures& p, const QString& path, const QString& name) {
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

// The default picture into the picture box; a missing one leaves the box empty.
void loadDefaultPicture(const Pictures& p, const QString& name) {
    const auto path = KovimaFolder().findInside(KovimaFolder::Pictures, name);
    if (!path) {
        p.image->clear();
        return;
    }
    drawPicture(p, *path, name);
}

void applyBoxFont(QWidget* box, const BoxFont& font) {
    QFont f(font.family);
    f.setPointSize(font.pointSize);
    box->setFont(f);
}

// An alignment as line 19 of the settings file spells it.
QString alignmentLineOf(TextAlign align) {
    return align == TextAlign::Center ? QStringLiteral("center") : QStringLiteral("left");
}

} // namespace

MediaPanel::MediaPanel(Panel* frame, PictureBox* picture, Memo* text)
    : m_frame(frame), m_picture(picture), m_text(text),
      m_defaultPicture(KovimaFolder::fileName(KovimaFolder::DefaultPicture)) {
    for (auto clicked : {&PictureBox::clicked, &PictureBox::rightClicked})
        QObject::connect(picture, clicked, picture,
                         [picture] { picture->setStretched(!picture->isStretched()); });
    QObject::connect(text, &Memo::clicked, text, [text] { text->setCentred(!text->isCentred()); });
}

void MediaPanel::showQuestion(const QuestionView& q, const StudySession& session) {
    applyBoxFont(m_text, q.fonts.media);
    m_alignmentLine = alignmentLineOf(q.fonts.media.align);
    // A media file shared with the question before is left as it is (and as the learner set it).
    if (q.showing.mediaSerial != m_mediaSerial || q.media != m_lastMedia)
        drawMedia(q.media, q.fonts);
    m_mediaSerial = q.showing.mediaSerial;
    m_lastMedia = q.media;
    // The pictures before and after, decoded ahead in a Regular sequence (the only order in which
    // the next question is known).
    if (!session.isRandom())
        prefetchNeighbourPictures(session.topic(), session.counter(),
                                  deviceBox(m_picture->size(), m_picture->devicePixelRatioF()));
}

void MediaPanel::drawMedia(const QString& media, const FontChoice& fonts) {
    const MediaKind kind = mediaKindOf(media);
    const Pictures pictures{m_frame, m_picture};

    if (kind == MediaKind::Picture) {
        m_text->hide();
        const auto path = KovimaFolder().findInside(KovimaFolder::MediaFiles, media);
        if (!path) {
            showNameMessage(pictures, media, "not found");
            return;
        }
        if (!drawPicture(pictures, *path, media))
            return;
        m_frame->clear();
        m_picture->show();
        m_picture->setStretched(fonts.picture == PictureAspect::Stretched);
        return;
    }

    if (kind == MediaKind::Text) {
        m_picture->hide();
        const auto path = KovimaFolder().findInside(KovimaFolder::MediaFiles, media);
        if (!path) {
            m_text->hide();
            showNameMessage(pictures, media, "not found");
            return;
        }
        // A named pipe or a device is no text to show; neither is one too long to read beside
        // a question.
        const FileRead text = readFile(*path, MaxMediaTextBytes);
        if (!text.ok() && text.failure != ReadFailure::System) {
            m_text->hide();
            showNameMessage(pictures, media,
                            text.failure == ReadFailure::TooLarge ? "invalid" : "not found");
            return;
        }
        m_text->clearLines();
        m_text->show();
        if (!text.ok())
            throwReadFailure(*path, text);
        m_text->setLines(decodeTextFile(text.bytes));
        m_text->setCentred(fonts.media.centred());
        m_text->scrollToTop();
        return;
    }

    m_text->hide();
    // A sound on the media line is heard with the question; the speaker beside the default
    // picture shows that it belongs to it.
    if (media.toUpper() != QLatin1String("MEDIA") && kind != MediaKind::Sound) {
        showNameMessage(pictures, media, "invalid");
    } else {
        m_frame->clear();
        m_picture->show();
        loadDefaultPicture(pictures, m_defaultPicture);
    }
    applyDefaultAspect();
}

void MediaPanel::showDefaultPicture() {
    m_frame->setText(QString());
    m_text->hide();
    m_picture->show();
    loadDefaultPicture({m_frame, m_picture}, m_defaultPicture);
    applyDefaultAspect();
}

void MediaPanel::applyDefaultAspect() {
    m_picture->setStretched(m_defaultAspect == PictureAspect::Stretched);
}

void MediaPanel::takeLook(const settings::Look& look) {
    // A missing or unreadable picture keeps the one shown before, without a message.
    const auto picture = pictures::inLibrary(look.pictureDefault);
    if (picture && pictures::show(m_picture, *picture))
        m_defaultPicture = look.pictureDefault;
    learnLook(look);
    m_picture->setStretched(look.stretched());
    m_text->setCentred(!look.left());
}

void MediaPanel::learnLook(const settings::Look& look) {
    m_defaultAspect = look.stretched() ? PictureAspect::Stretched : PictureAspect::Normal;
    m_alignmentLine = look.textBoxAlign;
}

void MediaPanel::setDefaultPicture(const QString& name, bool show) {
    m_defaultPicture = name;
    if (!show)
        return;
    if (const auto path = pictures::inLibrary(name))
        pictures::show(m_picture, *path);
}

} // namespace kovima
