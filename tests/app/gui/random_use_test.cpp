// A long random use of the whole program: a seeded driver clicks, chooses, types and answers
// windows at random on a varied working folder, now and then swapping a file for a named pipe,
// an endless device, a folder, a dead link, an oversized or growing file, and back, and checks
// the main window's invariants after every action. KOVIMA_RANDOM_ACTIONS sets the length
// (scripts/random-use.sh runs a long one).
#include "support/fixture.h"
#include "support/hostile.h"

#include "appearance/gui/customise_window.h"
#include "base/text_codec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <map>
#include <random>

using namespace kovima;
using namespace kovima::test;

namespace {

// Copies the demo library and adds the awkward cases a learner's folder can hold.
void layOutVariedFolder(WorkingFolder& folder) {
    const QString source = QStringLiteral(KOVIMA_SOURCE_DIR "/demo-library");
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString rel = QDir(source).relativeFilePath(path);
        if (rel.startsWith(QLatin1String("subjects/")) ||
            rel.startsWith(QLatin1String("mediafiles/")))
            folder.writeBytes(rel, f.readAll());
    }
    folder.addDefaultJpg();
    // Broken, tiny and large topics.
    folder.writeLines("subjects/Odd/Corrupt.txt",
                      {"[Q1", "MEDIA", "FONT", "q", "[A", "a", "[Q2", "MEDIA"});
    folder.writeLines("subjects/Odd/Tiny.txt", WorkingFolder::topicLines(1));
    folder.writeBytes("subjects/Odd/Garbage.txt", QByteArray("\x00\xff[Q\r\n[A\n\x01\x02", 12));
    const char* media[] = {"broken.jpg",  "huge.jpg", "MEDIA",  "notes.txt",
                           "missing.jpg", "tiny.bmp", "odd.gif"};
    folder.writeLines("subjects/Odd/Thousand.txt",
                      WorkingFolder::topicLines(1000, [&media](int i, TopicRecord& r) {
                          r.media = QString::fromLatin1(media[i % 7]);
                          if (i % 5 == 0)
                              r.font = QStringLiteral("eaadcbbaab");
                          r.question = {QStringLiteral("Question %1 line one").arg(i), QString(),
                                        QStringLiteral("line three")};
                      }));
    folder.writeBytes("subjects/Empty subject/readme.doc", "not a topic");
    // Broken and oversized pictures, text media.
    folder.writeBytes("mediafiles/broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 broken", 12));
    QByteArray huge = folder.readBytes("default.jpg");
    // Claim 60000 x 60000 in the first frame header.
    for (int i = 0; i + 8 < huge.size(); ++i) {
        if (static_cast<unsigned char>(huge[i]) == 0xFF &&
            (static_cast<unsigned char>(huge[i + 1]) == 0xC0 ||
             static_cast<unsigned char>(huge[i + 1]) == 0xC2)) {
            huge[i + 5] = char(0xEA);
            huge[i + 6] = char(0x60);
            huge[i + 7] = char(0xEA);
            huge[i + 8] = char(0x60);
            break;
        }
    }
    folder.writeBytes("mediafiles/huge.jpg", huge);
    QImage tiny(3, 2, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    tiny.save(folder.path() + "/mediafiles/tiny.bmp");
    folder.writeLines("mediafiles/notes.txt",
                      {"Some notes", "", QStringLiteral("caf\u00e9 \u20ac")});
    // A topic the driver swaps for hostile entries, with a text and a picture to swap as well.
    QStringList swap = WorkingFolder::topicLines(3);
    swap[1] = QStringLiteral("notes.txt");
    swap[7] = QStringLiteral("tiny.bmp");
    folder.writeLines("subjects/Odd/Swap.txt", swap);
}

class RandomUse : public ProgramTest {
  protected:
    std::mt19937 rng{20261216};
    int actions = 0;
    int checks = 0;
    int restarts = 0;

