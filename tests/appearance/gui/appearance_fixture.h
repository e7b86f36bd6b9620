// Shared set-up for the appearance tests: a working folder that starts quietly, and pictures.
#pragma once

#include "appearance/gui/customise_window.h"
#include "appearance/settings_file.h"
#include "base/text_codec.h"
#include "support/fixture.h"

#include <QColor>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

namespace kovima::test {

// A program in a folder with default.jpg and one usable topic, so nothing opens at start-up.
class AppearanceTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        folder.addDefaultJpg();
        folder.writeLines(QStringLiteral("subjects/English/Basics.txt"),
                          WorkingFolder::topicLines(3));
    }

    TForm7& customise() { return *windowNamed<TForm7>("TForm7"); }

    // Opens the customise window with its button; `drive` acts in it like the learner. The
    // window is closed afterwards if the driver left it open.
    void inCustomise(const std::function<void(TForm7&)>& drive) {
        answerModal([drive](QWidget* w) {
            auto* window = qobject_cast<TForm7*>(w);
            ASSERT_NE(window, nullptr) << w->objectName().toStdString();
            drive(*window);
            if (window->isVisible())
                window->reject();
        });
        click(find<QPushButton>("BtnSetup"));
    }

    // Answers the next modal window like answerModal, and closes it should the answer fail
    // half-way, so a failed check never leaves the test waiting.
    void answer(const std::function<void(QWidget*)>& act) {
        answerModal([act](QWidget* w) {
            act(w);
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
                dialog->reject();
        });
    }

    // The settings file's lines (without line ends).
    QStringList settingsLines() const {
        return kovima::settings::parse(folder.readBytes(QStringLiteral("setup/config.ini")));
    }
    void writeSettings(const QStringList& lines) const {
        folder.writeLines(QStringLiteral("setup/config.ini"), lines);
    }
    static QStringList defaults() { return kovima::settings::defaultLines(); }
    static QStringList with(QStringList lines, int line, const QString& value) {
        lines[line - 1] = value;
        return lines;
    }

    // A picture of one colour written as BMP (exact colours) or JPEG.
    void writePicture(const QString& relative, const QColor& colour, const char* format = "BMP",
                      QSize size = {60, 40}) const {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        folder.mkdir(QFileInfo(relative).path());
        ASSERT_TRUE(image.save(folder.path() + QLatin1Char('/') + relative, format))
            << relative.toStdString();
    }
};

// The colour in the middle of what a picture box shows (invalid when it shows nothing).
inline QColor shownColour(const kovima::PictureBox* box) {
    const QImage& image = box->image();
    if (image.isNull())
        return {};
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// True when two colours differ by at most a JPEG's rounding.
inline bool closeTo(const QColor& a, const QColor& b, int tolerance = 12) {
    return a.isValid() && b.isValid() && std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Closes whatever modal window other than `owner` opens within the next moments, and tells which.
inline void closeAnyModalOver(QWidget* owner, QString* seen) {
    QTimer::singleShot(50, [owner, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != owner) {
            *seen = modal->objectName();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        }
    });
}

} // namespace kovima::test

namespace kovima::test {

// A right-click as the desktop delivers it: a context-menu request on the widget.
inline void rightClick(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QContextMenuEvent event(QContextMenuEvent::Mouse, w->rect().center(),
                            w->mapToGlobal(w->rect().center()));
    QApplication::sendEvent(w, &event);
}

// A click on a text box lands on its viewport.
inline void clickText(QTextEdit* box) {
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier,
                      box->viewport()->rect().center());
}

} // namespace kovima::test
