// Quillo's sound buttons: Insert sound... brings a file in and writes its mark, Play plays a box.
#include "editor/gui/sound_marks_ui.h"

#include "base/controls/widgets.h"
#include "base/io_error.h"
#include "base/kovima_folder.h"
#include "editor/gui/controls.h"
#include "editor/sound_files.h"
#include "presentation/sound_cue.h"
#include "presentation/sound_marks.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>

using kovima::KovimaFolder;

namespace quillo {

// `mediaLine` decides which box this serves: a callable one marks the question, an empty one the
// answer, and playSounds() branches on it. The object is a child of `box` and goes with it, while
// `cue` is kept by reference and must outlive it.
SoundButtons::SoundButtons(QPlainTextEdit* box, const QString& which, QBoxLayout* row,
                           std::function<QString()> mediaLine, kovima::SoundCue& cue)
    : QObject(box), m_box(box), m_mediaLine(std::move(mediaLine)), m_cue(cue) {
    insert = named(new QPushButton(QStringLiteral("Insert sound..."), box->parentWidget()),
                   QStringLiteral("Btn%1Sound").arg(which));
    play = named(new QPushButton(QStringLiteral("Play"), box->parentWidget()),
                 QStringLiteral("BtnPlay%1").arg(which));
    play->setToolTip(QStringLiteral("Plays the sounds this box names"));
    // Tab keeps going from the question to the answer.
    insert->setFocusPolicy(Qt::ClickFocus);
    play->setFocusPolicy(Qt::ClickFocus);
    row->addWidget(insert);
    row->addWidget(play);
    row->addStretch(1);
    connect(insert, &QPushButton::clicked, this,
            [this] { kovima::runGuarded([this] { insertSound(); }); });
    connect(play, &QPushButton::clicked, this, [this] { playSounds(); });
}

// The buttons belong to the box's parent widget, so disabling the box does not reach them; this
// switches both.
void SoundButtons::setEnabled(bool enabled) {
    insert->setEnabled(enabled);
    play->setEnabled(enabled);
}

void SoundButtons::insertSound() {
    QFileDialog dialog(m_box->window(), QStringLiteral("Insert a sound"));
    dialog.setObjectName(QStringLiteral("DlgSound"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Sounds (*.mp3 *.ogg *.opus *.wav *.flac *.m4a "
                                          "*.MP3 *.OGG *.OPUS *.WAV *.FLAC *.M4A)"),
                           QStringLiteral("All files (*)")});
    // Without a media folder the dialog keeps its own starting directory.
    if (const auto media = KovimaFolder().find(KovimaFolder::MediaFiles))
        dialog.setDirectory(*media);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The mark takes the name returned here, not the chosen path. An exception at this point
    // leaves the box's text as it was.
    const QString name = bringIntoMediaFiles(dialog.selectedFiles().constFirst());
    // Goes in at the cursor and replaces a selection; a returned name of dog.mp3 gives
    // [sound:dog.mp3].
    m_box->insertPlainText(QStringLiteral("[sound:%1]").arg(name));
    m_box->setFocus();
}

void SoundButtons::playSounds() {
    // Each Play tells its own problem.
    m_cue.newSession();
    const QString text = m_box->toPlainText();
    // The media line is asked for at each click, so an edit made since the last Play counts.
    m_cue.questionShown(m_mediaLine ? kovima::questionSoundsOf(text, m_mediaLine())
                                    : kovima::answerSoundsOf(text),
                        {}, false);
}

} // namespace quillo
