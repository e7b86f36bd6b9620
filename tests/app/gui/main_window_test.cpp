// The main window as built: every control's place, caption, font and initial state; tab order.
#include "app/gui/main_window.h"
#include "support/fixture.h"
#include "support/golden.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <algorithm>

using namespace kovima;
using namespace kovima::test;

namespace {

class MainWindowTest : public ::testing::Test {
  protected:
    TForm1 form{[] {}};
};

TEST_F(MainWindowTest, WindowIsFixedAndTitled) {
    EXPECT_EQ(form.windowTitle(), "Kovima");
    EXPECT_EQ(form.size(), QSize(727, 560));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
}

// Every control's place, caption, font and state at rest, before the catalogue and the settings
// have touched the window; a screen reader has a name for each.
TEST_F(MainWindowTest, EveryControlAtRestIsAsTheGoldenLayoutHasIt) {
    const QString layout = describeControls(&form);
    for (const QString& line : layout.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(line.endsWith(QLatin1String(" named"))) << line.toStdString();
    expectGolden(QStringLiteral("layout/TForm1.txt"), layout.toUtf8());
}

TEST_F(MainWindowTest, ColoursAtRest) {
    EXPECT_EQ(textColour(form.findChild<Label*>("Label7")), QColor(0x00, 0x00, 0x80));
    EXPECT_EQ(textColour(form.findChild<Panel*>("PnlQuestion")), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(background(form.findChild<Panel*>("PnlPicture")), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(background(form.findChild<Memo*>("MemoMedia")), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(background(form.findChild<Memo*>("MemoQuestion")), cream());
    EXPECT_EQ(textColour(form.findChild<Panel*>("PnlNumber")), QColor(0x80, 0x80, 0x80));
}

TEST_F(MainWindowTest, ListDropDownsShowTheirEntriesInTheListsFont) {
    form.show();
    for (ComboBox* box :
         {form.findChild<ComboBox*>("CbxMode"), form.findChild<ComboBox*>("CbxSubject")}) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->addItem(QStringLiteral("Learning"));
        box->showPopup();
        ASSERT_TRUE(box->view()->isVisible());
        EXPECT_EQ(box->view()->font().pixelSize(), 13);
        EXPECT_EQ(box->view()->font().family(), box->font().family());
        box->hidePopup();
        // A later change of the list's font (a new look applied) reaches the open drop-down.
        box->setFont(pixelFont(QStringLiteral("Arial"), 18, true));
        box->showPopup();
        EXPECT_EQ(box->view()->font().pixelSize(), 18);
        EXPECT_TRUE(box->view()->font().bold());
        box->hidePopup();
    }
}

// The scale under the gauge, whose pixels the golden layout holds: a mark at each tenth from
// the gauge's first column to its last, on its bottom row, the ends and the middle taller.
TEST_F(MainWindowTest, ElevenScaleMarksAtTheGaugesTenths) {
    QList<QWidget*> marks;
    for (int i = 1; i <= 11; ++i) {
        auto* mark = form.findChild<QWidget*>(QStringLiteral("Shape%1").arg(i));
        ASSERT_NE(mark, nullptr) << "Shape" << i;
        marks << mark;
    }
    std::sort(marks.begin(), marks.end(),
              [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    const QRect gauge = form.findChild<Gauge*>("Gauge1")->geometry();
    for (int tenth = 0; tenth <= 10; ++tenth) {
        const QWidget* mark = marks[tenth];
        SCOPED_TRACE(QStringLiteral("%1, the mark at %2 %")
                         .arg(mark->objectName())
                         .arg(tenth * 10)
                         .toStdString());
        EXPECT_EQ(mark->x(), gauge.left() + tenth * (gauge.width() - 1) / 10);
        EXPECT_EQ(mark->y(), gauge.bottom());
        EXPECT_EQ(mark->width(), 1);
        EXPECT_EQ(mark->height(), tenth % 5 == 0 ? 8 : 4);
    }
}

TEST_F(MainWindowTest, SwopCheckBoxShowsOneAmpersandAndNoAccelerator) {
    // "&&" is how a literal ampersand is written in a caption.
    EXPECT_EQ(form.findChild<QCheckBox*>("ChkSwopQA")->text(), "Swop Q && A");
    EXPECT_TRUE(QKeySequence::mnemonic(form.findChild<QCheckBox*>("ChkSwopQA")->text()).isEmpty());
}

class MainWindowTabOrder : public ProgramTest {};

TEST_F(MainWindowTabOrder, TabVisitsVisibleEnabledControlsInOrderSkippingTheMemos) {
    folder.addDefaultJpg();
    folder.writeLines("subjects/Algebra/Basics.txt", WorkingFolder::topicLines(3));
    startProgram();
    QWidget& f = form();
    // The buttons usable as during a Learning session.
    find<QPushButton>("BtnNext")->setEnabled(true);
    find<QPushButton>("BtnPrevious")->setEnabled(true);
    find<QCheckBox>("ChkSwopQA")->setEnabled(true);
    find<QPushButton>("BtnStartStop")->setEnabled(true);
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    find<QPushButton>("BtnStartStop")->setFocus();
    const QStringList expected = {
        "BtnStartStop", "ChkSwopQA",   "BtnBrowser", "BtnSetup", "BtnAbout",    "BtnNext",
        "BtnPrevious",  "PnlAnswer",   "BtnEdit",    "BtnClose", "CbxSubject",  "CbxTopic",
        "CbxMode",      "CbxSequence", "BtnRefresh", "BtnClock", "BtnStartStop"};
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        visited << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(visited, expected);
}

} // namespace
