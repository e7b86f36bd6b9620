// The appearance settings file on disk, setup/config.ini (reading and writing its 19 lines), and
// font sizes in points as its size lines give them.
#include "appearance/settings_store.h"

#include "appearance/settings_file.h"
#include "base/io_error.h"
#include "base/kovima_folder.h"

#include <cerrno>

namespace S = kovima::settings;

namespace kovima::appearance {

int pointSize(const QFont& font) {
    if (font.pointSize() > 0)
        return font.pointSize();
    return qRound(font.pixelSize() * 72.0 / 96.0);
}

FileRead readSettingsBytes() {
    // Only the start of an oversized file is read: its 19 lines, if they are anywhere, are there.
    return readFile(KovimaFolder().path(KovimaFolder::SettingsFile), MaxSettingsFileBytes,
                    WhenTooLarge::KeepStart);
}

QStringList settingsLines(const FileRead& file) {
    if (!file.ok() && file.failure != ReadFailure::TooLarge)
        throwReadFailure(KovimaFolder().path(KovimaFolder::SettingsFile), file);
    return S::parse(file.bytes);
}

QStringList readSettingsFile() {
    return settingsLines(readSettingsBytes());
}

S::Look settingsLook(const FileRead& file) {
    return S::lookOf(settingsLines(file));
}

S::Look readSettingsLook() {
    return settingsLook(readSettingsBytes());
}

void writeSettingsFile(const S::Look& look) {
    writeSettingsFile(S::linesOf(look));
}

void writeSettingsFile(const QStringList& lines) {
    const QString path = KovimaFolder().path(KovimaFolder::SettingsFile);
    const auto bytes = S::serialise(lines);
    if (!bytes)
        throwIoError(path, EILSEQ);
    writeFileAtomically(path, *bytes);
}

} // namespace kovima::appearance
