// Flashcard packages written from scratch for tests: decks, note types, notes, cards, reviews and
// media in the older or the current layout, and ways to break each part.
#pragma once

#include "editor/anki/anki_package.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace quillo::anki::test {

enum class Layout {
    Legacy,  // collection.anki2, JSON media list, no meta
    Legacy2, // collection.anki21, meta 2
    Latest,  // collection.anki21b and every media file zstd-compressed, meta 3, dummy anki2
};

// Builds a package; every setter returns the builder. Nothing is checked: a test may write any
// inconsistency on purpose.
class PackageBuilder {
  public:
    explicit PackageBuilder(Layout layout = Layout::Latest);

    PackageBuilder& deck(const Deck& deck);
    PackageBuilder& noteType(const NoteType& type);
    PackageBuilder& note(const Note& note);
    // A card whose deckId is its home deck; with `filteredDeck` it sits in that filtered deck.
    PackageBuilder& card(const Card& card, qint64 filteredDeck = 0);
    PackageBuilder& review(const Review& review);
    // A media file; `zipName` stores it under that number instead of its place in the list.
    PackageBuilder& media(const QString& name, const QByteArray& bytes,
                          std::optional<quint32> zipName = std::nullopt);

    // The tables of note types and decks (schema 18) instead of the col row's JSON; Latest
    // always has them, Legacy2 may.
    PackageBuilder& currentSchema(bool on = true);
    // The meta entry's version (0 writes an empty meta); nullopt leaves the layout's own.
    PackageBuilder& metaVersion(std::optional<int> version);
    // Breakage: an entry's bytes replaced as stored (no compression added), or left out.
    PackageBuilder& replaceEntry(const QString& zipName, const QByteArray& stored);
    PackageBuilder& dropEntry(const QString& zipName);

    // Writes the package (a zip) to `path`.
    void write(const QString& path) const;
    QByteArray bytes() const;

    // The collection database alone, as written into the package (uncompressed).
    QByteArray collection() const;

  private:
    Layout m_layout;
    bool m_currentSchema;
    std::optional<int> m_metaVersion;
    std::vector<Deck> m_decks;
    std::vector<NoteType> m_noteTypes;
    std::vector<Note> m_notes;
    std::vector<std::pair<Card, qint64>> m_cards;
    std::vector<Review> m_reviews;
    struct MediaFile {
        QString name;
        QByteArray bytes;
        std::optional<quint32> zipName;
    };
    std::vector<MediaFile> m_media;
    std::map<QString, std::optional<QByteArray>> m_replaced; // nullopt: dropped
};

// zstd-compressed bytes (one frame), as the current layout stores its entries.
QByteArray zstdCompress(const QByteArray& bytes);

// The note types decks are made of: Basic (with its reversed card, always or on a field), and
// Cloze.
NoteType basicType(qint64 id, bool reversed = false, bool optionalReverse = false);
NoteType clozeType(qint64 id);

// Protobuf writing, for the few messages a package holds.
QByteArray protoVarint(quint32 field, quint64 value);
QByteArray protoBytes(quint32 field, const QByteArray& bytes);

} // namespace quillo::anki::test
