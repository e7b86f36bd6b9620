// The default picture library folder setup/pictures.
#include "appearance/picture_files.h"

#include <QDir>
#include <QFileInfo>

namespace kovima::pictures {

// Finds, places and lists the pictures in the library folder, looking it up afresh on each call
// and keeping no list between calls.
std::optional<QString> inLibrary(const QString& name) {
    auto path = KovimaFolder().findInside(KovimaFolder::Pictures, name);
    if (!path || !QFileInfo(*path).isFile())
        return std::nullopt;
    return path;
}

QString libraryPath(const QString& name) {
    return KovimaFolder().pathInside(KovimaFolder::Pictures, name);
}

QStringList libraryNames() {
    const auto folder = KovimaFolder().find(KovimaFolder::Pictures);
    if (!folder)
        return {};
    QStringList names;
    const QDir dir(*folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // The three letters are compared without their dot: "photo.JPG" gives JPG and is listed,
        // "photo.jpeg" gives PEG and is left out.
        const QString tail = entry.fileName().right(3).toUpper();
        if (tail == QLatin1String("JPG") || tail == QLatin1String("BMP"))
            names << entry.fileName();
    }
    return names;
}

} // namespace kovima::pictures
