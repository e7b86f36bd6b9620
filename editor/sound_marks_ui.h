// Quillo's sounds: a chosen file brought into mediafiles/ for a mark, the marks of a box played,
// and the first sound a topic names that mediafiles/ lacks.
#pragma once

#include "editor/topic_model.h"
#include "presentation/sound_cue.h"

#include <QObject>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class QBoxLayout;

namespace quillo {

// The name under which `source` is in mediafiles/, as a sound mark can hold it: a file inside it
// keeps its place (its path below the folder); any other is copied in under its own name, or, when
// a different file has that name in any letter case, under the first free "name (2).ext",
// "name (3).ext", ...; a file of the same bytes there is used as it is. Brackets in a name become
// parentheses. Nothing in mediafiles/ is ever replaced. Throws IoError when the copy fails.
QString bringIntoMediaFiles(const QString& source);

// "Sound not found: NAME (question LABEL)." for the first sound of the topic (a mark in a question
// or answer, or a sound on a media line) that mediafiles/ does not hold as a file; empty when
// every sound is there.
QString missingSoundText(const Topic& topic);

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
