// `quillo` run from the command line in the current folder, as a teacher would: its exit status
// and the lines it printed.
#pragma once

#include "editor/imports/import_command.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <gtest/gtest.h>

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

// The quillo program itself, run in `folder` as a script would run it, with no display.
struct ProgramRun {
    int exit = -1;
    QString out;
    QString err;
};

inline ProgramRun runQuilloProgram(const QString& folder, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(QUILLO_PROGRAM), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace quillo::test
