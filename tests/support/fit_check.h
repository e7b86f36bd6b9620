// The fit check of a window: every caption fits its control and stays clear of its neighbours,
// and controls placed by a layout neither overlap nor leave their parent.
#pragma once

#include <QString>
#include <QStringList>

class QTextEdit;
class QWidget;

namespace kovima::test {

// Walks windows as they stand and collects what does not fit, naming the window, the state and
// the control. Labels, push buttons, check boxes and radio buttons are measured with their own
// font and the style's margins.
class FitCheck {
  public:
    // Lists every caption that does not fit, leaves its parent or runs into a neighbour, and
    // every control placed by a layout that overlaps a sibling or leaves its parent.
    void inspect(QWidget* window, const QString& state);
    // Text boxes whose lines were written to fit them: no line wraps, and `wholeInView` says
    // that all of it shows without scrolling.
    void inspectLines(QTextEdit* box, const QString& state, bool wholeInView);

    const QStringList& problems() const { return m_problems; }

  private:
    QStringList m_problems;
};

} // namespace kovima::test
