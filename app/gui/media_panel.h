// The main window's media panel: the question's picture or text, the default picture, their
// aspect and alignment, and the clicks that toggle them. The window builds the three controls and
// hands them over; from then on this class alone draws on them, when the window's render or its
// look asks.
#pragma once

#include "appearance/settings_file.h"
#include "base/controls/widgets.h"
#include "presentation/font_code.h"

#include <QString>

namespace kovima {

class StudySession;
struct QuestionView;

class MediaPanel {
  public:
    // `frame` holds `picture`; `text` lies over both. The clicks on the picture stretch it or
    // not, on the text switch its alignment, until the panel is drawn again.
    MediaPanel(Panel* frame, PictureBox* picture, Memo* text);

    // The question put on show: the media text's font, and its media drawn again unless the same
    // showing's media is on show already; its neighbours' pictures decoded ahead.
    void showQuestion(const QuestionView& question, const StudySession& session);
    // No question on show: the default picture, no caption.
    void showDefaultPicture();

    // The look's default picture (kept as it was when the look's cannot be shown), its aspect
    // and the media text's alignment, drawn now; learnLook only remembers the aspect and the
    // alignment (the controls were built with that look).
    void takeLook(const settings::Look& look);
    void learnLook(const settings::Look& look);
    // The default picture chosen or removed in the customise window; `show` draws it now.
    void setDefaultPicture(const QString& name, bool show);
    const QString& defaultPicture() const { return m_defaultPicture; }
    // Line 19 as the customise window opens with it: the look's as the file wrote it, else the
    // alignment last chosen (by a question's font line or the customise window's sample), in the
    // file's own spelling.
    const QString& alignmentLine() const { return m_alignmentLine; }
    void setAlignmentLine(const QString& line) { m_alignmentLine = line; }

  private:
    void drawMedia(const QString& media, const FontChoice& fonts);
    void applyDefaultAspect();

    Panel* m_frame;
    PictureBox* m_picture;
    Memo* m_text;
    QString m_defaultPicture;
    PictureAspect m_defaultAspect = PictureAspect::Normal;
    QString m_alignmentLine;
    QString m_lastMedia;        // the media line last drawn
    unsigned m_mediaSerial = 0; // the last showing whose media was drawn again
};

} // namespace kovima
