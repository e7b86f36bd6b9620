// The main window as built: every control's place, caption, font and initial state; tab order.
#include "support/fixture.h"

#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>

using namespace kovima;
using namespace kovima::test;

namespace {

// Compares a newly built main window with tables of expected positions, captions, fonts and
// states, finding each control by its object name. These tests construct the form directly,
// without running start-up, so no catalogue or settings have altered it, and a deliberate change
// of layout must be made in the tables too. The tab order test is different: it starts the whole
// program, because keyboard focus needs a shown and active window.
struct ControlRow {
    const char* name;
    QRect geometry; // within its parent
    const char* caption; // nullptr: not checked
    // Compared only when positive; -1 marks a control whose font is not checked.
    int pixelSize;
    // Whether the control would show once the window is shown, not whether it is on screen now.
    bool visible;
    bool enabled;
};

// The window at rest, before the catalogue and settings have touched it.
const ControlRow Controls[] = {
    {"PnlPicture", {11, 8, 453, 272}, "", 16, true, true},
    {"Image1", {4, 4, 440, 260}, nullptr, -1, true, true},
    {"MemoMedia", {10, 8, 454, 272}, nullptr, 15, false, true},
    {"MemoQuestion", {11, 287, 454, 128}, nullptr, 16, true, true},
    {"PnlQuestion", {11, 287, 454, 128}, "KOVIMA", 37, true, true},
    {"MemoAnswer", {11, 423, 454, 128}, nullptr, 16, false, true},
    {"PnlAnswer", {11, 423, 454, 128}, "KNOWLEDGE SYSTEM", 23, true, true},
    {"Panel1", {476, 8, 239, 185}, "", -1, true, true},
    {"BtnRefresh", {157, 5, 67, 20}, "&Refresh", 13, true, true},
    {"CbxSubject", {491, 37, 211, 24}, nullptr, 13, true, true},
    {"CbxTopic", {491, 84, 211, 24}, nullptr, 13, true, true},
    {"CbxMode", {491, 129, 89, 24}, nullptr, 13, true, true},
    {"CbxSequence", {613, 129, 89, 24}, nullptr, 13, true, true},
    {"CheckBox1", {492, 163, 208, 17}, " Display each question once only", 12, true, false},
    {"PnlTimer", {476, 199, 239, 30}, "PnlTimer", -1, true, true},
    {"BtnClock", {480, 202, 232, 25}, "Au&tomatic  Advance", 15, true, true},
    {"BtnSearch", {476, 235, 239, 44}, "S&earch for word or phrase", 15, true, false},
    {"Gauge1", {476, 257, 239, 10}, nullptr, -1, false, false},
    {"BtnStartStop", {476, 294, 113, 48}, "&Start", 16, true, true},
    {"BtnBrowser", {602, 294, 113, 33}, "Bro&wser", 15, true, true},
    {"BtnSetup", {602, 335, 113, 33}, "C&ustomise", 15, true, true},
    {"ChkSwopQA", {483, 351, 107, 17}, "Swop Q && A", 15, true, false},
    {"PnlNumber", {476, 377, 113, 33}, "__  of  __", 16, true, true},
    {"BtnAbout", {602, 377, 113, 33}, "&About", 15, true, true},
    {"BtnNext", {476, 432, 113, 48}, "&Next", 16, true, false},
    {"BmbCorrect", {529, 432, 113, 48}, " ", 16, false, false},
    {"BtnEdit", {602, 432, 113, 48}, "&Editor", 16, true, true},
    {"BtnPrevious", {476, 495, 113, 48}, "&Back", 16, true, false},
    {"BmbIncorrect", {529, 495, 113, 48}, " ", 16, false, false},
    {"BtnClose", {602, 495, 113, 48}, "&Close", 16, true, true},
};

// A label's row has no size, only its position within its parent. Caption, font size and weight
// are checked for every row.
struct LabelRow {
    const char* name;
    QPoint pos;
    const char* caption;
    int pixelSize;
    bool bold;
    bool visible;
};

// The eight rows from Label7 on are the statistics: bold names beside plain figures, all hidden at
// rest but already holding their zero values.
const LabelRow Labels[] = {
    {"Label6", {18, 9}, "SUBJECT", 13, false, true},
    {"LblTopic", {18, 58}, "TOPIC", 13, false, true},
    {"Label3", {18, 104}, "MODE", 13, false, true},
    {"Label4", {143, 104}, "SEQUENCE", 13, false, true},
    {"Label7", {481, 206}, "Correct:", 15, true, false},
    {"LblCorrect", {563, 206}, "0", 15, false, false},
    {"Label8", {601, 206}, "Incorrect:", 15, true, false},
    {"LblIncorrect", {678, 206}, "0", 15, false, false},
    {"Label10", {481, 230}, "Attempted:", 15, true, false},
    {"LblAttempted", {563, 230}, "0", 15, false, false},
    {"Label9", {601, 230}, "Achieved:", 15, true, false},
    {"LblPercentage", {678, 230}, "0 %", 15, false, false},
};

// Buttons and labels keep their text in unrelated classes, so each is tried in turn. Any other
// widget gives an empty string, so its row can only have nullptr or "" as caption.
QString captionOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    return {};
}

