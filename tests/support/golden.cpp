// Golden files: what a window or a written file must look like, kept under tests/data.
#include "support/golden.h"

#include "base/controls/widgets.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kovima::test {

namespace {

// A control built inside another one (a list's parts, a text box's viewport) is that one's.
bool insideCompound(const QWidget* w, const QWidget* window) {
    // The walk starts at the parent, so a combo box or scroll area is still listed itself while
    // its parts are not. It stops at the window, so the window's own type does not count.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    }
    return false;
}

// Buttons and labels are the kinds read for a caption; other widgets give an empty string.
QString captionOf(const QWidget* w) {
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    return {};
}

} // namespace

QString describeControls(const QWidget* window) {
    QString text;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // Qt gives its internal helper widgets names beginning with "qt_"; they are its own detail
        // and no part of the layout described.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || insideCompound(w, window))
            continue;
        const QRect g = w->geometry();
        // A label sized to its text is as wide as the font draws it; its place is what is set.
        const bool sizedToText = qobject_cast<const Label*>(w) != nullptr;
        // A finished line may read: ok QPushButton 10,20 75x25 "OK" 13px shown enabled.
        QString line = name + QLatin1Char(' ') + QLatin1String(w->metaObject()->className());
        line += sizedToText ? QStringLiteral(" at %1,%2").arg(g.x()).arg(g.y())
                            : QStringLiteral(" %1,%2 %3x%4")
                                  .arg(g.x())
                                  .arg(g.y())
                                  .arg(g.width())
                                  .arg(g.height());
        // A label gets its quotes even when empty, so a blank label shows as "". Other controls
        // without a caption add nothing.
        if (const QString caption = captionOf(w);
            !caption.isEmpty() || qobject_cast<const QLabel*>(w))
            line += QStringLiteral(" \"%1\"").arg(caption);
        const QFont font = w->font();
        // pixelSize() is -1 for a font set in points, so the unit written tells how the size was
        // set.
        line += font.pixelSize() > 0 ? QStringLiteral(" %1px").arg(font.pixelSize())
                                     : QStringLiteral(" %1pt").arg(font.pointSize());
        if (font.bold())
            line += QStringLiteral(" bold");
        if (qobject_cast<const QLabel*>(w))
            line += QLatin1Char(' ') + textColour(w).name();
        // isVisibleTo() answers as if the window were shown, so a window never put on screen can
        // be described; isVisible() would be false for all its controls.
        line += w->isVisibleTo(window) ? QStringLiteral(" shown") : QStringLiteral(" hidden");
        line += w->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled");
        if (!w->accessibleName().isEmpty())
            line += QStringLiteral(" named");
        text += line + QLatin1Char('\n');
    }
    return text;
}

void expectGolden(const QString& relative, const QByteArray& actual) {
    const QString goldenPath = QStringLiteral(KOVIMA_TEST_DATA "/") + relative;
    QFile golden(goldenPath);
    // A golden file that cannot be opened counts as empty, so for a new one the first non-empty
    // output fails and is written out, ready to be copied.
    const QByteArray expected = golden.open(QIODevice::ReadOnly) ? golden.readAll() : QByteArray();
    if (actual == expected)
        return;
    const QString actualPath =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("golden/") + relative);
    // The relative path may contain subfolders, which have to exist before the file can be opened.
    QDir().mkpath(QFileInfo(actualPath).path());
    QFile out(actualPath);
    if (out.open(QIODevice::WriteOnly))
        out.write(actual);
    const QList<QByteArray> want = expected.split('\n');
    const QList<QByteArray> got = actual.split('\n');
    qsizetype line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line])
        ++line;
    // The index may lie one past the end of either list; value() then gives an empty line where []
    // would be out of range.
    ADD_FAILURE() << "differs from " << goldenPath.toStdString() << " at line " << line + 1
                  << "\n  golden: " << want.value(line).toStdString()
                  << "\n  now:    " << got.value(line).toStdString()
                  << "\nwhat the program gives is in " << actualPath.toStdString();
}

} // namespace kovima::test
