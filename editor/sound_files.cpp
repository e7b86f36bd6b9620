// Sounds in mediafiles/: a chosen file brought in under a name its mark can hold, and the first
// sound a topic names that is not there.
#include "editor/sound_files.h"

#include "base/io_error.h"
#include "base/kovima_folder.h"
#include "base/paths.h"
#include "base/text_codec.h"
#include "content/topic_file.h"
#include "presentation/sound_marks.h"

#include <QFileInfo>

using kovima::KovimaFolder;

namespace quillo {

namespace {

// A file name a sound mark can hold and read back: brackets become parentheses, and a line break
// or a back slash (a folder to the mark reader) a blank or a dash.
QString markableName(QString name) {
    name.replace(u'[', u'(').replace(u']', u')').replace(u'\\', u'-');
    name.replace(u'\r', u' ').replace(u'\n', u' ');
    return name;
}

// The n-th name tried for a file: its own, then "name (2).ext", "name (3).ext", ...
QString numberedName(const QString& name, int n) {
    if (n < 2)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const bool hasSuffix = dot > 0;
    return QStringLiteral("%1 (%2)%3")
        .arg(hasSuffix ? name.left(dot) : name)
        .arg(n)
        .arg(hasSuffix ? name.mid(dot) : QString());
}

bool sameBytes(const QString& a, const QString& b) {
    if (QFileInfo(a).size() != QFileInfo(b).size())
        return false;
    return kovima::readFileBytes(a, kovima::MaxSoundFileBytes) ==
           kovima::readFileBytes(b, kovima::MaxSoundFileBytes);
}

} // namespace

QString bringIntoMediaFiles(const QString& source) {
    const KovimaFolder kovima;
    const QString folder = QFileInfo(kovima.ensure(KovimaFolder::MediaFiles)).canonicalFilePath();
    const QString real = QFileInfo(source).canonicalFilePath();
    if (!folder.isEmpty() && real.startsWith(folder + QLatin1Char('/'))) {
        QString inside = real.mid(folder.size() + 1);
        if (markableName(inside) == inside)
            return inside;
    }
    // Any entry of a name in any letter case is the learner's: it is used when it holds this very
    // sound, and never replaced.
    const QString wanted = markableName(QFileInfo(source).fileName());
    const QString media = KovimaFolder::relative(KovimaFolder::MediaFiles) + QLatin1Char('/');
    for (int n = 1;; ++n) {
        QString name = numberedName(wanted, n);
        const auto there = kovima::paths::resolve(media + name);
        if (!there) {
            kovima::copyFileAtomically(source, kovima.pathInside(KovimaFolder::MediaFiles, name),
                                       kovima::MaxSoundFileBytes);
            return name;
        }
        if (QFileInfo(*there).isFile() && sameBytes(*there, source))
            return QFileInfo(*there).fileName();
    }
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

} // namespace quillo