class MainWindowTest : public ::testing::Test {
protected:
    // Declared before the form, which is constructed from it; members are destroyed in reverse
    // order, so the form also goes first.
    Program program;
    TForm1 form{program};
};

TEST_F(MainWindowTest, WindowIsFixedAndTitled) {
    EXPECT_EQ(form.windowTitle(), "Kovima");
    EXPECT_EQ(form.size(), QSize(727, 560));
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
}

TEST_F(MainWindowTest, EveryControlStandsWhereItBelongs) {
    for (const ControlRow& row : Controls) {
        SCOPED_TRACE(row.name);
        // The search goes through all levels, so controls inside a panel are found as well; their
        // geometry is then relative to that panel.
        auto* w = form.findChild<QWidget*>(QString::fromLatin1(row.name));
        // Stops the test at a missing or renamed control, since the lines below use the pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), row.geometry);
        if (row.caption) {
            EXPECT_EQ(captionOf(w), QString::fromLatin1(row.caption));
        }
        if (row.pixelSize > 0) {
            EXPECT_EQ(w->font().pixelSize(), row.pixelSize);
        }
        // The form is never shown here, so isVisible() would be false for every control.
        // isVisibleTo() asks what would show with the form, and so tells the hidden MemoAnswer
        // from the visible PnlAnswer.
        EXPECT_EQ(w->isVisibleTo(&form), row.visible);
        EXPECT_EQ(w->isEnabled(), row.enabled);
        EXPECT_FALSE(w->accessibleName().isEmpty());
    }
}

