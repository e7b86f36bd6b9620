// Helpers shared by the settings reader and the customise window: sizes, contrast, the file.
#pragma once

#include "app/text_codec.h"

#include <QFont>
#include <QStringList>

class QWidget;
class TForm1;

namespace kovima::appearance {

// A font's size in points; a font given in pixels counts at 96 pixels per inch, as the
// layouts were drawn.
int pointSize(const QFont& font);
// Sets a control's font size in points, keeping its family and weight.
void setPointSize(QWidget* w, int points);

// The main-window half of the contrast rule: statistics values and scale marks white on a dark
// window colour, otherwise black.
void applyMainContrast(TForm1& form1);

// setup/config.ini as read: at most its first MaxSettingsFileBytes bytes, or the failure.
FileRead readSettingsBytes();
// The 19 lines of a settings file read (missing lines empty). Throws IoError when it could not be
// read; an oversized file gives the lines at its start.
QStringList settingsLines(const FileRead& file);
// The 19 lines of setup/config.ini (missing lines empty). Throws IoError when it cannot be read.
QStringList readSettingsFile();
// Writes 19 lines to setup/config.ini atomically, in Windows-1252 while they fit it, else in
// UTF-8 (settings::serialise). Throws IoError, also for a character no encoding can store.
void writeSettingsFile(const QStringList& lines);

} // namespace kovima::appearance
