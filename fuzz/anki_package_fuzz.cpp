// Fuzz target: a flashcard package opened from any bytes with small limits, every media file read;
// only PackageError may come out, and every media name kept is a plain file name.
#include "editor/anki/anki_package.h"

#include <QDir>
#include <QTemporaryFile>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/anki-fuzz-XXXXXX.apkg"));
    if (!file.open()) {
        std::abort();
    }
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    quillo::anki::Limits limits;
    limits.entryBytes = 1 << 20;
    limits.totalBytes = 4 << 20;
    limits.entries = 64;
    limits.fieldBytes = 64 << 10;
    try {
        const auto package = quillo::anki::Package::open(file.fileName(), limits);
        for (const QString& name : package.mediaNames()) {
            if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"..") {
                std::abort();
            }
            if (package.hasMedia(name)) {
                (void)package.media(name);
            }
        }
        for (const quillo::anki::Note& note : package.notes()) {
            for (const QString& field : note.fields) {
                if (field.size() > limits.fieldBytes) {
                    std::abort();
                }
            }
        }
    } catch (const quillo::anki::PackageError&) {
        // A refused package is the expected end for most inputs.
    }
    return 0;
}