TEST_F(MainWindowTest, LabelsAndStatisticsAtRest) {
    for (const LabelRow& row : Labels) {
        SCOPED_TRACE(row.name);
        auto* l = form.findChild<QLabel*>(QString::fromLatin1(row.name));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->pos(), row.pos);
        EXPECT_EQ(l->text(), QString::fromLatin1(row.caption));
        EXPECT_EQ(l->font().pixelSize(), row.pixelSize);
        EXPECT_EQ(l->font().bold(), row.bold);
        EXPECT_EQ(l->isVisibleTo(&form), row.visible);
    }
    EXPECT_EQ(textColour(form.Label7), QColor(0x00, 0x00, 0x80));
    EXPECT_EQ(textColour(form.PnlQuestion), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(background(form.PnlPicture), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(background(form.MemoMedia), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(background(form.MemoQuestion), cream());
    EXPECT_EQ(textColour(form.PnlNumber), QColor(0x80, 0x80, 0x80));
}

TEST_F(MainWindowTest, ListDropDownsShowTheirEntriesInTheListsFont) {
    // A drop-down only becomes visible when its window is shown.
    form.show();
    for (ComboBox* box : {form.CbxMode, form.CbxSubject}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // QComboBox opens no drop-down for an empty list, and the lists hold nothing until the
        // program has started.
        box->addItem(QStringLiteral("Learning"));
        box->showPopup();
        ASSERT_TRUE(box->view()->isVisible());
        EXPECT_EQ(box->view()->font().pixelSize(), 13);
        EXPECT_EQ(box->view()->font().family(), box->font().family());
        box->hidePopup();
        // A later change of the list's font (a new look applied) reaches the open drop-down.
        box->setFont(pixelFont(QStringLiteral("Arial"), 18, true));
        box->showPopup();
        // The size differs from the 13 checked before, so a drop-down that kept its first font
        // would fail.
        EXPECT_EQ(box->view()->font().pixelSize(), 18);
        EXPECT_TRUE(box->view()->font().bold());
        box->hidePopup();
    }
}

TEST_F(MainWindowTest, ElevenScaleMarksUnderTheGauge) {
    // Indexed by the number in the mark's name, so entry 0 is unused. The numbers do not run from
    // left to right: Shape10 is at the left end, 476, and Shape11 at the right end, 714, the last
    // pixel column of a gauge 239 wide. Neighbours are 23 or 24 pixels apart.
    const int lefts[12] = {0, 618, 499, 523, 547, 571, 595, 642, 666, 690, 476, 714};
    for (int i = 1; i <= 11; ++i) {
        SCOPED_TRACE(i);
        auto* mark = form.findChild<QWidget*>(QStringLiteral("Shape%1").arg(i));
        ASSERT_NE(mark, nullptr);
        // The two ends and the middle are tall: Shape6 at 595 lies halfway between 476 and 714.
        const bool tall = i == 10 || i == 6 || i == 11;
        // The gauge covers rows 257 to 266, so the marks start on its last row.
        EXPECT_EQ(mark->geometry(), QRect(lefts[i], 266, 1, tall ? 8 : 4));
        EXPECT_FALSE(mark->isVisibleTo(&form));
    }
}

TEST_F(MainWindowTest, SwopCheckBoxShowsOneAmpersandAndNoAccelerator) {
    // "&&" is how a literal ampersand is written in a caption.
    EXPECT_EQ(form.ChkSwopQA->text(), "Swop Q && A");
    // Qt skips a doubled ampersand when looking for a shortcut; a single one, as in "&Next", would
    // give Alt+N.
    EXPECT_TRUE(QKeySequence::mnemonic(form.ChkSwopQA->text()).isEmpty());
}

class MainWindowTabOrder : public ProgramTest {};

TEST_F(MainWindowTabOrder, TabVisitsVisibleEnabledControlsInOrderSkippingTheMemos) {
    folder.addDefaultJpg();
    // With the picture and one topic present, start-up has nothing to report, so no problem window
    // takes the focus.
    folder.writeLines("subjects/Algebra/Basics.txt", WorkingFolder::topicLines(3));
    startProgram();
    TForm1& f = form();
    // The buttons usable as during a Learning session.
    f.BtnNext->setEnabled(true);
    // Next, Back and the swop box are disabled when the window is built, and Tab passes over
    // disabled controls.
    f.BtnPrevious->setEnabled(true);
    f.ChkSwopQA->setEnabled(true);
    f.BtnStartStop->setEnabled(true);
    QApplication::setActiveWindow(&f);
    // Without an active window there is no focus widget, and the loop below would stop at its
    // first check.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.BtnStartStop->setFocus();
    // Fifteen controls, with the first repeated at the end to prove that Tab comes round to the
    // start again.
    const QStringList expected = {"BtnStartStop", "ChkSwopQA", "BtnBrowser", "BtnSetup",
                                  "BtnAbout", "BtnNext", "BtnPrevious", "BtnEdit", "BtnClose",
                                  "CbxSubject", "CbxTopic", "CbxMode", "CbxSequence",
                                  "BtnRefresh", "BtnClock", "BtnStartStop"};
    QStringList visited;
    for (int i = 0; i < expected.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // Recorded before Tab is pressed, so the first entry is the starting button itself. Going
        // by the focus widget, not by a fixed list, shows where each Tab really led.
        visited << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(visited, expected);
}

} // namespace
