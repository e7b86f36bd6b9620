// The problem report window TForm10: the texts of the problem raised and the list of files not
// found. The main window decides what it says and what follows its closing.
#include "app/gui/problem_report.h"

#include "appearance/colour_table.h"
#include "base/io_error.h"

using namespace kovima;

namespace {
using colours::Navy;
using colours::Red;
using colours::Yellow;
} // namespace

TForm10::TForm10() {
    setupFixedWindow(this, "TForm10", QStringLiteral("Kovima"), 528, 239, Yellow);
    const QString tahoma = QStringLiteral("Tahoma");

    Panel1 = new Panel(this, Panel::Bevel::RaisedInner, 2);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(36, 24, 457, 49);
    Panel1->setText(QStringLiteral("Kovima Encountered a Problem"));
    Panel1->setFont(pixelFont(tahoma, 19, true));
    setTextColour(Panel1, Qt::white);
    setBackground(Panel1, Red);

    // Captures the font name by reference, which is sound because the helper is only called inside
    // this constructor.
    auto label = [this, &tahoma](const char* name, const QString& text, QPoint pos, int px,
                                 bool bold, const QColor& colour) {
        return makeLabel(this, QString::fromLatin1(name), text, pos, pixelFont(tahoma, px, bold),
                         colour);
    };
    Label1 = label("Label1", QStringLiteral("Description:"), {36, 102}, 16, true, Navy);
    // Empty until setTexts fills it, as is LblSeverity below.
    LblDescription = label("LblDescription", QString(), {140, 105}, 13, false, Qt::black);
    Label2 = label("Label2", QStringLiteral("Action:"), {36, 144}, 16, true, Navy);
    LblSeverity = label("LblSeverity", QString(), {101, 147}, 13, false, Qt::black);

    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    // Centred in the window: (528 - 113) / 2 is 207.5, rounded to 208.
    BtnOk->setGeometry(208, 192, 113, 33);
    BtnOk->setFont(pixelFont(tahoma, 16));
    BtnOk->setDefault(true);

    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setAccessibleName(QStringLiteral("Files not found"));
    // Ends at 360 + 133 = 493, the right edge of Panel1 (36 + 457), and starts clear of the
    // button, which ends at 321.
    ListBox->setGeometry(360, 102, 133, 91);
    ListBox->setFont(pixelFont(tahoma, 11));
    ListBox->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    setBackground(ListBox, cream());

    connect(BtnOk, &QPushButton::clicked, this, guarded([this] { BtnOkClick(); }));
}

void TForm10::setTexts(const QString& description, const QString& action) {
    LblDescription->setCaption(description);
    LblSeverity->setCaption(action);
}

// Prepares the window without opening it; the caller runs exec() afterwards. The list is only
// shown or hidden here: its entries are put in by the main window and stay while it is hidden.
void TForm10::report(const ProblemVerdict& verdict) {
    setTexts(verdict.description, verdict.action);
    ListBox->setVisible(verdict.fileList);
}

// Runs at every showing, as the same window serves one report after another: it is centred anew,
// and the focus goes back to the button even if a click had left it in the list.
void TForm10::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centreOnScreen(this);
    BtnOk->setFocus();
}

// Ends the exec() that showProblemReport waits in. The result code is not read there; the verdict
// decides whether the program ends or the advance resumes.
void TForm10::BtnOkClick() {
    done(QDialog::Accepted);
}
