// Every caption a learner sees fits its control and stays clear of its neighbours: each window
// is walked in the states in which it is seen, and every visible label, push button, check box
// and radio button is measured with its own font and the style's margins.
#include "support/fixture.h"

#include "app/gui/problem_report.h"
#include "appearance/gui/customise_window.h"
#include "appearance/gui/picture_windows.h"
#include "companions/gui/about_window.h"
#include "companions/gui/quotation_window.h"
#include "companions/gui/search_window.h"
#include "session/gui/interval_window.h"
#include "session/gui/shortcuts_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextLayout>

using namespace kovima;
using namespace kovima::test;

namespace {

bool isCaptioned(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w);
}

QString captionText(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    return {};
}

// What a push button's caption and icon need, with the style's own margins around them.
QSize pushButtonNeed(const QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (b->autoDefault())
        opt.features |= QStyleOptionButton::AutoDefaultButton;
    QSize content = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    if (!b->icon().isNull()) {
        content.rwidth() += b->iconSize().width() + 4;
        content.setHeight(std::max(content.height(), b->iconSize().height()));
    }
    // The style widens short buttons to a minimum; measured on a wide content, what is left is
    // its margin.
    constexpr int Wide = 1000;
    const int margin =
        b->style()
            ->sizeFromContents(QStyle::CT_PushButton, &opt, {Wide, content.height()}, b)
            .width() -
        Wide;
    return {content.width() + margin, content.height()};
}

// The room a push button gives its caption: across, the whole button (the need carries the
// margins); down, the part inside its frame.
QSize pushButtonRoom(const QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    if (b->autoDefault())
        opt.features |= QStyleOptionButton::AutoDefaultButton;
    const QRect inner = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    return {b->width(), inner.height()};
}

// Where a caption is painted, in its control's coordinates.
QRect paintedRect(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        const QRect inner = l->contentsRect();
        if (l->wordWrap())
            return {inner.topLeft(), QSize(inner.width(), l->heightForWidth(l->width()))};
        const QSize text = l->fontMetrics().size(0, l->text());
        return QStyle::alignedRect(l->layoutDirection(), l->alignment(), text, inner);
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
        return {0, 0, std::min(w->sizeHint().width(), w->width()), w->height()};
    return w->rect();
}

// Why a control's caption does not fit it ("" when it does).
QString misfit(const QWidget* w) {
    QSize need;
    QSize room = w->size();
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->wordWrap())
            need = {l->width(), l->heightForWidth(l->width())};
        else
            need = l->sizeHint();
    } else if (auto* b = qobject_cast<const QPushButton*>(w)) {
        need = pushButtonNeed(b);
        room = pushButtonRoom(b);
    } else {
        // Check boxes and radio buttons: indicator, spacing and text side by side; the style's
        // focus margin above and below is not part of the caption.
        const int indicator = w->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, w);
        need = {w->sizeHint().width(), std::max(indicator, w->fontMetrics().height())};
    }
    if (need.width() <= room.width() && need.height() <= room.height())
        return {};
    return QStringLiteral("needs %1 x %2 px, has %3 x %4")
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

bool related(const QWidget* a, const QWidget* b) {
    return a->isAncestorOf(b) || b->isAncestorOf(a);
}

// Whether a sibling painted after `w` (above it) covers the whole of w's caption.
bool coveredFromAbove(const QWidget* w, const QRect& caption) {
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return false;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
        auto* above = qobject_cast<QWidget*>(siblings[i]);
        if (above && above->isVisible() && above->geometry().contains(caption.translated(w->pos())))
            return true;
    }
    return false;
}

// A caption as seen in its window.
struct Seen {
    QWidget* control;
    QRect inWindow;
};