    QStringList recent; // the last actions, shown when an invariant fails
    void note(const QString& what) {
        recent << what;
        if (recent.size() > 25)
            recent.removeFirst();
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // Files the driver swaps for hostile entries and back, with the bound of their kind.
    struct Swappable {
        const char* path;
        qint64 bound;
    };
    static constexpr Swappable swappable[] = {{"subjects/Odd/Swap.txt", MaxTopicFileBytes},
                                              {"mediafiles/notes.txt", MaxMediaTextBytes},
                                              {"mediafiles/tiny.bmp", MaxPictureFileBytes},
                                              {"setup/config.ini", MaxSettingsFileBytes}};
    std::map<QString, QByteArray> originals;
    std::map<QString, std::unique_ptr<HostileEntry>> swapped;

    void keepOriginals() {
        for (const Swappable& s : swappable)
            originals[QString::fromLatin1(s.path)] = folder.readBytes(QString::fromLatin1(s.path));
    }

    // Turns one file into a hostile entry, or puts one back as it was.
    void swapEntry() {
        const Swappable& s = swappable[pick(std::size(swappable))];
        const QString path = QString::fromLatin1(s.path);
        swapped.erase(path); // a growing file stops growing
        const auto& kinds = everyHostile();
        const int choice = pick(static_cast<int>(kinds.size()) + 1);
        if (choice == static_cast<int>(kinds.size())) {
            note(QStringLiteral("restore %1").arg(path));
            HostileEntry cleared(Hostile::Removed, folder.path() + "/" + path, s.bound);
            folder.writeBytes(path, originals[path]);
            return;
        }
        const Hostile kind = kinds[static_cast<size_t>(choice)];
        note(QStringLiteral("swap %1 for %2").arg(path, QString::fromStdString(hostileName(kind))));
        swapped[path] = std::make_unique<HostileEntry>(kind, folder.path() + "/" + path, s.bound,
                                                       originals[path]);
    }

    QWidget* topWindow() {
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        return &form();
    }

    QList<QWidget*> candidates(QWidget* window) {
        QList<QWidget*> out;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible() || !w->isEnabled() || w->window() != window)
                continue;
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                qobject_cast<QLineEdit*>(w) || qobject_cast<Memo*>(w) || qobject_cast<Panel*>(w) ||
                qobject_cast<PictureBox*>(w) || qobject_cast<Label*>(w))
                out << w;
        }
        return out;
    }

    void act() {
        QWidget* window = topWindow();
        const bool modal = window != &form();
        // Inside a modal window, leave it now and then so the run moves on.
        if (modal && pick(6) == 0) {
            note(QStringLiteral("%1: leave").arg(window->objectName()));
            if (pick(2) == 0 && window->focusWidget())
                QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
            else
                window->close();
            return;
        }
        if (pick(25) == 0) {
            swapEntry();
            return;
        }
        const int kind = pick(10);
        if (kind < 6) {
            const QList<QWidget*> all = candidates(window);
            if (all.isEmpty())
                return;
            QWidget* w = all[pick(static_cast<int>(all.size()))];
            note(QStringLiteral("%1: use %2 (%3)")
                     .arg(window->objectName(), w->objectName(),
                          QString::fromLatin1(w->metaObject()->className())));
            if (auto* box = qobject_cast<QComboBox*>(w)) {
                if (box->count() > 0) {
                    const int i = pick(box->count());
                    box->setCurrentIndex(i);
                    emit box->activated(i);
                }
            } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                const char* words[] = {"a", "Rome", "the", " x", "*", "1", "\xc3\xa9"};
                // Typed key by key with their texts (QTest's ASCII table knows no accents).
                for (const QChar c : QString::fromUtf8(words[pick(7)]))
                    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                                        Qt::NoModifier);
                QTest::keyClick(edit, Qt::Key_Return);
            } else {
                const bool right = pick(5) == 0;
                QWidget* target = qobject_cast<Memo*>(w) ? static_cast<Memo*>(w)->viewport() : w;
                QTest::mouseClick(target, right ? Qt::RightButton : Qt::LeftButton, Qt::NoModifier,
                                  target->rect().center());
                if (right) {
                    const QPoint at = target->rect().center();
                    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
                    QApplication::sendEvent(target, &menu);
                }
            }
        } else if (kind < 9) {
            static const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
                {Qt::Key_Escape, Qt::NoModifier},
                {Qt::Key_F1, Qt::NoModifier},
                {Qt::Key_Tab, Qt::NoModifier},
                {Qt::Key_Return, Qt::NoModifier},
                {Qt::Key_Space, Qt::NoModifier},
                {Qt::Key_Home, Qt::ControlModifier},
                {Qt::Key_End, Qt::ControlModifier},
                {Qt::Key_PageUp, Qt::ControlModifier},
                {Qt::Key_PageDown, Qt::ControlModifier},
                {Qt::Key_Backspace, Qt::NoModifier},
                {Qt::Key_Insert, Qt::NoModifier},
                {Qt::Key_Delete, Qt::NoModifier},
                {Qt::Key_N, Qt::AltModifier},
                {Qt::Key_S, Qt::AltModifier}};
            const auto& [k, m] = keys[pick(14)];
            QWidget* target = window->focusWidget() ? window->focusWidget() : window;
            note(QStringLiteral("%1: key %2 mods %3 on %4")
                     .arg(window->objectName())
                     .arg(int(k), 0, 16)
                     .arg(int(m), 0, 16)
                     .arg(target->objectName()));
            // Esc on the main window asks to close; the driver answers that window at random.
            QTest::keyClick(target, k, m);
        } else {
            // An automatic advance tick, as if the interval had passed.
            note(QStringLiteral("tick"));
            if (timer()->isActive()) {
                timer()->setInterval(1);
                QTest::qWait(3);
            }
        }
    }

    void checkInvariants() {
        QWidget& f = form();
        const StudySession& s = sessionOf(f);
        ++checks;
        // Start/Stop and Next show where the session stands, whatever moved it there.
        const RunCaptions captions = runCaptions(s.run(), s.isLearning());
        ASSERT_EQ(find<QPushButton>("BtnStartStop")->text(), captions.startStop);
        ASSERT_EQ(find<QPushButton>("BtnNext")->text(), captions.next);
        // The lists and boxes show the session's choices, whichever way they were made.
        ASSERT_EQ(find<ComboBox>("CbxMode")->currentText(), modeName(s.mode()));
        ASSERT_EQ(find<ComboBox>("CbxSequence")->currentText(), orderName(s.order()));
        ASSERT_EQ(find<QCheckBox>("CheckBox1")->isChecked(), s.optionTicked());
        ASSERT_EQ(find<QCheckBox>("ChkSwopQA")->isChecked(), s.swop());
        const QString running = find<QPushButton>("BtnStartStop")->text();
        if (running == QLatin1String("&Stop")) {
            ASSERT_GE(s.counter(), 1);
            ASSERT_LE(s.counter(), s.questionCount());
        } else {
            ASSERT_FALSE(timer()->isActive()) << "timer running without a session";
        }
        const bool picture = find<PictureBox>("Image1")->isVisibleTo(&f);
        const bool text = find<Memo>("MemoMedia")->isVisibleTo(&f);
        ASSERT_FALSE(picture && text) << "picture and media text both visible";
        if (find<Panel>("PnlPicture")->text().isEmpty()) {
            ASSERT_TRUE(picture || text) << "media panel empty without a message";
        }
        if (running == QLatin1String("&Stop")) {
            ASSERT_TRUE(find<Memo>("MemoQuestion")->isVisibleTo(&f));
            ASSERT_FALSE(find<Panel>("PnlQuestion")->isVisibleTo(&f));
        }
        ASSERT_FALSE(find<Memo>("MemoAnswer")->isVisibleTo(&f) &&
                     find<Panel>("PnlAnswer")->isVisibleTo(&f));
        ASSERT_FALSE(find<QPushButton>("BtnNext")->isVisibleTo(&f) &&
                     find<QPushButton>("BmbCorrect")->isVisibleTo(&f));
        ASSERT_EQ(find<Label>("LblCorrect")->text(), QString::number(s.score().correct));
        ASSERT_EQ(find<Label>("LblIncorrect")->text(), QString::number(s.score().incorrect));
        ASSERT_EQ(find<Label>("LblAttempted")->text(), QString::number(s.score().attempted));
        ASSERT_EQ(s.score().attempted, s.score().correct + s.score().incorrect);
        ASSERT_TRUE(find<Label>("LblPercentage")->text().endsWith(QLatin1String(" %")));
        ASSERT_GE(find<Gauge>("Gauge1")->value(), 0);
        ASSERT_LE(find<Gauge>("Gauge1")->value(), 100);
    }
};

