// A colour setting paints only what it names: on every colour a learner can pick for the windows
// and the option panel, push buttons stay readable, tick boxes keep their square and show their
// tick, and edit fields keep the desktop's colours. Measured on what the widgets paint.
#include "appearance_fixture.h"

#include "appearance/colour_table.h"
#include "companions/gui/search_window.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>

using namespace kovima;
using namespace kovima::test;

namespace {

// WCAG 2 relative luminance and contrast ratio.
double luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour painted most often in `area` of `image`.
QRgb commonest(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    }
    return best;
}

// `area` of a control as its window paints it, whatever lies behind the control.
QImage painted(QWidget* w, const QRect& area) {
    return w->window()->grab(QRect(w->mapTo(w->window(), area.topLeft()), area.size())).toImage();
}

// How a caption stands out from what it is drawn on: the ground is the colour painted most in
// the area, the caption the pixel that differs most from it.
double captionContrast(const QImage& image) {
    const QRgb ground = commonest(image, image.rect());
    double best = 1.0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrast(ground, image.pixel(x, y)));
    return best;
}

// A push button's caption on its face, inside its frame; the icon is left out meanwhile.
double captionContrast(QPushButton* b) {
    const QIcon icon = b->icon();
    b->setIcon(QIcon());
    const QImage image = painted(b, b->rect().adjusted(4, 4, -4, -4));
    b->setIcon(icon);
    return captionContrast(image);
}

QRect indicatorOf(QCheckBox* box) {
    QStyleOptionButton opt;
    opt.initFrom(box);
    return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
}

// The part of a check box right of its square, where its caption is drawn.
QRect captionArea(QCheckBox* box) {
    const int left = indicatorOf(box).right() + 2;
    return {left, 0, box->sizeHint().width() - left, box->height()};
}

// Clicks the box's square, as a person ticks it.
void toggle(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicatorOf(box).center());
}

// The box's square ticked and unticked; it is left as it was.
struct Square {
    QImage ticked;
    QImage unticked;
};
Square grabSquare(QCheckBox* box) {
    const bool was = box->isChecked();
    Square s;
    for (int i = 0; i < 2; ++i) {
        (box->isChecked() ? s.ticked : s.unticked) = painted(box, indicatorOf(box));
        toggle(box);
    }
    EXPECT_EQ(box->isChecked(), was);
    return s;
}

// How the tick stands out: the largest contrast between the ticked and the unticked square.
double tickContrast(const Square& s) {
    double best = 1.0;
    for (int y = 0; y < s.ticked.height(); ++y)
        for (int x = 0; x < s.ticked.width(); ++x)
            best = std::max(best, contrast(s.ticked.pixel(x, y), s.unticked.pixel(x, y)));
    return best;
}

// The inside of the unticked square (its outline follows the window, as on the desktop).
QImage squareFace(const Square& s) {
    return s.unticked.copy(s.unticked.rect().adjusted(2, 2, -2, -2));
}

class ReadableColours : public AppearanceTest {
  protected:
    // Every visible, enabled push button of `window` with a caption, and its contrast.
    void expectReadableButtons(QWidget* window, const QString& colour) {
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (!b->isVisible() || !b->isEnabled() || b->text().trimmed().isEmpty())
                continue;
            EXPECT_GE(captionContrast(b), 4.5)
                << window->objectName().toStdString() << " " << b->objectName().toStdString()
                << " on " << colour.toStdString();
        }
    }
    void expectVisibleTick(QCheckBox* box, const QImage& desktopFace, const QString& colour) {
        const Square s = grabSquare(box);
        const std::string where = box->window()->objectName().toStdString() + " " +
                                  box->objectName().toStdString() + " on " + colour.toStdString();
        EXPECT_GE(tickContrast(s), 3.0) << where;
        EXPECT_EQ(squareFace(s), desktopFace) << where << ": the square took the colour";
    }
};

