// The message box in which a program with windows shows unexpected I/O errors and refused launches.
#include "base/controls/error_box.h"

#include "base/seams.h"

#include <QApplication>
#include <QMessageBox>

namespace kovima {

void installMessageErrorBox() {
    seams::setProgramErrorBox([](const QString& text) {
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Kovima"), text);
    });
    seams::setProgramNotice([](const QString& text) {
        // Open beside the window, which keeps the focus: the learner's next key still studies.
        QWidget* window = QApplication::activeWindow();
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Kovima"), text,
                                    QMessageBox::Ok, window);
        box->setObjectName(QStringLiteral("Notice"));
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        box->show();
        // Some platforms activate every window shown: the study's window takes the keys back.
        if (window) {
            window->activateWindow();
            QApplication::setActiveWindow(window);
        }
    });
}

} // namespace kovima
