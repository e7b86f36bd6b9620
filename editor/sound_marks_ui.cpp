// Quillo's sound buttons, the copy into mediafiles/ and the check for missing sounds.
#include "editor/sound_marks_ui.h"

#include "app/controls/widgets.h"
#include "app/io_error.h"
#include "app/kovima_folder.h"
#include "app/paths.h"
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

namespace {

// A file name a sound mark can hold and read back: brackets become parentheses, and a line break
// or a back slash (a folder to the mark reader) a blank or a dash.
QString markableName(QString name) {
    // Each replacement swaps one character for one, so the length stays, and a second pass changes
    // nothing: "a[1].wav" gives "a(1).wav", which stays as it is. bringIntoMediaFiles relies on
    // this when it compares a name with its own result.
    name.replace(u'[', u'(').replace(u']', u')').replace(u'\\', u'-');
    name.replace(u'\r', u' ').replace(u'\n', u' ');
    return name;
}

// The n-th name tried for a file: its own, then "name (2).ext", "name (3).ext", ...
QString numberedName(const QString& name, int n) {
    if (n < 2)
        return name;
    // Only the last dot counts: "a.b.ogg" as number 2 becomes "a.b (2).ogg". A name whose only dot
    // comes first, such as ".wav", is taken as having no suffix and becomes ".wav (2)".
    const qsizetype dot = name.lastIndexOf(u'.');
    const bool hasSuffix = dot > 0;
    return QStringLiteral("%1 (%2)%3")
        .arg(hasSuffix ? name.left(dot) : name)
        .arg(n)
        .arg(hasSuffix ? name.mid(dot) : QString());
}

bool sameBytes(const QString& a, const QString& b) {
    // Files of different length differ for certain, so their contents are read only when the sizes
    // agree.
    if (QFileInfo(a).size() != QFileInfo(b).size())
        return false;
    return kovima::readFileBytes(a, kovima::MaxSoundFileBytes) ==
           kovima::readFileBytes(b, kovima::MaxSoundFileBytes);
}

} // namespace

QString bringIntoMediaFiles(const QString& source) {
    const KovimaFolder kovima;
    // Both paths are canonical, so a source reached through a symbolic link or ".." is still
    // recognised as lying inside the folder. The slash added for the comparison keeps a sibling
    // folder whose name merely starts the same from matching.
    const QString folder = QFileInfo(kovima.ensure(KovimaFolder::MediaFiles)).canonicalFilePath();
    const QString real = QFileInfo(source).canonicalFilePath();
    if (!folder.isEmpty() && real.startsWith(folder + QLatin1Char('/'))) {
        const QString inside = real.mid(folder.size() + 1);
        // A file already inside whose path a mark cannot hold falls through and is copied like one
        // from outside: "x/a[1].ogg" ends up as "a(1).ogg" directly in the folder.
        if (markableName(inside) == inside)
            return inside;
    }
    // Any entry of a name in any letter case is the learner's: it is used when it holds this very
    // sound, and never replaced.
    const QString wanted = markableName(QFileInfo(source).fileName());
    const QString media = KovimaFolder::relative(KovimaFolder::MediaFiles) + QLatin1Char('/');
    // With a different "Bell.mp3" there, "bell.mp3" is taken at 1, and "bell (2).mp3" is used at 2
    // if it is free.
    for (int n = 1;; ++n) {
        const QString name = numberedName(wanted, n);
        const auto there = kovima::paths::resolve(media + name);
        if (!there) {
            kovima::copyFileAtomically(source, kovima.pathInside(KovimaFolder::MediaFiles, name),
                                       kovima::MaxSoundFileBytes);
            return name;
        }
        // A folder of that name counts as taken. For a file with the same bytes, the spelling on
        // disk is returned, not the one asked for.
        if (QFileInfo(*there).isFile() && sameBytes(*there, source))
            return QFileInfo(*there).fileName();
    }
}

QString missingSoundText(const Topic& topic) {
    const QString media = KovimaFolder::relative(KovimaFolder::MediaFiles);
    for (const Record& r : topic.records) {
        QStringList names = kovima::soundMarksIn(r.question) + kovima::soundMarksIn(r.answer);
        // A media line of another kind is left out, so a missing picture is not reported as a
        // sound.
        if (kovima::mediaKindOf(r.media) == kovima::MediaKind::Sound)
            names << r.media;
        for (const QString& name : names)
            if (!kovima::resolveSoundFile(media, name).ok())
                return QStringLiteral("Sound not found: %1 (question %2).").arg(name, r.label);
    }
    return {};
}

// `cue` is kept by reference and must outlive this object, which belongs to `box`. An empty
// `mediaLine` makes playSounds treat the box as an answer.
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
    // A failed copy throws IoError, and an exception must not escape from a slot into Qt's event
    // loop.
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
    // The copy comes before the text is touched, so if it throws, the box keeps its contents.
    const QString name = bringIntoMediaFiles(dialog.selectedFiles().constFirst());
    // The mark goes in at the cursor and replaces any selected text.
    m_box->insertPlainText(QStringLiteral("[sound:%1]").arg(name));
    m_box->setFocus();
}

void SoundButtons::playSounds() {
    // Each Play tells its own problem.
    m_cue.newSession();
    // The marks are read from the box itself, so what was just typed plays without a save.
    const QString text = m_box->toPlainText();
    m_cue.questionShown(m_mediaLine ? kovima::questionSoundsOf(text, m_mediaLine())
                                    : kovima::answerSoundsOf(text),
                        {}, false);
}

} // namespace quillo
