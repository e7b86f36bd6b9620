// Sound marks in texts, and the regular-file check before a sound reaches the player.
#include "presentation/sound_marks.h"

#include "base/paths.h"
#include "content/loaded_topic.h"

#include <sys/stat.h>

namespace kovima {

namespace {

// Marks are found by one scanner, nextMark(), which the three text functions call in a loop,
// resuming at the `to` of the mark before until it gives -1. They differ in what becomes of the
// text between marks: dropped, copied as it is, or copied line by line. resolveSoundFile() turns a
// name into a path, stopping at the first check that fails, and soundProblemText() puts that
// failure into words.
const QString MarkOpening = QStringLiteral("[sound:");

struct Mark {
    qsizetype from; // the '['
    qsizetype to;   // one past the ']'
    QString name;
};

// The next mark starting at or after `from`; `to` is -1 when there is none.
Mark nextMark(const QString& text, qsizetype from) {
    for (;;) {
        const qsizetype at = text.indexOf(MarkOpening, from, Qt::CaseInsensitive);
        if (at < 0)
            return {-1, -1, {}};
        const qsizetype nameFrom = at + MarkOpening.size();
        qsizetype end = nameFrom;
        while (end < text.size() && text[end] != QLatin1Char(']') &&
               text[end] != QLatin1Char('[') && text[end] != QLatin1Char('\n'))
            ++end;
        if (end < text.size() && text[end] == QLatin1Char(']') && end > nameFrom)
            return {at, end + 1, text.mid(nameFrom, end - nameFrom)};
        // A broken opening is passed by one character only, since a good mark may start inside it:
        // in "[sound:[sound:a.mp3]" the first name stops empty at index 7, and the search from 1
        // finds the mark at 7.
        from = at + 1;
    }
}

} // namespace

QStringList soundMarksIn(const QString& text) {
    QStringList names;
    for (Mark m = nextMark(text, 0); m.to >= 0; m = nextMark(text, m.to))
        names << m.name;
    return names;
}

QString withSoundMarksRenamed(const QString& text,
                              const std::function<QString(const QString&)>& rename) {
    QString out;
    qsizetype from = 0;
    for (Mark m = nextMark(text, 0); m.to >= 0; m = nextMark(text, m.to)) {
        out += QStringView(text).mid(from, m.from - from);
        const QString name = rename(m.name);
        // The mark keeps its own spelling of "sound"; only the name changes.
        out += QStringView(text).mid(m.from, m.to - m.from - m.name.size() - 1);
        // For "[Sound:a.mp3]" the slice above is 13 - 5 - 1 = 7 characters, "[Sound:", without the
        // old name and its ']'.
        out += name;
        out += u']';
        from = m.to;
    }
    // A mark ends at 9 or later, so 0 means that none was found.
    if (from == 0)
        return text;
    out += QStringView(text).mid(from);
    return out;
}

QString withoutSoundMarks(const QString& text) {
    if (!text.contains(MarkOpening, Qt::CaseInsensitive))
        return text;
    QStringList lines = text.split(LineSeparator, Qt::KeepEmptyParts);
    bool anyText = false;
    for (QString& line : lines) {
        QString kept;
        qsizetype from = 0;
        bool hadMark = false;
        for (Mark m = nextMark(line, 0); m.to >= 0; m = nextMark(line, m.to)) {
            kept += QStringView(line).mid(from, m.from - from);
            from = m.to;
            hadMark = true;
        }
        kept += QStringView(line).mid(from);
        // Lines without a mark keep their own spaces.
        line = hadMark ? kept.trimmed() : kept;
        anyText = anyText || !line.trimmed().isEmpty();
    }
    // A line emptied of its mark stays as an empty line while another line has text, so the lines
    // below keep their places.
    return anyText ? lines.join(LineSeparator) : QString();
}

SoundFile resolveSoundFile(const QString& mediaFolder, const QString& name) {
    // Missing stands until a later check replaces it, so the first two returns report it.
    SoundFile file{name, {}, SoundFileProblem::Missing};
    if (!paths::isContainedName(name))
        return file;
    const auto path = paths::resolve(mediaFolder + QLatin1Char('/') + name);
    if (!path)
        return file;
    // stat follows a link to its file; a named pipe is refused here, before anything opens it.
    struct stat st {};
    if (::stat(path->toLocal8Bit().constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        file.problem = SoundFileProblem::NotRegular;
        return file;
    }
    // A file of exactly the limit passes.
    if (st.st_size > MaxSoundFileBytes) {
        file.problem = SoundFileProblem::TooLarge;
        return file;
    }
    file.path = *path;
    file.problem = SoundFileProblem::None;
    return file;
}

QString soundProblemText(const SoundFile& file) {
    switch (file.problem) {
    case SoundFileProblem::None:
        return {};
    case SoundFileProblem::Missing:
        return QStringLiteral("not found: ") + file.name;
    case SoundFileProblem::NotRegular:
        return QStringLiteral("not a file: ") + file.name;
    case SoundFileProblem::TooLarge:
        return QStringLiteral("too large: ") + file.name;
    }
    return {};
}

} // namespace kovima