// Walks `window` as it stands and lists every caption that does not fit, leaves its parent or
// runs into a neighbour, naming the window, the state and the control.
class FitCheck {
  public:
    void inspect(QWidget* window, const QString& state) {
        ASSERT_TRUE(window->isVisible()) << window->objectName().toStdString();
        QCoreApplication::processEvents();
        const QString where =
            window->objectName() + QStringLiteral(" (") + state + QStringLiteral(") ");
        std::vector<Seen> captions;
        std::vector<QWidget*> others;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->isWindow())
                continue;
            const QRect painted = paintedRect(w);
            if (!isCaptioned(w) || captionText(w).trimmed().isEmpty() ||
                coveredFromAbove(w, painted)) {
                others.push_back(w);
                continue;
            }
            const QString name = where + w->objectName() + QStringLiteral(" \"") + captionText(w) +
                                 QStringLiteral("\": ");
            if (const QString why = misfit(w); !why.isEmpty())
                m_problems << name + why;
            const QRect inParent = painted.translated(w->pos());
            if (!w->parentWidget()->rect().contains(inParent))
                m_problems
                    << name + QStringLiteral("runs out of %1").arg(w->parentWidget()->objectName());
            captions.push_back({w, QRect(w->mapTo(window, painted.topLeft()), painted.size())});
        }
        for (size_t i = 0; i < captions.size(); ++i) {
            const Seen& a = captions[i];
            for (size_t j = i + 1; j < captions.size(); ++j) {
                const Seen& b = captions[j];
                if (!related(a.control, b.control) && a.inWindow.intersects(b.inWindow))
                    m_problems << where + a.control->objectName() + QStringLiteral(" and ") +
                                      b.control->objectName() + QStringLiteral(" overlap");
            }
            // A caption drawn on the window's own background must not run under another control.
            if (a.control->autoFillBackground() || !qobject_cast<QLabel*>(a.control))
                continue;
            for (QWidget* other : others) {
                const QRect rect(other->mapTo(window, QPoint(0, 0)), other->size());
                if (!related(a.control, other) && a.inWindow.intersects(rect))
                    m_problems << where + a.control->objectName() + QStringLiteral(" runs into ") +
                                      other->objectName();
            }
        }
    }

    // Text boxes whose lines were written to fit them: no line wraps, and `wholeInView` says
    // that all of it shows without scrolling.
    void inspectLines(QTextEdit* box, const QString& state, bool wholeInView) {
        const QString where = box->window()->objectName() + QStringLiteral(" (") + state +
                              QStringLiteral(") ") + box->objectName();
        QTextDocument* doc = box->document();
        doc->setTextWidth(box->viewport()->width());
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (b.layout() && b.layout()->lineCount() > 1)
                m_problems << where + QStringLiteral(": the line \"") + b.text() +
                                  QStringLiteral("\" wraps");
        }
        if (wholeInView && doc->size().height() > box->viewport()->height())
            m_problems << where + QStringLiteral(": %1 px of text in a view of %2")
                                      .arg(doc->size().height())
                                      .arg(box->viewport()->height());
    }

    const QStringList& problems() const { return m_problems; }

  private:
    QStringList m_problems;
};

// The topic behind the walk: 120 questions, so that the search finds 1, 10+ and 100+ and a
// session reaches two-digit counts; question 2 names a media file that is not there.
QStringList longTopic() {
    return WorkingFolder::topicLines(120, [](int i, TopicRecord& r) {
        if (i == 2)
            r.media = QStringLiteral("missing-map-of-the-river.jpg");
    });
}

class CaptionsFit : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        folder.addDefaultJpg();
        folder.writeLines(QStringLiteral("subjects/Geography/Rivers of the world.txt"),
                          longTopic());
        folder.writeLines(QStringLiteral("subjects/Geography/Three.txt"),
                          WorkingFolder::topicLines(3));
        folder.writeLines(QStringLiteral("subjects/History/Kings.txt"),
                          WorkingFolder::topicLines(3));
    }
    void TearDown() override {
        EXPECT_TRUE(check.problems().isEmpty()) << check.problems().join('\n').toStdString();
        ProgramTest::TearDown();
    }

    void chooseTopic(const QString& subject, const QString& topic) {
        choose(form().CbxSubject, subject);
        choose(form().CbxTopic, topic);
    }
    // Opens a companion window with `trigger`; `inside` runs while it is open.
    void inWindow(QWidget* trigger, const std::function<void(QWidget*)>& inside) {
        answerModal([inside](QWidget* w) {
            inside(w);
            if (w->isVisible())
                w->close();
        });
        click(trigger);
    }
    // Arms automatic advance with the longest interval from the interval window.
    void armLongestInterval(const QString& state) {
        inWindow(form().BtnClock, [&](QWidget* w) {
            check.inspect(w, state);
            auto* form9 = qobject_cast<TForm9*>(w);
            click(form9->RadioItems.back());
            click(form9->BtnSet);
        });
    }
    void reveal() { click(form().PnlAnswer); }
    void mark(bool correct) { click(correct ? form().BmbCorrect : form().BmbIncorrect); }

    FitCheck check;
};

