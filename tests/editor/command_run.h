// `quillo` run from the command line in the current folder, as a teacher would: its exit status
// and the lines it printed.
#pragma once

#include "editor/imports/import_command.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace quillo::test {

struct CommandRun {
    int exit = -1;
    QStringList out;
    QStringList err;
};

inline CommandRun runQuillo(const QStringList& arguments) {
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CommandRun run;
    run.exit = quillo::runImportCommand(QStringList{QStringLiteral("quillo")} + arguments,
                                        outStream, errStream);
    outStream.flush();
    errStream.flush();
    run.out = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

} // namespace quillo::test
