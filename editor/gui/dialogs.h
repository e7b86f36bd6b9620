// Quillo's small modal questions and messages, shared by its windows.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace quillo {

// The caption of Quillo's windows and message boxes.
inline const QString WindowTitle = QStringLiteral("Quillo");

// A plain message with an OK button (objectName "MsgInfo").
void tell(QWidget* parent, const QString& text);

// Asks for a name (objectName "DlgName"); nullopt when the person cancels.
std::optional<QString> askName(QWidget* parent, const QString& title, const QString& prompt,
                               const QString& initial);

} // namespace quillo