TEST_F(CaptionsFit, MainWindowIdleAndInEachMode) {
    startProgram();
    check.inspect(&form(), QStringLiteral("idle"));
    chooseTopic(QStringLiteral("Geography"), QStringLiteral("Rivers of the world"));
    for (const char* mode : {"Learning", "Practice", "Test"}) {
        const QString name = QString::fromLatin1(mode);
        choose(form().CbxMode, name);
        check.inspect(&form(), name);
        armLongestInterval(name);
        check.inspect(&form(), name + QStringLiteral(", automatic advance armed"));
    }
}

TEST_F(CaptionsFit, RunningSessionsWithTwoDigitCounts) {
    startProgram();
    chooseTopic(QStringLiteral("Geography"), QStringLiteral("Rivers of the world"));
    choose(form().CbxMode, QStringLiteral("Practice"));
    answerModal([this](QWidget* w) { // the missing media file of question 2
        check.inspect(w, QStringLiteral("media files not found"));
        w->close();
    });
    click(form().BtnStartStop);
    for (int i = 0; i < 12; ++i) {
        reveal();
        mark(true);
    }
    check.inspect(&form(), QStringLiteral("Practice, 12 of 12 correct"));
    for (int i = 0; i < 11; ++i) {
        reveal();
        mark(false);
    }
    reveal();
    check.inspect(&form(), QStringLiteral("Practice, 12 correct, 11 incorrect, answer shown"));
    click(form().BtnStartStop);

    choose(form().CbxMode, QStringLiteral("Learning"));
    answerModal([](QWidget* w) { w->close(); });
    click(form().BtnStartStop);
    for (int i = 0; i < 99; ++i)
        click(form().BtnNext);
    check.inspect(&form(), QStringLiteral("Learning, question 100 of 120"));
}

TEST_F(CaptionsFit, EndScreens) {
    startProgram();
    chooseTopic(QStringLiteral("Geography"), QStringLiteral("Three"));
    choose(form().CbxMode, QStringLiteral("Test"));
    click(form().BtnStartStop);
    for (int i = 0; i < 3; ++i) {
        reveal();
        mark(i != 1);
    }
    check.inspect(&form(), QStringLiteral("End of Test"));
    click(form().BtnStartStop);

    choose(form().CbxMode, QStringLiteral("Practice"));
    QTest::mouseClick(form().CheckBox1, Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, form().CheckBox1->height() / 2));
    ASSERT_TRUE(form().CheckBox1->isChecked());
    click(form().BtnStartStop);
    for (int i = 0; i < 3; ++i) {
        reveal();
        mark(true);
    }
    check.inspect(&form(), QStringLiteral("End of Practice"));
}

TEST_F(CaptionsFit, EveryProblemReportRow) {
    startProgram();
    struct Row {
        const char* state;
        std::function<void(ProblemFlags&)> raise;
    };
    const Row rows[] = {
        {"no topics", [](ProblemFlags& p) { p.NothingToStudy = p.NoTopics = true; }},
        {"too few questions", [](ProblemFlags& p) { p.NothingToStudy = true; }},
        {"corrupt topic", [](ProblemFlags& p) { p.CorruptTopic = p.TopicUnusable = true; }},
        {"media files", [](ProblemFlags& p) { p.MediaFilesOk = false; }},
        {"editor missing", [](ProblemFlags& p) { p.EditorMissing = true; }},
    };
    form().Form10->ListBox->addItems(
        {QStringLiteral("Q2: missing-map-of-the-river.jpg"), QStringLiteral("Q117: x.gif")});
    for (const Row& row : rows) {
        row.raise(form().state.problems);
        answerModal([&](QWidget* w) {
            check.inspect(w, QString::fromLatin1(row.state));
            w->close();
        });
        form().ShowProblemReport();
    }
    // The two rows that need the lists empty, and the missing default picture, last: it ends
    // the program.
    form().CbxSubject->clear();
    form().state.problems.NothingToStudy = true;
    answerModal([&](QWidget* w) {
        check.inspect(w, QStringLiteral("no subjects"));
        w->close();
    });
    form().ShowProblemReport();
    form().state.problems.DefaultPictureMissing = true;
    answerModal([&](QWidget* w) {
        check.inspect(w, QStringLiteral("default picture missing"));
        check.inspect(&form(), QStringLiteral("default picture missing"));
        w->close();
    });
    form().ShowProblemReport();
}

