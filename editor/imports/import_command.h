// `quillo --import FILE [--subject NAME] [--topic NAME] [--no-history] [--keep-small]`: the import
// dialog's work without a window, for converting many decks from a script.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace quillo {

// True when the command line asks for a command (an option beginning with "--") rather than
// the window.
bool isCommandLine(const QStringList& arguments);

// Runs the command in the working folder (the current directory). Prints one line per topic
// written to `out`, notes and reasons to `err`. Returns 0 when every topic was written, 1 when
// some or all could not be, 2 when the command line is wrong.
int runImportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace quillo
