// The quotation window: opening from the idle question panel, the typing, and every quotation once.
#include "support/fixture.h"

#include "companions/gui/quotation_window.h"
#include "companions/quotations.h"

#include <QSet>

using namespace kovima;
using namespace kovima::test;

namespace {

// Drives the quotation window inside a running program: a click on the question panel opens it
// modally, and a callback makes the checks while it is open. SetUp starts the program over a
// folder of study material and then empties the record of sleeps, so later comparisons see only
// pauses made after the start. Typing is advanced by calling the timer's handler directly, which
// gives exact tick counts without waiting. The labels are judged against the collection itself, so
// no test depends on which quotation comes up first.
class QuotationWindowTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        folder.addStudyMaterial();
        startProgram();
        log.sleeps.clear(); // the splash's dots
    }

    // The window is looked up anew on each call and dereferenced at once, so it must already
    // exist, even before the click that shows it.
    TForm13& quotations() { return *windowNamed<TForm13>("TForm13"); }

    // Runs the typing animation to its end, tick by tick, without waiting.
    int typeToTheEnd() {
        TForm13& w = quotations();
        int ticks = 0;
        // The window ends the typing by stopping its own timer; the limit of 10000 gets the test
        // out of the loop if that does not happen.
        while (w.Timer1->isActive() && ticks < 10000) {
            w.Timer1Timer();
            ++ticks;
        }
        // Counts the ticks made here alone; a caller that has already made some must add them.
        return ticks;
    }

    // Opens the quotation window with a click on the question panel; `inside` runs while it is
    // open.
    void openQuotations(const std::function<void(TForm13&)>& inside) {
        openModal(find<Panel>("PnlQuestion"), quotations(), inside);
    }

    // The first entry with this text decides, which is enough as long as the texts are distinct.
    // For author "Anne Author" the line must read "~ Anne Author ~".
    static bool isCollectionEntry(const QString& text, const QString& authorLine) {
        for (const auto& q : quotations::collection()) {
            if (q.text == text)
                return authorLine == QStringLiteral("~ ") + q.author + QStringLiteral(" ~");
        }
        return false;
    }
};

