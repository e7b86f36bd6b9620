// Quillo, the topic editor: started in Kovima's working folder, it writes subjects and topics
// there. With "--import FILE" it imports a flashcard export without a window, with "--optimize"
// it trains the review schedule's parameters.
#include "base/controls/error_box.h"
#include "base/seams.h"
#include "editor/gui/editor_window.h"
#include "editor/imports/import_command.h"
#include "editor/optimize_command.h"
#include "presentation/player/sound_player.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (quillo::isCommandLine(arguments)) {
        // No display is needed or opened for the command.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Quillo"));
        QTextStream out(stdout);
        QTextStream err(stderr);
        if (quillo::isOptimizeCommand(arguments))
            return quillo::runOptimizeCommand(QCoreApplication::arguments(), out, err);
        return quillo::runImportCommand(QCoreApplication::arguments(), out, err);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillo"));
    kovima::installMessageErrorBox();
    kovima::seams::setProgramSoundPlayerMaker(
        [] { return std::make_unique<kovima::QtSoundPlayer>(); });
    quillo::QuilloWindow window;
    window.show();
    return QApplication::exec();
}
