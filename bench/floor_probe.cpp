// The floor for the start-up probe: a bare Qt window with as many widgets as Kovima's main
// window and its companion windows, shown and quit the same way.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(727, 560);
    // Roughly Kovima's mix: buttons, labels, lists, text boxes, check boxes.
    for (int i = 0; i < 16; ++i)
        (new QPushButton(QStringLiteral("Button %1").arg(i), &window))->setGeometry(480, 10 + i * 30, 100, 25);
    for (int i = 0; i < 24; ++i)
        (new QLabel(QStringLiteral("Label %1").arg(i), &window))->move(10 + (i % 4) * 100, 300 + (i / 4) * 20);
    for (int i = 0; i < 4; ++i) {
        auto* c = new QComboBox(&window);
        c->addItems({QStringLiteral("One"), QStringLiteral("Two")});
        c->setGeometry(600, 10 + i * 30, 100, 24);
    }
    for (int i = 0; i < 3; ++i)
        (new QTextEdit(&window))->setGeometry(10, 10 + i * 90, 450, 80);
    for (int i = 0; i < 2; ++i)
        (new QCheckBox(QStringLiteral("Check %1").arg(i), &window))->move(600, 200 + i * 20);
    window.show();
    QTimer::singleShot(0, &app, [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); });
    return QApplication::exec();
}
