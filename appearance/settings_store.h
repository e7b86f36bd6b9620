// The appearance settings file on disk, setup/config.ini (reading and writing its 19 lines), and
// font sizes in points as its size lines give them.
#pragma once

#include "appearance/settings_file.h"
#include "base/text_codec.h"

#include <QFont>
#include <QStringList>

namespace kovima::appearance {

// A font's size in points; a font given in pixels counts at 96 pixels per inch, as the
// layouts were drawn.
int pointSize(const QFont& font);

// setup/config.ini as read: at most its first MaxSettingsFileBytes bytes, or the failure.
FileRead readSettingsBytes();
// The 19 lines of a settings file read (missing lines empty). Throws IoError when it could not be
// read; an oversized file gives the lines at its start.
QStringList settingsLines(const FileRead& file);
// The 19 lines of setup/config.ini (missing lines empty). Throws IoError when it cannot be read.
QStringList readSettingsFile();
// The look of a settings file read, and of setup/config.ini; the same failures as the lines.
settings::Look settingsLook(const FileRead& file);
settings::Look readSettingsLook();
// Writes a look to setup/config.ini as writeSettingsFile writes its 19 lines.
void writeSettingsFile(const settings::Look& look);
// Writes 19 lines to setup/config.ini atomically, in Windows-1252 while they fit it, else in
// UTF-8 (settings::serialise). Throws IoError, also for a character no encoding can store.
void writeSettingsFile(const QStringList& lines);

} // namespace kovima::appearance
