// `quillo --optimize [--dry-run]`: the Review view's Optimize without a window, for scripts.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace quillo {

// True when the command line asks for --optimize (or gives --dry-run, which only it takes).
bool isOptimizeCommand(const QStringList& arguments);

// Trains the weights of the working folder's review store (the current directory) and keeps
// them as the Review view does; --dry-run saves nothing. Prints the figures and the verdict to
// `out`, problems to `err`. Returns 0 when the store was judged (whichever weights were kept), 1
// when there was nothing to train on or the store could not be read or written, 2 when the
// command line is wrong.
int runOptimizeCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace quillo