TEST_F(CaptionsFit, SearchResults) {
    startProgram();
    chooseTopic(QStringLiteral("Geography"), QStringLiteral("Rivers of the world"));
    choose(form().CbxMode, QStringLiteral("Learning"));
    answerModal([](QWidget* w) { w->close(); }); // the missing media file of question 2
    click(form().BtnStartStop);
    struct Search {
        const char* text;
        int matches;
    };
    const Search searches[] = {{"zebra", 0},       {"Answer 100", 1},  {"Question 12", 2},
                               {"Question 7", 11}, {"Question 1", 32}, {"stion", 120}};
    inWindow(form().BtnSearch, [&](QWidget* w) {
        auto& search = *qobject_cast<TForm14*>(w);
        check.inspect(w, QStringLiteral("opened"));
        for (const Search& s : searches) {
            click(search.EdtSearch);
            QTest::keyClick(search.EdtSearch, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(search.EdtSearch, QString::fromLatin1(s.text));
            click(search.BtnSearch);
            ASSERT_EQ(search.SearchMatchCount, s.matches) << s.text;
            check.inspect(w, QStringLiteral("%1 matches").arg(s.matches));
            check.inspect(&form(),
                          QStringLiteral("search for %1").arg(QString::fromLatin1(s.text)));
        }
    });
}

TEST_F(CaptionsFit, CustomiseAndThePictureWindows) {
    startProgram();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    folder.mkdir(QStringLiteral("elsewhere"));
    ASSERT_TRUE(picture.save(folder.path() + QStringLiteral("/elsewhere/default.jpg")));
    ASSERT_TRUE(picture.save(folder.path() + QStringLiteral("/setup/pictures/sunset.jpg")));
    TForm7& customise = *form().Form7;
    customise.OpenPictureDialog = [this](QWidget*) {
        return folder.path() + QStringLiteral("/elsewhere/default.jpg");
    };
    inWindow(form().BtnSetup, [&](QWidget* w) {
        check.inspect(w, QStringLiteral("opened"));
        // The same name is in the library already: the replace window.
        answerModal([&](QWidget* replace) {
            check.inspect(replace, QStringLiteral("default.jpg exists"));
            replace->close();
        });
        key(customise.CbxPictureDefault, Qt::Key_Insert);
        EXPECT_EQ(lastModalName(), "TForm15");
        choose(customise.CbxPictureDefault, QStringLiteral("sunset.jpg"));
        answerModal([&](QWidget* confirm) {
            check.inspect(confirm, QStringLiteral("delete sunset.jpg"));
            confirm->close();
        });
        key(customise.CbxPictureDefault, Qt::Key_Delete);
        EXPECT_EQ(lastModalName(), "TForm11");
    });
}

TEST_F(CaptionsFit, AboutHistoryAndTheSmallWindows) {
    startProgram();
    inWindow(form().BtnAbout, [&](QWidget* w) {
        auto& about = *qobject_cast<TForm4*>(w);
        check.inspect(w, QStringLiteral("introduction"));
        check.inspectLines(about.Memo1, QStringLiteral("introduction"), true);
        click(about.BtnVersion);
        check.inspect(w, QStringLiteral("history"));
        check.inspectLines(about.Memo1, QStringLiteral("history"), false);
        click(about.BtnVersion);
    });
    inWindow(form().PnlQuestion,
             [&](QWidget* w) { check.inspect(w, QStringLiteral("quotation")); });
    answerModal([&](QWidget* w) {
        check.inspect(w, QStringLiteral("opened with F1"));
        w->close();
    });
    key(form().BtnStartStop, Qt::Key_F1);
    EXPECT_EQ(lastModalName(), "TForm16");
    inWindow(form().BtnClose, [&](QWidget* w) { check.inspect(w, QStringLiteral("asked")); });
    EXPECT_EQ(lastModalName(), "TForm12");
}

TEST_F(CaptionsFit, DiskAccessProblem) {
    ReadOnly readOnly(folder.path());
    if (!readOnly.effective())
        GTEST_SKIP() << "this machine cannot make a folder unwritable";
    answerModal([&](QWidget* w) {
        check.inspect(w, QStringLiteral("folder not writable"));
        check.inspectLines(w->findChild<QTextEdit*>(QStringLiteral("Memo1")),
                           QStringLiteral("folder not writable"), true);
        check.inspect(&form(), QStringLiteral("folder not writable"));
        w->close();
    });
    startProgram();
    EXPECT_EQ(lastModalName(), "TForm8");
}

} // namespace
