// The splash window shown while the windows are built, with its loading dots.
#include "app/gui/splash.h"

#include "appearance/colour_table.h"
#include "base/seams.h"

#include <QFrame>

using namespace kovima;

// Builds a frameless, always-on-top window from fixed pixel positions and animates a row of dots
// on it. The constructor lays out the picture, the captions and a column of letters.
// AnimateLoadingDots then works only on LblLoading, whose current text is its sole record of where
// the cycle stands. It blocks its caller while it runs.
TSplashForm::TSplashForm()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TSplashForm"));
    setWindowTitle(QStringLiteral("Kovima"));
    setFixedSize(510, 320);
    setBackground(this, colours::GreenLight);

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bevel->setGeometry(0, 0, 510, 320);

    // Created after the bevel and before the labels, because later siblings stack on top. The
    // picture ends at 505 by 315, which leaves a 5 pixel rim of the bevel at the right and bottom.
    Image1 = new PictureBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(81, 5, 424, 310);
    Image1->setStretched(true);
    Image1->setImage(QImage(QStringLiteral(":/kovima/splash.jpg")));

    auto onBlack = [this](const char* name, const QString& text, QPoint pos, const QFont& font,
                          const QColor& colour) {
        auto* l = new Label(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(font);
        setTextColour(l, colour);
        setBackground(l, Qt::black);
        l->move(pos);
        l->setCaption(text);
        return l;
    };
    const QColor& lime = colours::Lime;
    Label1 = onBlack("Label1", QStringLiteral("GATEWAY TO KNOWLEDGE"), {102, 16},
                     pixelFont(QStringLiteral("Tahoma"), 19), lime);
    Label2 = onBlack("Label2", QStringLiteral("KEY TO SUCCESS"), {102, 45},
                     pixelFont(QStringLiteral("Tahoma"), 19), lime);
    const QString word = QStringLiteral("KOVIMA");
    const int tops[] = {17, 66, 115, 164, 213, 263};
    // The bound must match both the letters of word and the entries of tops. Object names run from
    // Label3 to Label8, between the named labels.
    for (int i = 0; i < 6; ++i) {
        auto* l = new Label(this);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 3));
        l->setFont(pixelFont(QStringLiteral("Tahoma"), 32, true));
        setTextColour(l, colours::Green);
        l->move(29, tops[i]);
        l->setCaption(word.at(i));
    }
    Label9 = onBlack("Label9", QStringLiteral("Loading"), {439, 294},
                     pixelFont(QStringLiteral("Tahoma"), 11), Qt::white);
    LblLoading = onBlack("LblLoading", QString(), {483, 296},
                         pixelFont(QStringLiteral("MS Sans Serif"), 11), Qt::white);
    // Fixed size, so the label keeps its place and extent while the dots change.
    LblLoading->setAutoSize(false);
    LblLoading->resize(20, 14);
}

void TSplashForm::AnimateLoadingDots() {
    static const QString cycle[] = {QString(), QStringLiteral("."), QStringLiteral(".."),
                                    QStringLiteral("...")};
    // From an empty label, eleven steps end on three dots (11 % 4 = 3) after about 2.2 seconds. A
    // later call carries on from there, with the empty text first.
    for (int step = 0; step < 11; ++step) {
        int current = 0;
        for (int i = 0; i < 4; ++i) {
            if (LblLoading->text() == cycle[i])
                current = i;
        }
        LblLoading->setCaption(cycle[(current + 1) % 4]);
        // The sleep keeps the event loop from running, so a merely scheduled update would not
        // appear between steps.
        repaint();
        seams::sleepMs(200);
    }
}
