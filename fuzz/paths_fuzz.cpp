// Fuzz target: the containment rule and the case-insensitive resolver on any name.
#include "base/paths.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
// A small fixed tree to resolve against, made once.
QString tree() {
    static QTemporaryDir dir;
    static bool made = [] {
        QDir d(dir.path());
        d.mkpath(QStringLiteral("mediafiles/Sub"));
        d.mkpath(QStringLiteral("subjects/Algebra"));
        for (const char* f : {"mediafiles/Map.jpg", "mediafiles/Sub/notes.TXT", "secret.txt"}) {
            QFile file(d.filePath(QString::fromLatin1(f)));
            file.open(QIODevice::WriteOnly);
        }
        QDir::setCurrent(dir.path());
        return true;
    }();
    (void)made;
    return dir.path();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString root = tree();
    const QString name =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto inside = kovima::paths::resolveInside(QStringLiteral("mediafiles"), name);
    if (inside) {
        // Whatever was found lies inside mediafiles.
        const QString canonical = QFileInfo(*inside).canonicalFilePath();
        if (!canonical.startsWith(
                QFileInfo(root + QStringLiteral("/mediafiles")).canonicalFilePath() +
                QLatin1Char('/')))
            std::abort();
    }
    (void)kovima::paths::resolve(name);
    (void)kovima::paths::actual(name);
    return 0;
}
