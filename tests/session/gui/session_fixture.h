// A small topic folder and the program started on it, with the session's controls at hand.
#pragma once

#include "support/fixture.h"

#include <QRegularExpression>

namespace kovima::test {

class SessionTest : public ProgramTest {
  protected:
    // subjects/Sub/Topic.txt with `lines`, the default picture, then the program started.
    void startOn(const QStringList& lines) {
        folder.addDefaultJpg();
        folder.writeLines(QStringLiteral("subjects/Sub/Topic.txt"), lines);
        startProgram();
    }
    void startOnTopic(int n) { startOn(WorkingFolder::topicLines(n)); }

    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    Memo* memo(const char* name) { return find<Memo>(name); }
    Panel* panel(const char* name) { return find<Panel>(name); }
    Label* label(const char* name) { return find<Label>(name); }

    void setMode(const char* mode) {
        choose(find<QComboBox>("CbxMode"), QString::fromLatin1(mode));
    }
    void setSequence(const char* sequence) {
        choose(find<QComboBox>("CbxSequence"), QString::fromLatin1(sequence));
    }
    // A click on the box itself (its caption may be shorter than the control).
    void tickCheckBox1() {
        auto* box = find<QCheckBox>("CheckBox1");
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    }
    void pressStartStop() { click(button("BtnStartStop")); }

    // The number i of the "Question i" on show (0 when the box shows something else).
    int questionOnShow() {
        const QStringList lines = memo("MemoQuestion")->lines();
        static const QRegularExpression re(QStringLiteral("^Question (\\d+)$"));
        const auto m = lines.size() == 1 ? re.match(lines.first()) : QRegularExpressionMatch();
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    QString numberPanel() { return panel("PnlNumber")->text(); }
    QWidget* focused() { return form().focusWidget(); }

    // A click where a person clicks a text box: on its text area.
    void clickBox(const char* name) { clickAt(memo(name)->viewport()); }
    void reveal() { clickAt(panel("PnlAnswer")); }
    // The tooltip a person sees with the pointer over the control.
    QString tooltipOver(const char* name) {
        auto* w = find<QWidget>(name);
        auto* m = qobject_cast<Memo*>(w);
        hoverAt(m ? m->viewport() : w);
        return w->toolTip();
    }
    void markCorrect() { click(button("BmbCorrect")); }
    void markIncorrect() { click(button("BmbIncorrect")); }

    QStringList figures() {
        return {label("LblCorrect")->text(), label("LblIncorrect")->text(),
                label("LblAttempted")->text(), label("LblPercentage")->text()};
    }
};

} // namespace kovima::test
