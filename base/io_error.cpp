// Unexpected input/output errors: thrown where they happen, shown once by the handler guard.
#include "base/io_error.h"

#include "base/seams.h"

#include <QDir>
#include <cstring>

namespace kovima {

void throwIoError(const QString& path, int err, const QString& fallback) {
    QString text = err != 0 ? QString::fromLocal8Bit(std::strerror(err)) : fallback;
    if (text.isEmpty())
        text = QStringLiteral("Input/output error");
    throw IoError(QStringLiteral("%1\n\n%2").arg(text, QDir::toNativeSeparators(path)), path);
}

void reportIoError(const IoError& error) {
    seams::showErrorBox(error.message());
}

} // namespace kovima
