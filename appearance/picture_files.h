// The default picture library folder setup/pictures.
#pragma once

#include "base/kovima_folder.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kovima::pictures {

inline const QString DefaultName = KovimaFolder::fileName(KovimaFolder::DefaultPicture);

// The existing file setup/pictures/<name> (matched without regard to case), or nullopt when it
// is missing, not a file, or the name would leave the folder.
std::optional<QString> inLibrary(const QString& name);
// Where setup/pictures/<name> is or would be written.
QString libraryPath(const QString& name);
// The names in setup/pictures ending in JPG or BMP (any case), ordered by name.
QStringList libraryNames();

} // namespace kovima::pictures
