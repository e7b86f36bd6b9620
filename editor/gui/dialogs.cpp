// Quillo's small modal questions and messages, shared by its windows.
#include "editor/gui/dialogs.h"

#include <QInputDialog>
#include <QMessageBox>

namespace quillo {

// Shows modal boxes that live on the stack: each call blocks in exec until the person answers, and
// the box is gone on return.
void tell(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Information, WindowTitle, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MsgInfo"));
    box.exec();
}

std::optional<QString> askName(QWidget* parent, const QString& title, const QString& prompt,
                               const QString& initial) {
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("DlgName"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Returned as typed, so it may be empty; checking the name is left to the caller.
    return dialog.textValue();
}

} // namespace quillo
