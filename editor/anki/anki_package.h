// A flashcard package (.apkg, .colpkg) opened for import: its collection's decks, note types,
// notes, cards and review log, and its media files read one at a time. Widget-free.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QIODevice;

namespace quillo::anki {

// Why a package cannot be imported, in a sentence for the person ("… is not a flashcard
// package: it is not a zip file."). Nothing has been written when it is thrown.
class PackageError : public std::runtime_error {
  public:
    explicit PackageError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

  private:
    QString m_message;
};

// How much a package may unpack to, so that a zip bomb stops with a message instead of filling
// the disk or the memory.
struct Limits {
    qint64 entryBytes = qint64(1) << 30; // one entry, unpacked
    qint64 totalBytes = qint64(8) << 30; // all entries read, unpacked
    qint64 entries = 500000;             // entries in the zip
    qint64 fieldBytes = 1 << 20;         // one note field, in UTF-8 (a longer one: PackageError)
};

struct Deck {
    qint64 id = 0;
    QString name; // nested decks joined by "::", as the flashcard program shows them
};

struct CardTemplate {
    QString name;
    QString front; // question format
    QString back;  // answer format
};

struct NoteType {
    qint64 id = 0;
    QString name;
    bool cloze = false;
    QStringList fields;                  // names, in order
    std::vector<CardTemplate> templates; // by ordinal
};

struct Note {
    qint64 id = 0;
    qint64 noteTypeId = 0;
    QStringList fields; // values (HTML), in the note type's order
};

struct Card {
    qint64 id = 0;
    qint64 noteId = 0;
    qint64 deckId = 0; // the original deck when the card sits in a filtered deck
    int ordinal = 0;   // template index, or cloze number - 1
};

struct Review {
    qint64 cardId = 0;
    qint64 timeMs = 0; // milliseconds since 1970 UTC
    int ease = 0;      // 1 again, 2 hard, 3 good, 4 easy; 0 for a manual reschedule
    int kind = 0;      // 0 learning, 1 review, 2 relearning, 3 filtered, 4 manual
};

class Package {
  public:
    // Opens and reads the package's collection (unpacked to a temporary file, removed again).
    // Throws PackageError: not a zip, an entry over the limits, a missing or broken collection or
    // media list, a field over Limits::fieldBytes, a newer package version than known. A media
    // name that could leave the media folder is refused (refusedMediaNames), not thrown. The zip
    // stays open for media() until the Package goes.
    static Package open(const QString& path, const Limits& limits = {});

    Package(Package&&) noexcept;
    Package& operator=(Package&&) noexcept;
    ~Package();

    int version() const; // 1: collection.anki2, 2: collection.anki21, 3: collection.anki21b
    const std::vector<Deck>& decks() const;
    const std::vector<NoteType>& noteTypes() const;
    const std::vector<Note>& notes() const;
    const std::vector<Card>& cards() const;     // in the collection's order (note, then ordinal)
    const std::vector<Review>& reviews() const; // oldest first

    // The media file names the package holds (safe plain names, no folder parts).
    QStringList mediaNames() const;
    // Names in the package's media list that were left out: empty, ".", "..", with a '/', '\\',
    // ':' or a control character, longer than 255 bytes, or a repeat. The rest still imports.
    QStringList refusedMediaNames() const;
    bool hasMedia(const QString& name) const;
    // The bytes of one media file, unpacked. Throws PackageError when its entry is missing,
    // broken or over the limits.
    QByteArray media(const QString& name) const;
    // The same, or nullopt as soon as it unpacks to more than `maxBytes`: a file too large for
    // its use is passed over without holding it whole.
    std::optional<QByteArray> media(const QString& name, qint64 maxBytes) const;

  private:
    struct Data;
    explicit Package(std::unique_ptr<Data> data);
    std::unique_ptr<Data> m_data;
};

// True when the file starts as a zip does: the import dialog and `quillo --import` send such a
// file here rather than to the text reader.
bool looksLikePackage(const QString& path);

} // namespace quillo::anki
