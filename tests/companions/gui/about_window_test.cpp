// The about window: build labels, the introduction and history toggle, and the two links.
#include "support/fixture.h"

#include "base/product_info.h"
#include "companions/gui/about_window.h"

#include <QDirIterator>
#include <QEnterEvent>
#include <QScrollBar>

using namespace kovima;
using namespace kovima::test;

namespace {

class AboutWindowTest : public ProgramTest {
  protected:
    // The study material goes into the folder before the program starts, so it is there from the
    // first moment; the base class has to set up first.
    void SetUp() override {
        ProgramTest::SetUp();
        folder.addStudyMaterial();
        startProgram();
    }

    TForm4& about() { return *windowNamed<TForm4>("TForm4"); }

    // Runs the checks while the window is open. Some of them close it themselves, with BtnClose or
    // Escape, and others return with it still open; either way it must be hidden once openModal is
    // back.
    void openAbout(const std::function<void(TForm4&)>& inside) {
        openModal(find<QPushButton>("BtnAbout"), about(), inside);
        EXPECT_FALSE(about().isVisible());
    }
};

TEST_F(AboutWindowTest, BuildLabelsEndAtTheSameRightEdge) {
    openAbout([](TForm4& w) {
        EXPECT_EQ(w.LblBuildKovima->text(), QStringLiteral("KOVIMA: Build 0022 [24 Jan 20]"));
        EXPECT_EQ(w.LblBuildQuillo->text(), QStringLiteral("QUILLO: Build 0014 [03 Jan 16]"));
        // QRect::right() is the last column inside the rectangle, left + width - 1, so 1 is added
        // to get the edge: the labels' last column is 622.
        EXPECT_EQ(w.LblBuildKovima->geometry().right() + 1, 623);
        EXPECT_EQ(w.LblBuildQuillo->geometry().right() + 1, 623);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Kovima"));
    });
}

TEST_F(AboutWindowTest, HistoryToggleAndReopening) {
    openAbout([](TForm4& w) {
        EXPECT_EQ(w.LblAbout->text(), QStringLiteral("ABOUT KOVIMA"));
        EXPECT_EQ(w.BtnVersion->text(), QStringLiteral("&History"));
        EXPECT_EQ(w.Memo1->lines(), about::introductionLines());
        EXPECT_EQ(w.Memo1->font().pointSize(), 10);
        EXPECT_EQ(w.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        click(w.BtnVersion);
        EXPECT_EQ(w.LblAbout->text(), QStringLiteral("VERSION HISTORY"));
        EXPECT_EQ(w.BtnVersion->text(), QStringLiteral("&About"));
        EXPECT_EQ(w.Memo1->lines(), about::historyLines());
        EXPECT_TRUE(w.Memo1->isVisible());
        EXPECT_EQ(w.Memo1->font().pointSize(), 8);
        EXPECT_NE(w.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The history has to open at its top, although the same text box showed another text
        // before.
        EXPECT_EQ(w.Memo1->verticalScrollBar()->value(), 0);

        click(w.BtnVersion);
        EXPECT_EQ(w.LblAbout->text(), QStringLiteral("ABOUT KOVIMA"));
        EXPECT_EQ(w.BtnVersion->text(), QStringLiteral("&History"));
        EXPECT_EQ(w.Memo1->lines(), about::introductionLines());

        // Switches to the history once more before closing, so that the second opening can tell a
        // kept state from a reset one.
        click(w.BtnVersion);
        click(w.BtnClose);
    });
    // The window keeps what was on show.
    openAbout([](TForm4& w) {
        EXPECT_EQ(w.LblAbout->text(), QStringLiteral("VERSION HISTORY"));
        EXPECT_EQ(w.Memo1->lines(), about::historyLines());
        // The key goes to a button, not to the window, and must still close it.
        key(w.BtnVersion, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
}

TEST_F(AboutWindowTest, ClickIntoATextBoxMovesTheFocusToOk) {
    openAbout([](TForm4& w) {
        w.BtnVersion->setFocus();
        for (Memo* m : {w.Memo1, w.Memo2}) {
            // Set again before each click: the first click leaves the focus on BtnClose, so
            // without this the second box would pass even if it did nothing.
            w.BtnVersion->setFocus();
            // In a scrolling text box the viewport receives the mouse, so the click is sent there
            // and not to the box itself.
            QTest::mouseClick(m->viewport(), Qt::LeftButton, Qt::NoModifier, {20, 20});
            EXPECT_EQ(w.focusWidget(), w.BtnClose) << m->objectName().toStdString();
        }
        EXPECT_TRUE(w.Memo2->toPlainText().contains(QStringLiteral("BtnNextClick")));
    });
}

// The excerpt is the Next button's handler whole, as the source has it now: the build copies it.
TEST_F(AboutWindowTest, ExcerptIsTheNextButtonsHandlerAsTheSourceHasIt) {
    const QStringList& excerpt = about::excerptLines();
    ASSERT_GT(excerpt.size(), 2);
    EXPECT_EQ(excerpt.first(), QStringLiteral("void TForm1::BtnNextClick() {"));
    EXPECT_EQ(excerpt.last(), QStringLiteral("}"));
    // Compares whole lines, so indented closing braces do not count. A second bare brace would
    // mean the excerpt ran on into another function.
    EXPECT_EQ(excerpt.count(QStringLiteral("}")), 1) << "only the closing brace stands alone";

    QString source;
    // Only these folders are searched, so moving the handler elsewhere makes the check for a
    // source file fail until its folder is added.
    for (const char* folder :
         {"app", "content", "session", "presentation", "appearance", "companions"}) {
        QDirIterator it(QStringLiteral(KOVIMA_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            // The line break in front demands that the handler's first line starts at the margin,
            // so an indented mention does not match.
            if (text.contains(QLatin1String("\n") + excerpt.first()))
                source = text;
        }
    }
    ASSERT_FALSE(source.isEmpty()) << "the handler is in no source file";
    // The excerpt must appear in one piece, bounded by line breaks. Any difference in a line, even
    // in its indentation, fails here.
    EXPECT_TRUE(source.contains(QLatin1String("\n") + excerpt.join(QLatin1Char('\n')) +
                                QLatin1String("\n")));

    openAbout([&excerpt](TForm4& w) {
        EXPECT_EQ(w.Memo2->lines(), excerpt);
        click(w.BtnClose);
    });
}

TEST_F(AboutWindowTest, LinksOpenThroughTheLauncherAndTurnPurple) {
    openAbout([this](TForm4& w) {
        EXPECT_EQ(textColour(w.Label5), QColor(0x00, 0x00, 0xFF));
        click(w.Label5);
        click(w.Label6);
        // Fatal on a mismatch, because both launches are indexed right below.
        ASSERT_EQ(log.launches.size(), 2);
        EXPECT_EQ(log.launches[0].first, QStringLiteral("mailto:") + product::AuthorMail);
        EXPECT_EQ(log.launches[0].second, seams::LaunchKind::Url);
        EXPECT_EQ(log.launches[1].first, product::WebPage);
        EXPECT_EQ(log.launches[1].second, seams::LaunchKind::Url);
        EXPECT_EQ(textColour(w.Label5), QColor(0x80, 0x00, 0x80));
        EXPECT_EQ(textColour(w.Label6), QColor(0x80, 0x00, 0x80));
        EXPECT_TRUE(log.errorBoxes.isEmpty());

        // Makes the next launch fail; its text must reach the user unchanged in a single error
        // box. The two launches before it left none.
        log.nextLaunchResult = {false,
                                QStringLiteral("No application is associated with this link")};
        click(w.Label6);
        EXPECT_EQ(log.errorBoxes,
                  QStringList{QStringLiteral("No application is associated with this link")});
    });
}

TEST_F(AboutWindowTest, HandCursorWhileOverALink) {
    openAbout([](TForm4& w) {
        for (Label* link : {w.Label5, w.Label6}) {
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            // sendEvent delivers at once, so the cursor can be checked on the next line. It is the
            // window's cursor that changes, not the link's, and it must be an arrow again before
            // the second link is tried.
            QApplication::sendEvent(link, &enter);
            EXPECT_EQ(w.cursor().shape(), Qt::PointingHandCursor);
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(link, &leave);
            EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
        }
    });
}

} // namespace
