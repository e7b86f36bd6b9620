// The floor for the start-up probe: one bare Qt window holding as many widgets of each kind as
// Kovima builds at start-up over all its windows (labels and panels are labels; picture boxes,
// shapes and the gauge are plain widgets), in the default font, shown and quit the same way.
// With the argument "small" it holds about 50 widgets instead: a typical single form.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <cstring>

namespace {

struct Counts {
    int buttons, labels, lists, memos, plain, checks, radios, groups, edits, listBoxes, frames;
};

constexpr Counts SameAsKovima{36, 96, 23, 9, 35, 3, 14, 1, 1, 1, 1};
constexpr Counts Small{16, 24, 4, 3, 0, 2, 0, 0, 0, 0, 0};

// Places widgets on a grid so that none overlaps another (overlap changes what gets painted).
QRect cell(int i) {
    return {4 + (i % 12) * 60, 4 + (i / 12) * 24, 56, 20};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const Counts n = (argc > 1 && std::strcmp(argv[1], "small") == 0) ? Small : SameAsKovima;
    QWidget window;
    window.setFixedSize(727, 560);
    int at = 0;
    auto place = [&](QWidget* w) { w->setGeometry(cell(at++)); };
    for (int i = 0; i < n.buttons; ++i)
        place(new QPushButton(QStringLiteral("Button %1").arg(i), &window));
    for (int i = 0; i < n.labels; ++i)
        place(new QLabel(QStringLiteral("Label %1").arg(i), &window));
    for (int i = 0; i < n.lists; ++i) {
        auto* c = new QComboBox(&window);
        c->addItems({QStringLiteral("One"), QStringLiteral("Two")});
        place(c);
    }
    for (int i = 0; i < n.memos; ++i)
        place(new QTextEdit(&window));
    for (int i = 0; i < n.plain; ++i)
        place(new QWidget(&window));
    for (int i = 0; i < n.checks; ++i)
        place(new QCheckBox(QStringLiteral("Check %1").arg(i), &window));
    for (int i = 0; i < n.radios; ++i)
        place(new QRadioButton(QStringLiteral("Radio %1").arg(i), &window));
    for (int i = 0; i < n.groups; ++i)
        place(new QGroupBox(QStringLiteral("Group"), &window));
    for (int i = 0; i < n.edits; ++i)
        place(new QLineEdit(&window));
    for (int i = 0; i < n.listBoxes; ++i)
        place(new QListWidget(&window));
    for (int i = 0; i < n.frames; ++i)
        place(new QFrame(&window));
    window.show();
    QTimer::singleShot(0, &app,
                       [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); });
    return QApplication::exec();
}
