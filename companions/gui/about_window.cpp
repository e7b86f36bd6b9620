// The about window TForm4: build labels, introduction and version history.
#include "companions/gui/about_window.h"

#include "appearance/colour_table.h"
#include "base/io_error.h"
#include "base/product_info.h"
#include "base/seams.h"
#include "base/text_codec.h"
#include "companions/companion_resources.h"

#include <QFile>
#include <QUrl>

using namespace kovima;

namespace {

// Builds the about window and swaps two texts, introduction and history, in a single memo. The
// constructor creates the controls, fills them and only then connects the signals. The texts come
// from compiled-in resources, read on first use and kept for the rest of the process. One button
// flips between the texts, and the heading on screen is the sole record of which is showing. The
// two link labels open their targets through the seams, and a failed launch ends in an error box.
const QColor& Background = colours::GreenLight;
using colours::Navy;
const QColor& LinkBlue = colours::Blue;
const QColor& LinkVisited = colours::Purple;
// Doubles as state: BtnVersionClick compares the heading label with this text, so it must differ
// from HistoryHeading and reach the label unaltered.
const QString AboutHeading = QStringLiteral("ABOUT KOVIMA");
const QString HistoryHeading = QStringLiteral("VERSION HISTORY");
// Point sizes for Memo1, while the window's other fonts are set in pixels.
constexpr int IntroductionPoints = 10;
constexpr int HistoryPoints = 8;
// The common right edge: Memo1 ends at 137 + 486 = 623 and the buttons at 528 + 95 = 623.
constexpr int BuildRight = 623;

// The Next button's handler as the program has it, copied from its source by the build.
#include "next_excerpt.inc"

// Registers the resources itself, so the texts can be asked for before a window exists.
QStringList resourceLines(const QString& name) {
    ensureCompanionResources();
    QFile file(name);
    // A resource that does not open gives an empty list, which the callers below then keep: there
    // is no second try.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    const QByteArray bytes = file.readAll();
    LineSplitter splitter(bytes);
    while (!splitter.atEnd())
        lines << splitter.next();
    return lines;
}

struct Picture {
    const char* resource;
    const char* caption;
    int top;
};
// Tops are relative to Panel1. An entry takes 93 pixels, a 75-pixel picture, a gap of 2 and a
// 16-pixel caption, so the last ends at 194 + 93 = 287, exactly the panel's height.
constexpr Picture Pictures[] = {{":/kovima/about_learn.png", "Learn", 5},
                                {":/kovima/about_practise.png", "Practise", 100},
                                {":/kovima/about_test.png", "Test", 194}};

} // namespace

namespace kovima::about {

// The static is filled by the first call, and the returned reference stays good until the program
// exits.
const QStringList& introductionLines() {
    static const QStringList lines = resourceLines(QStringLiteral(":/kovima/introduction.txt"));
    return lines;
}

const QStringList& historyLines() {
    static const QStringList lines = resourceLines(QStringLiteral(":/kovima/history.txt"));
    return lines;
}

// Splitting keeps empty lines, so the blank lines of the excerpt survive.
const QStringList& excerptLines() {
    static const QStringList lines = QString::fromUtf8(NextButtonHandler).split(QLatin1Char('\n'));
    return lines;
}

} // namespace kovima::about

