// The one place the window tests read the main window beyond what a person sees: the study's state,
// the look as loaded, the problems raised, and the few internal steps no person can reach. The
// tests hold the main window as a plain QWidget and find its controls by objectName; when this
// state moves, only these functions follow it.
#pragma once

#include "app/gui/main_window_state.h"
#include "session/study.h"

#include <QApplication>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace kovima {
class Program;
class ReviewStore;
} // namespace kovima

namespace kovima::test {

// The program's main window.
QWidget& mainWindowOf(const Program& program);

// The study the main window runs: the chosen topic, the session on it, its reviews.
const Study& studyOf(const QWidget& mainWindow);
const StudySession& sessionOf(const QWidget& mainWindow);
// The loaded topic of the session.
const LoadedTopic& topicOf(const QWidget& mainWindow);
// The review store the study records into (null while none is open).
ReviewStore* reviewStoreOf(QWidget& mainWindow);
// The look as the main window applied it (read from the settings file or chosen in the customise
// window).
const settings::Look& lookOf(const QWidget& mainWindow);
// The picture the media panel shows when a question has none (the look's, or the one shown before
// when the look's cannot be shown).
QString defaultPictureOf(const QWidget& mainWindow);
// The problems raised so far.
const ProblemFlags& problemsOf(const QWidget& mainWindow);
// The start-up's activation work has run.
bool activationDone(const QWidget& mainWindow);

// Internal steps, for the tests of the problem report's every combination: the flags raised by
// `raise`, then the report opened for them as the window opens it. No person raises an arbitrary
// set of problems at once.
void reportProblems(QWidget& mainWindow, const std::function<void(ProblemFlags&)>& raise);

// The catalogue read again as the start-up reads it, without a report (a folder changed behind
// the program's back, before a report of the problems it raises).
void readCatalogueAgain(QWidget& mainWindow);

// The loaded topic, to plant a state no person can bring about (a mark on a row beyond the topic,
// a stale search text) before the step that must clear or rebuild it.
LoadedTopic& topicToChange(QWidget& mainWindow);
// The automatic advance resumed, as the window resumes it when sounds end or a report closes.
void resumeAutoAdvance(QWidget& mainWindow);

// The program's top-level window of that objectName ("TForm10"); fails the test if there is none.
QWidget* topLevelNamed(const QString& name);
template <class W> W* windowNamed(const char* name) {
    W* w = qobject_cast<W*>(topLevelNamed(QString::fromLatin1(name)));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

} // namespace kovima::test
