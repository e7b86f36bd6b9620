// Golden files: what a window or a written file must look like, kept under tests/data.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace kovima::test {

// One line for each named control of `window`, in the order they were built: name, class,
// place (the position only for a label sized to its text), caption, font size and weight, text
// colour of captions, shown or hidden within the window, enabled, and whether a screen reader
// has a name for it. Controls inside lists and text boxes are left out.
QString describeControls(const QWidget* window);

// Expects `actual` to equal tests/data/<relative> byte for byte. On a difference it writes
// `actual` to <relative> under the current test binary's folder and names it, so that a
// deliberate change is a copy away.
void expectGolden(const QString& relative, const QByteArray& actual);

} // namespace kovima::test