TEST_F(QuotationWindowTest, OpensWithACompleteQuotationAndHidesTheMainWindow) {
    bool mainHidden = false;
    openQuotations([&](TForm13& w) {
        // Noted while the quotation window is open, because the main window is visible again once
        // it has closed.
        mainHidden = !form().isVisible();
        EXPECT_TRUE(isCollectionEntry(w.LblQuote->text(), w.LblAuthor->text()))
            << w.LblQuote->text().toStdString();
        EXPECT_EQ(w.BtnAnother->text(), QStringLiteral("&Another please ..."));
        EXPECT_TRUE(w.BtnAnother->isEnabled());
        EXPECT_EQ(w.focusWidget(), w.BtnClose);
        EXPECT_EQ(w.LblQuote->width(), 391);
        // QRect::right() is left + width - 1, so adding one gives the edge just past the label: x
        // + width must be 419.
        EXPECT_EQ(w.LblAuthor->geometry().right() + 1, 419);
        click(w.BtnClose);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(mainHidden);
    EXPECT_TRUE(form().isVisible());
    // The quotation shown on opening appears whole, without the pauses that typing makes.
    EXPECT_TRUE(log.sleeps.isEmpty());
}

TEST_F(QuotationWindowTest, AnotherTypesTheNextQuotationWithBothPauses) {
    openQuotations([&](TForm13& w) {
        const QString first = w.LblQuote->text();
        click(w.BtnAnother);
        EXPECT_FALSE(w.BtnAnother->isEnabled()) << "disabled while typing";
        EXPECT_TRUE(w.Timer1->isActive());
        EXPECT_EQ(w.Timer1->interval(), 20);
        EXPECT_TRUE(w.LblQuote->text().isEmpty());
        EXPECT_TRUE(w.LblAuthor->text().isEmpty());
        // Each tick adds one character, so two ticks give a text of length 2, while the author
        // line waits for the quotation to be complete.
        w.Timer1Timer();
        w.Timer1Timer();
        EXPECT_EQ(w.LblQuote->text().size(), 2);
        EXPECT_TRUE(w.LblAuthor->text().isEmpty());
        EXPECT_FALSE(w.BtnAnother->isEnabled());

        // With a quotation of 30 characters and an author line of 14, typing takes 30 + 14 + 1 =
        // 45 ticks; two were made by hand above, so 43 are counted here.
        const int ticks = typeToTheEnd();
        const QString quote = w.LblQuote->text();
        const QString author = w.LblAuthor->text();
        EXPECT_NE(quote, first);
        EXPECT_TRUE(isCollectionEntry(quote, author)) << quote.toStdString();
        // One tick per character, one to finish each line; the author line starts in the same
        // tick as the quotation's pause.
        EXPECT_EQ(ticks + 2, quote.size() + author.size() + 1);
        EXPECT_EQ(log.sleeps, (QList<int>{500, 300}));
        EXPECT_TRUE(w.BtnAnother->isEnabled());
        // A disabled widget loses the focus in Qt, so the button has it again only because the
        // window hands it back after typing.
        EXPECT_EQ(w.focusWidget(), w.BtnAnother);
    });
}

TEST_F(QuotationWindowTest, EveryQuotationOnceThenThatsAll) {
    QSet<QString> seen;
    openQuotations([&](TForm13& w) {
        seen.insert(w.LblQuote->text());
        // One quotation is on show before the first press, so 499 presses bring the total to 500.
        for (int press = 1; press <= 499; ++press) {
            // A failing ASSERT leaves only this callback; the checks after openQuotations still
            // run.
            ASSERT_TRUE(w.BtnAnother->isEnabled()) << press;
            click(w.BtnAnother);
            ASSERT_FALSE(w.BtnAnother->isEnabled());
            typeToTheEnd();
            seen.insert(w.LblQuote->text());
        }
        EXPECT_EQ(w.BtnAnother->text(), QStringLiteral("That's all for now ..."));
        EXPECT_FALSE(w.BtnAnother->isEnabled());
        EXPECT_EQ(w.focusWidget(), w.BtnClose);
    });
    // A quotation shown twice would enter the set once and leave fewer than 500.
    EXPECT_EQ(seen.size(), 500);
    // Two pauses for each typed quotation, none for the one shown on opening: 998.
    EXPECT_EQ(log.sleeps.size(), 2 * 499);
}

TEST_F(QuotationWindowTest, ClosingWhileTypingAndReopeningShowsACompleteQuotation) {
    openQuotations([&](TForm13& w) {
        click(w.BtnAnother);
        for (int i = 0; i < 5; ++i)
            w.Timer1Timer();
        w.close(); // the close box
        EXPECT_FALSE(w.Timer1->isActive());
    });
    EXPECT_TRUE(form().isVisible());
    openQuotations([&](TForm13& w) {
        const QString quote = w.LblQuote->text();
        const QString author = w.LblAuthor->text();
        EXPECT_TRUE(isCollectionEntry(quote, author)) << quote.toStdString();
        EXPECT_FALSE(w.Timer1->isActive());
        // Long enough for about three intervals of 20 ms, so a timer left over from the
        // interrupted typing would change the labels.
        QTest::qWait(60);
        EXPECT_EQ(w.LblQuote->text(), quote);
        EXPECT_EQ(w.LblAuthor->text(), author);
        EXPECT_EQ(w.BtnAnother->text(), QStringLiteral("&Another please ..."));
        EXPECT_TRUE(w.BtnAnother->isEnabled());
        key(w.BtnAnother, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(form().isVisible());
}

TEST_F(QuotationWindowTest, RestoringFromMinimisedGoesOnWithTheTyping) {
    openQuotations([&](TForm13& w) {
        click(w.BtnAnother);
        for (int i = 0; i < 5; ++i)
            w.Timer1Timer();
        // Everything that a fresh opening could reset is kept for comparison: the partial text,
        // the count, the order and the position.
        const QString typed = w.LblQuote->text();
        const int shown = w.QuotesShown;
        const std::vector<int> order = w.ShownList;
        const QPoint place = w.pos();

        w.showMinimized();
        w.showNormal();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.LblQuote->text(), typed);
        EXPECT_EQ(w.QuotesShown, shown);
        EXPECT_EQ(w.ShownList, order);
        EXPECT_TRUE(w.Timer1->isActive());
        EXPECT_FALSE(w.BtnAnother->isEnabled());
        EXPECT_EQ(w.pos(), place);
        EXPECT_FALSE(form().isVisible());

        typeToTheEnd();
        // The typing must carry on from the same quotation, not start another one.
        EXPECT_TRUE(w.LblQuote->text().startsWith(typed));
        EXPECT_TRUE(isCollectionEntry(w.LblQuote->text(), w.LblAuthor->text()))
            << w.LblQuote->text().toStdString();
        EXPECT_TRUE(w.BtnAnother->isEnabled());
    });
    EXPECT_TRUE(form().isVisible());
}

TEST_F(QuotationWindowTest, OnlyTheIdlePanelOpensIt) {
    struct Case {
        const char* caption;
        bool hidden;
        bool opens;
    };
    // The three cases that must not open the window differ from the last by caption, and the third
    // by being hidden as well.
    const Case cases[] = {{"End of Test", false, false},
                          {"End of Practice", false, false},
                          {"KOVIMA", true, false},
                          {"Kovima", false, true}};
    for (const Case& c : cases) {
        find<Panel>("PnlQuestion")->setText(QString::fromLatin1(c.caption));
        find<Panel>("PnlQuestion")->setVisible(!c.hidden);
        bool opened = false;
        // Queued before the click, because an opened modal window holds the click until it closes;
        // the timer fires in that window's own event loop and closes it.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        // Where a hidden panel was, the click reaches whatever lies there.
        clickAt(find<Panel>("PnlQuestion"));
        // If nothing opened, the queued check is still waiting; it has to run now, while the
        // variable it refers to is alive.
        QCoreApplication::processEvents();
        EXPECT_EQ(opened, c.opens) << c.caption;
        EXPECT_TRUE(form().isVisible()) << c.caption;
    }
}

} // namespace
