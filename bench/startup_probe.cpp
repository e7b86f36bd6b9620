// Whole-process probe: starts Kovima offscreen in the current folder with the splash sleeps
// replaced, waits for the idle main window, and quits. Timed from outside by bench/run.sh.
#include "app/gui/main_window.h"
#include "app/gui/startup.h"
#include "base/seams.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kovima::prepareApplication();
    kovima::seams::setSleep([](int) {});
    kovima::Program program;
    program.start();
    QObject::connect(program.form1(), &TForm1::activated, &app, [] {
        // Quit once the first paint of the idle window has been delivered.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    });
    return QApplication::exec();
}