TEST_F(ReadableColours, ButtonsAndTickBoxesOnEveryWindowAndPanelColour) {
    startProgram();
    choose(find<ComboBox>("CbxMode"), QStringLiteral("Practice"));
    ASSERT_TRUE(find<QCheckBox>("CheckBox1")->isEnabled());
    const QImage mainFace = squareFace(grabSquare(find<QCheckBox>("CheckBox1")));
    QImage customiseFace;
    inCustomise([&](TForm7& c) { customiseFace = squareFace(grabSquare(c.CheckBox1)); });

    const QStringList& names = colours::allNames();
    const QStringList& textNames = colours::namesWithoutButtonFace();
    for (int i = 0; i < names.size(); ++i) {
        const QString& colour = names[i];
        // The options' text in a colour of the same list, the panel's own colour among them.
        const QString& text = textNames[std::min<qsizetype>(i, textNames.size() - 1)];
        inCustomise([&](TForm7& c) {
            choose(c.CbxFormBackground, colour);
            choose(c.CbxOptionPanel, colour);
            choose(c.CbxOptionsFont, text);
            expectReadableButtons(&c, colour);
            expectVisibleTick(c.CheckBox1, customiseFace, colour);
            click(c.BtnApply);
        });
        QWidget& f = form();
        const QRgb rgb = colours::colourNamed(colour)->rgb();
        expectReadableButtons(&f, colour);
        expectVisibleTick(find<QCheckBox>("CheckBox1"), mainFace,
                          colour + QStringLiteral(", text ") + text);
        // The check box's own area just after its caption shows the panel's colour.
        const QImage beside = painted(find<QCheckBox>("CheckBox1"),
                                      QRect(find<QCheckBox>("CheckBox1")->sizeHint().width() + 2, 2,
                                            12, find<QCheckBox>("CheckBox1")->height() - 4));
        EXPECT_EQ(commonest(beside, beside.rect()), rgb) << colour.toStdString();
        // "Swop Q & A" stands on the window's colour, white or black as the values beside it:
        // at worst white on Gray, 3.9 : 1.
        ASSERT_TRUE(find<QCheckBox>("ChkSwopQA")->isEnabled());
        EXPECT_GE(captionContrast(painted(find<QCheckBox>("ChkSwopQA"),
                                          captionArea(find<QCheckBox>("ChkSwopQA")))),
                  3.5)
            << "Swop Q & A on " << colour.toStdString();
        click(find<QPushButton>("BtnStartStop"));
        ASSERT_EQ(find<QPushButton>("BtnStartStop")->text(), QStringLiteral("&Stop"));
        EXPECT_GE(captionContrast(painted(find<Panel>("PnlNumber"),
                                          find<Panel>("PnlNumber")->rect().adjusted(3, 3, -3, -3))),
                  4.5)
            << "the question number on " << colour.toStdString();
        click(find<QPushButton>("BtnStartStop"));
    }
}

TEST_F(ReadableColours, SearchFieldAndButtonsKeepTheDesktopColoursWhenTheWindowTurns) {
    startProgram();
    choose(find<ComboBox>("CbxMode"), QStringLiteral("Learning"));
    click(find<QPushButton>("BtnStartStop"));
    ASSERT_EQ(find<QPushButton>("BtnStartStop")->text(), QStringLiteral("&Stop"));
    const QRgb desktopBase = QApplication::palette().color(QPalette::Base).rgb();
    answerModal([&](QWidget* w) {
        auto& search = *qobject_cast<TForm14*>(w);
        for (const char* text : {"Question", "zebra"}) {
            click(search.EdtSearch);
            QTest::keyClick(search.EdtSearch, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(search.EdtSearch, QString::fromLatin1(text));
            click(search.BtnSearch);
            const QString state =
                search.SearchMatchCount > 0 ? QStringLiteral("Lime") : QStringLiteral("Yellow");
            ASSERT_EQ(background(w), *colours::colourNamed(state));
            expectReadableButtons(w, state);
            // The field's right end holds no text: it shows the field's own colour.
            const QImage field = search.EdtSearch->grab().toImage();
            EXPECT_EQ(field.pixel(field.width() - 8, field.height() / 2), desktopBase) << text;
        }
        w->close();
    });
    click(find<QPushButton>("BtnSearch"));
    EXPECT_EQ(lastModalName(), "TForm14");
}

TEST_F(ReadableColours, ButtonsOfTheFixedColourWindows) {
    startProgram();
    // Yellow and light green windows, the shut-down buttons among them.
    for (QPushButton* trigger : {find<QPushButton>("BtnClose"), find<QPushButton>("BtnClock"),
                                 find<QPushButton>("BtnAbout")}) {
        answerModal([&](QWidget* w) {
            expectReadableButtons(w, background(w).name());
            w->close();
        });
        click(trigger);
    }
    EXPECT_EQ(lastModalName(), "TForm4");
}

} // namespace
