// The main window's state as the tests read it (see the header).
#include "support/main_window_access.h"

#include "app/gui/main_window.h"
#include "app/gui/startup.h"
#include "base/seams.h"

#include <stdexcept>

namespace kovima::test {

namespace {

// Gives tests access to the state behind a main window they hold as a plain QWidget. The accessors
// that take the window pass through one checked cast, which throws std::logic_error for any other
// widget, so a wrong argument ends the test with the widget's name. Many return references into
// the live window, which must not be used after it is gone.
TForm1& mainOf(QWidget& w) {
    auto* main = qobject_cast<TForm1*>(&w);
    if (main == nullptr)
        throw std::logic_error("not the main window: " + w.objectName().toStdString());
    return *main;
}

// Shares the check of the other overload; the const_cast does not leak, as the result is const
// again.
const TForm1& mainOf(const QWidget& w) {
    return mainOf(const_cast<QWidget&>(w));
}

} // namespace

QWidget& mainWindowOf(const Program& program) {
    return *program.form1();
}

const Study& studyOf(const QWidget& mainWindow) {
    return mainOf(mainWindow).study;
}

const StudySession& sessionOf(const QWidget& mainWindow) {
    return studyOf(mainWindow).session();
}

const LoadedTopic& topicOf(const QWidget& mainWindow) {
    return sessionOf(mainWindow).topic();
}

ReviewStore* reviewStoreOf(QWidget& mainWindow) {
    return mainOf(mainWindow).study.reviews().store();
}

const settings::Look& lookOf(const QWidget& mainWindow) {
    return mainOf(mainWindow).state.look;
}

QString defaultPictureOf(const QWidget& mainWindow) {
    return mainOf(mainWindow).media->defaultPicture();
}

const ProblemFlags& problemsOf(const QWidget& mainWindow) {
    return mainOf(mainWindow).study.problems();
}

bool activationDone(const QWidget& mainWindow) {
    return mainOf(mainWindow).state.activationDone;
}

void reportProblems(QWidget& mainWindow, const std::function<void(ProblemFlags&)>& raise) {
    TForm1& main = mainOf(mainWindow);
    // The flags are raised in place first, so they are set by the time reportProblems() runs.
    raise(main.study.problems());
    main.study.reportProblems();
}

void readCatalogueAgain(QWidget& mainWindow) {
    mainOf(mainWindow).study.fillCatalogue(seams::now());
}

LoadedTopic& topicToChange(QWidget& mainWindow) {
    return mainOf(mainWindow).study.session().topic();
}

void resumeAutoAdvance(QWidget& mainWindow) {
    mainOf(mainWindow).sounds.resumeAutoAdvance();
}

QWidget* topLevelNamed(const QString& name) {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != name)
            continue;
        // EXPECT_EQ records a duplicate but goes on, so the last match is returned; without a
        // match the result is null.
        EXPECT_EQ(found, nullptr) << "two top-level windows named " << name.toStdString();
        found = w;
    }
    return found;
}

} // namespace kovima::test
