// Sound marks ("[sound:NAME]") in question and answer texts, and finding their files safely.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kovima {

// No sound file larger than this is handed to the player (a long recording is a few MB).
constexpr qint64 MaxSoundFileBytes = 32LL << 20;

// The names of the marks in a text, in text order. A mark is "[sound:" then a name of at least
// one character without '[', ']' or a line break, then ']'; "sound" is matched in any case.
QStringList soundMarksIn(const QString& text);

// The text with the name of each mark replaced by `rename(name)`, the rest as it was.
QString withSoundMarksRenamed(const QString& text,
                              const std::function<QString(const QString&)>& rename);

// The text without its marks. A line that held a mark loses the spaces the mark left at its
// ends; a text that held nothing but marks and spaces becomes empty.
QString withoutSoundMarks(const QString& text);

enum class SoundFileProblem {
    None,
    Missing,    // no such file in mediafiles/, or a name that leaves it
    NotRegular, // a folder, named pipe, device, socket or a link to nothing
    TooLarge    // more than MaxSoundFileBytes
};

struct SoundFile {
    QString name;
    QString path; // empty unless problem is None
    SoundFileProblem problem = SoundFileProblem::None;
    bool ok() const { return problem == SoundFileProblem::None; }
};

// Resolves a sound name in mediafiles/ as media names are (letter case ignored, sub-folders,
// never outside the folder) and checks, without opening it, that it is a regular file within
// the size bound. `mediaFolder` is the folder to look in.
SoundFile resolveSoundFile(const QString& mediaFolder, const QString& name);

// What went wrong, in a few words for the learner ("not found: bonjour.mp3").
QString soundProblemText(const SoundFile& file);

} // namespace kovima
