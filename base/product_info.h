// Who makes Kovima and where to find them: written into the starter page and shown in About.
#pragma once

#include <QString>

namespace kovima::product {
inline const QString WebPage = QStringLiteral("https://kovima.example.org/");
inline const QString AuthorName = QStringLiteral("The Kovima developers");
inline const QString AuthorMail = QStringLiteral("kovima@example.org");
inline const QString KovimaBuild = QStringLiteral("KOVIMA: Build 0022 [24 Jan 20]");
inline const QString QuilloBuild = QStringLiteral("QUILLO: Build 0014 [03 Jan 16]");
} // namespace kovima::product
