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
}

} // namespace kovima
