// Quillo, the topic editor: started in Kovima's working folder, it writes subjects and topics
// there.
#include "editor/editor_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillo"));
    quillo::QuilloWindow window;
    window.show();
    return QApplication::exec();
}
