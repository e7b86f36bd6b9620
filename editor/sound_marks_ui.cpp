// Quillo's sound buttons, the copy into mediafiles/ and the check for missing sounds.
#include "editor/sound_marks_ui.h"

#include "app/controls/widgets.h"
#include "app/io_error.h"
#include "app/kovima_folder.h"
#include "app/text_codec.h"
#include "content/topic_file.h"
#include "editor/controls.h"
#include "presentation/sound_cue.h"
#include "presentation/sound_marks.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>

using kovima::KovimaFolder;

namespace quillo {

QString bringIntoMediaFiles(const QString& source) {
    const QString folder =
        QFileInfo(KovimaFolder().ensure(KovimaFolder::MediaFiles)).canonicalFilePath();
    const QString real = QFileInfo(source).canonicalFilePath();
    if (!folder.isEmpty() && real.startsWith(folder + QLatin1Char('/')))
        return real.mid(folder.size() + 1);
    QString name = QFileInfo(source).fileName();
    kovima::copyFileAtomically(source, KovimaFolder().pathInside(KovimaFolder::MediaFiles, name),
                               kovima::MaxSoundFileBytes);
    return name;
}

QString missingSoundText(const Topic& topic) {
    const QString media = KovimaFolder::relative(KovimaFolder::MediaFiles);
    for (const Record& r : topic.records) {
        QStringList names = kovima::soundMarksIn(r.question) + kovima::soundMarksIn(r.answer);
        if (kovima::mediaKindOf(r.media) == kovima::MediaKind::Sound)
            names << r.media;
        for (const QString& name : names)
            if (!kovima::resolveSoundFile(media, name).ok())
                return QStringLiteral("Sound not found: %1 (question %2).").arg(name, r.label);
    }
    return {};
}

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
    if (const auto media = KovimaFolder().find(KovimaFolder::MediaFiles))
        dialog.setDirectory(*media);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString name = bringIntoMediaFiles(dialog.selectedFiles().constFirst());
    m_box->insertPlainText(QStringLiteral("[sound:%1]").arg(name));
    m_box->setFocus();
}

void SoundButtons::playSounds() {
    // Each Play tells its own problem.
    m_cue.newSession();
    const QString text = m_box->toPlainText();
    m_cue.questionShown(m_mediaLine ? kovima::questionSoundsOf(text, m_mediaLine())
                                    : kovima::answerSoundsOf(text),
                        {}, false);
}

} // namespace quillo
