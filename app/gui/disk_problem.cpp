// The disk access problem window TForm8: the working folder cannot be written; the program ends.
#include "app/gui/disk_problem.h"

#include "appearance/colour_table.h"

using namespace kovima;

// Builds a fixed-size notice with an Ok button and turns its closing into the end of the program.
// Ok calls done directly, while Esc and the close box reach it through QDialog's reject, so the
// override of done is the one place that calls the callback. That callback must hold a function,
// because done calls it without a test.
TForm8::TForm8(std::function<void()> end) : endProgram(std::move(end)) {
    setupFixedWindow(this, "TForm8", QStringLiteral("Kovima"), 560, 359, colours::Yellow);
    const QString tahoma = QStringLiteral("Tahoma");

    Panel1 = new Panel(this, Panel::Bevel::RaisedInner);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Centred by its numbers: 152 is free on the left and 560 - 152 - 257 = 151 on the right. The
    // memo (36 and 35) and the button (224 and 223) follow suit, so a new window width means new
    // left edges.
    Panel1->setGeometry(152, 13, 257, 33);
    Panel1->setText(QStringLiteral("Disk Access Problem"));
    Panel1->setFont(pixelFont(tahoma, 16, true));
    setTextColour(Panel1, Qt::white);
    setBackground(Panel1, colours::Red);

    Memo1 = new Memo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Problem description"));
    Memo1->setGeometry(36, 61, 489, 236);
    Memo1->setFont(pixelFont(tahoma, 13));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setBackground(Memo1, cream());
    Memo1->setLines({
        QString(),
        QStringLiteral("PROBLEM"),
        QStringLiteral("You do not have write access to the current disk or folder. "),
        QString(),
        QStringLiteral("REASON"),
        QStringLiteral(
            "The most likely reason for this error message is that you are trying to run "),
        QStringLiteral("the program on the distribution CD-Rom, or on a disk / folder "),
        QStringLiteral("to which you do not have write access."),
        QString(),
        QStringLiteral("SOLUTION"),
        QStringLiteral(
            "Copy the Kovima folder and all its contents to a suitable folder on your hard"),
        QStringLiteral("drive (create a new folder, and call it 'Kovima'), then try "),
        QStringLiteral("running the program again."),
        QString(),
    });
    Memo1->setCentred(true);
    // Button1 is not made yet at this point; the lambda reads the member only when a click comes,
    // after the constructor has set it.
    connect(Memo1, &Memo::clicked, this, [this] { Button1->setFocus(); });

    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(224, 312, 113, 30);
    Button1->setFont(pixelFont(tahoma, 16));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

void TForm8::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centreOnScreen(this);
    // Runs at each show event, so the keyboard starts on Ok and not in the memo.
    Button1->setFocus();
}

void TForm8::done(int result) {
    // OK, Esc and the close box all end the program.
    QDialog::done(result);
    // Runs after the base call has hidden the window and stored the result, but before an exec()
    // that opened it returns to its caller.
    endProgram();
}