TEST_F(RandomUse, ThousandsOfRandomActionsKeepTheProgramConsistent) {
    layOutVariedFolder(folder);
    const int total = qEnvironmentVariableIntValue("KOVIMA_RANDOM_ACTIONS") > 0
                          ? qEnvironmentVariableIntValue("KOVIMA_RANDOM_ACTIONS")
                          : 1500;
    // Answer the problem report that start-up may show.
    answerModal([](QWidget* w) { w->close(); });
    startProgram();
    keepOriginals();
    // The add-picture dialog picks a picture or nothing, at random.
    const QString pictures[] = {QString(), folder.path() + "/mediafiles/tiny.bmp",
                                folder.path() + "/mediafiles/broken.jpg",
                                folder.path() + "/default.jpg"};
    auto pictureDialog = [this, pictures](QWidget*) { return pictures[pick(4)]; };
    windowNamed<TForm7>("TForm7")->OpenPictureDialog = pictureDialog;

    // One pending tick at a time; a tick that opens a modal window keeps acting inside it
    // through the same chain of ticks, from that window's own event loop. Ending the program
    // leaves every loop; the program is then started again from here, outside its windows.
    QEventLoop loop;
    bool failed = false;
    bool ended = false;
    int depth = 0;
    std::function<void()> tick = [&] {
        if (failed || ended || actions >= total) {
            // A window the last action opened is closed first: its loop must return for the
            // run to end.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && !failed && !ended) {
                modal->close();
                QTimer::singleShot(0, &loop, tick);
                return;
            }
            loop.quit();
            return;
        }
        QTimer::singleShot(0, &loop, tick);
        ++actions;
        if (qEnvironmentVariableIsSet("KOVIMA_RANDOM_TRACE"))
            std::fprintf(stderr, "%d %s\n", actions, qPrintable(topWindow()->objectName()));
        ++depth;
        act();
        --depth;
        if (program().ended()) {
            ended = true;
            return;
        }
        // Only between handlers: a tick run from a modal window's loop may return while the
        // handler that opened that window has not finished yet.
        if (depth == 0 && !QApplication::activeModalWidget()) {
            checkInvariants();
            if (::testing::Test::HasFatalFailure()) {
                failed = true;
                ADD_FAILURE() << "recent actions:\n"
                              << recent.join(QLatin1Char('\n')).toStdString() << "\nmode "
                              << find<ComboBox>("CbxMode")->currentText().toStdString()
                              << ", sequence "
                              << find<ComboBox>("CbxSequence")->currentText().toStdString()
                              << ", caption " << find<Panel>("PnlQuestion")->text().toStdString();
            }
        }
    };
    while (!failed && actions < total) {
        if (ended) {
            ++restarts;
            restartProgram();
            windowNamed<TForm7>("TForm7")->OpenPictureDialog = pictureDialog;
            ended = false;
        }
        QTimer::singleShot(0, &loop, tick);
        loop.exec();
    }

    EXPECT_FALSE(failed) << "after action " << actions;
    RecordProperty("actions", actions);
    RecordProperty("invariant_checks", checks);
    std::printf("random use: %d actions, %d invariant checks, %d restarts\n", actions, checks,
                restarts);
    EXPECT_EQ(actions, total);
    EXPECT_GT(checks, total / 4);
}

} // namespace
