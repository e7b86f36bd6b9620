// The kovima executable: a QApplication and the program's start-up.
#include "app/gui/startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kovima::runKovima();
}
