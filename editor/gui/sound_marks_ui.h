// Quillo's sound buttons under the question and answer boxes: a file brought in for a mark, and
// the marks of a box played.
#pragma once

#include "editor/topic_model.h"
#include "presentation/sound_cue.h"

#include <QObject>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class QBoxLayout;

namespace quillo {

// The "Insert sound..." and "Play" buttons under a question or answer box, added to `row`.
class SoundButtons : public QObject {
    Q_OBJECT
  public:
    // `which` names the box in object names ("Question" gives BtnQuestionSound, BtnPlayQuestion);
    // `mediaLine` gives the record's media line, whose sound the question's Play button plays too.
    SoundButtons(QPlainTextEdit* box, const QString& which, QBoxLayout* row,
                 std::function<QString()> mediaLine, kovima::SoundCue& cue);
    QPushButton* insert;
    QPushButton* play;
    void setEnabled(bool enabled);

  private:
    void insertSound();
    void playSounds();
    QPlainTextEdit* m_box;
    std::function<QString()> m_mediaLine;
    kovima::SoundCue& m_cue;
};

} // namespace quillo