TForm4::TForm4() {
    setupFixedWindow(this, "TForm4", QStringLiteral("Kovima"), 646, 436, Background, true);
    // Must come before the pictures are loaded below, which read from these resources directly.
    ensureCompanionResources();
    setFont(pixelFont(QStringLiteral("Tahoma"), 13));
    const QString tahoma = QStringLiteral("Tahoma");

    LblAbout =
        makeLabel(this, "LblAbout", AboutHeading, {148, 14}, pixelFont(tahoma, 23, true), Navy);

    const QFont courier = pixelFont(QStringLiteral("Courier New"), 12);
    LblBuildKovima = makeLabel(this, "LblBuildKovima", QStringLiteral("Kovima Build:"), {0, 11},
                               courier, Qt::black);
    LblBuildKovima->anchorRight(BuildRight);
    LblBuildQuillo = makeLabel(this, "LblBuildQuillo", QStringLiteral("Quillo Build:"), {0, 30},
                               courier, Qt::black);
    LblBuildQuillo->anchorRight(BuildRight);

    Panel1 = new Panel(this, Panel::Bevel::None);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(24, 21, 87, 287);
    setBackground(Panel1, QColor(0xFF, 0xFB, 0xF0));
    for (const Picture& p : Pictures) {
        auto* image = new PictureBox(Panel1);
        image->setObjectName(QStringLiteral("Image") + QString::fromLatin1(p.caption));
        image->setGeometry(6, p.top, 75, 75);
        image->setStretched(true);
        image->setImage(QImage(QString::fromLatin1(p.resource)));
        auto* caption = new Label(Panel1);
        caption->setObjectName(QStringLiteral("Caption") + QString::fromLatin1(p.caption));
        // With automatic sizing off the label keeps the panel's full width of 87, which the
        // centring needs.
        caption->setAutoSize(false);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setFont(pixelFont(tahoma, 12));
        caption->setGeometry(0, p.top + 77, 87, 16);
        caption->setCaption(QString::fromLatin1(p.caption));
    }

    Memo1 = new Memo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(137, 58, 486, 223);
    Memo1->setFocusPolicy(Qt::NoFocus);
    setBackground(Memo1, cream());
    setTextColour(Memo1, Qt::black);

    // Short enough to end before the contact address at 285.
    Label4 = makeLabel(this, "Label4", QStringLiteral("The Kovima team"), {137, 291},
                       pixelFont(tahoma, 15), Navy);
    QFont link = pixelFont(tahoma, 15);
    link.setUnderline(true);
    Label5 = makeLabel(this, "Label5", product::AuthorMail, {285, 290}, link, LinkBlue);
    // Shows the host alone; a click opens the whole page address.
    Label6 = makeLabel(this, "Label6", QUrl(product::WebPage).host(), {450, 290}, link, LinkBlue);

    Memo2 = new Memo(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setGeometry(24, 328, 481, 89);
    Memo2->setFocusPolicy(Qt::NoFocus);
    Memo2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Memo2->setFont(pixelFont(tahoma, 15));
    setBackground(Memo2, Qt::white);
    setTextColour(Memo2, colours::Silver);
    Memo2->setLines(about::excerptLines());
    Memo2->scrollToTop();

    BtnVersion = makeButton(this, "BtnVersion", QStringLiteral("&History"), {528, 328, 95, 33}, 16);
    BtnClose = makeButton(this, "BtnClose", QStringLiteral("&Ok"), {528, 384, 95, 33}, 16);
    BtnClose->setDefault(true);

    // Needs Memo1, LblAbout and BtnVersion to exist, as it writes to all three.
    showIntroduction();

    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnVersion, &QPushButton::clicked, this, guarded([this] { BtnVersionClick(); }));
    // A click in either text hands the focus to the close button, since the memos take none
    // themselves.
    for (Memo* m : {Memo1, Memo2})
        connect(m, &Memo::clicked, this, [this] { BtnClose->setFocus(Qt::MouseFocusReason); });
    connect(Label5, &Label::clicked, this, guarded([this] { Label5Click(); }));
    connect(Label6, &Label::clicked, this, guarded([this] { Label6Click(); }));
    for (Label* l : {Label5, Label6})
        connect(l, &Label::hovered, this, [this](bool inside) { linkHovered(inside); });
}

void TForm4::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centreOnScreen(this);
}

// Serves both the first display and the way back from the history, so it sets again everything
// BtnVersionClick changes: text, font size, scroll bar, heading and button.
void TForm4::showIntroduction() {
    Memo1->clearLines();
    QFont font = Memo1->font();
    font.setFamily(QStringLiteral("Tahoma"));
    font.setPointSize(IntroductionPoints);
    Memo1->setFont(font);
    // Without a bar, the introduction has to fit the memo's height at its point size.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLines(about::introductionLines());
    Memo1->scrollToTop();
    LblAbout->setCaption(AboutHeading);
    BtnVersion->setText(QStringLiteral("&History"));
}

// A toggle: any heading other than AboutHeading means the history is showing, and the click
// returns to the introduction.
void TForm4::BtnVersionClick() {
    if (LblAbout->text() != AboutHeading) {
        showIntroduction();
        return;
    }
    // Hidden until the end, so the half-changed states between the two texts are not painted.
    Memo1->hide();
    Memo1->clearLines();
    QFont font = Memo1->font();
    // Only the size changes; the family stays the one showIntroduction set.
    font.setPointSize(HistoryPoints);
    Memo1->setFont(font);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLines(about::historyLines());
    Memo1->scrollToTop();
    LblAbout->setCaption(HistoryHeading);
    BtnVersion->setText(QStringLiteral("&About"));
    Memo1->show();
}

// Sets the cursor on the window, and the labels inherit it unless they have one of their own.
void TForm4::linkHovered(bool inside) {
    if (inside)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TForm4::Label5Click() {
    // Coloured before the launch, so the link stays in the visited colour even when the launch
    // fails.
    setTextColour(Label5, LinkVisited);
    const auto result =
        seams::launch(QStringLiteral("mailto:") + product::AuthorMail, seams::LaunchKind::Url);
    if (!result.ok)
        seams::showErrorBox(result.error);
}

void TForm4::Label6Click() {
    setTextColour(Label6, LinkVisited);
    const auto result = seams::launch(product::WebPage, seams::LaunchKind::Url);
    if (!result.ok)
        seams::showErrorBox(result.error);
}
