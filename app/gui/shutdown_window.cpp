// The shut-down confirmation window TForm12: "&Ok" ends the program, anything else goes back.
#include "app/gui/shutdown_window.h"

#include "appearance/colour_table.h"

using namespace kovima;

// Asks for confirmation before the program ends, in a fixed-size window whose Ok button runs the
// callback handed in here. Cancel and Esc only reject the dialog, so in this code nothing but an
// Ok click reaches the callback. The window can be shown again and again: each showing centres it
// and gives Ok the default role and the focus anew.
TForm12::TForm12(std::function<void()> end) : endProgram(std::move(end)) {
    setupFixedWindow(this, "TForm12", QStringLiteral("Kovima"), 375, 136, colours::Yellow);
    setFont(pixelFont(QStringLiteral("Tahoma"), 13));
    Panel1 = new Panel(this, Panel::Bevel::RaisedInner, 2);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(29, 19, 317, 40);
    Panel1->setText(QStringLiteral("Kovima will now shut down"));
    Panel1->setFont(pixelFont(QStringLiteral("Tahoma"), 16, true));
    setTextColour(Panel1, Qt::white);
    setBackground(Panel1, colours::Red);

    auto makeButton = [this](const char* name, const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(left, 81, 113, 33);
        // The captions keep the desktop's button text colour: white on its face would vanish.
        b->setFont(pixelFont(QStringLiteral("Tahoma"), 16));
        return b;
    };
    Button2 = makeButton("Button2", QStringLiteral("&Cancel"), 45);
    Button1 = makeButton("Button1", QStringLiteral("&Ok"), 217);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, [this] {
        // The dialog is closed with its result set before the callback runs, so the callback finds
        // this window already hidden.
        accept();
        endProgram();
    });
}

void TForm12::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centreOnScreen(this);
    Button1->setDefault(true);
    Button1->setFocus();
}
