// Writes test packages: the collection through SQLite, the zip through libzip, zstd for the
// current layout.
#include "package_builder.h"

#include "base/sqlite.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <stdexcept>
#include <zip.h>
#include <zstd.h>

namespace quillo::anki::test {

namespace sql = kovima::sqlite;

namespace {

// Throws when the file cannot be opened. An empty array in its place would pass for an empty
// collection or package further on.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    return file.readAll();
}

// Encodes a number as a protobuf base-128 varint: seven bits per byte, lowest group first, with
// the high bit set on each byte that has another after it. 300 gives 0x2c with the high bit added,
// then 2, so the bytes are ac 02. The do-while makes zero come out as one 00 byte instead of
// nothing.
QByteArray rawVarint(quint64 value) {
    QByteArray out;
    do {
        auto byte = static_cast<char>(value & 0x7f);
        // Shifted before the test below, so that the high bit tells whether anything is left for
        // another byte.
        value >>= 7;
        if (value != 0) {
            byte = static_cast<char>(byte | 0x80);
        }
        out.append(byte);
    } while (value != 0);
    return out;
}

QString json(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The tables both schemas share, and the schema 11 col row.
void createCommonTables(sql::Database& db) {
    // The INSERT statements in collection() name no columns and match these tables by position.
    // Adding or moving a column here means changing the matching VALUES list there.
    db.execute("CREATE TABLE col (id integer PRIMARY KEY, crt integer, mod integer, scm integer,"
               " ver integer, dty integer, usn integer, ls integer, conf text, models text,"
               " decks text, dconf text, tags text);"
               "CREATE TABLE notes (id integer PRIMARY KEY, guid text, mid integer, mod integer,"
               " usn integer, tags text, flds text, sfld integer, csum integer, flags integer,"
               " data text);"
               "CREATE TABLE cards (id integer PRIMARY KEY, nid integer, did integer,"
               " ord integer, mod integer, usn integer, type integer, queue integer, due integer,"
               " ivl integer, factor integer, reps integer, lapses integer, left integer,"
               " odue integer, odid integer, flags integer, data text);"
               "CREATE TABLE revlog (id integer PRIMARY KEY, cid integer, usn integer,"
               " ease integer, ivl integer, lastIvl integer, factor integer, time integer,"
               " type integer);");
}

} // namespace

// The buffer has the worst-case size from ZSTD_compressBound, so one call is enough even for bytes
// that do not shrink. It starts uninitialized and is cut to the real length at the end.
QByteArray zstdCompress(const QByteArray& bytes) {
    QByteArray out(static_cast<qsizetype>(ZSTD_compressBound(static_cast<size_t>(bytes.size()))),
                   Qt::Uninitialized);
    const size_t size = ZSTD_compress(out.data(), static_cast<size_t>(out.size()),
                                      bytes.constData(), static_cast<size_t>(bytes.size()), 3);
    // The result is either a length or an error code in the same type, so it has to be tested
    // before it is used as a size.
    if (ZSTD_isError(size) != 0U) {
        throw std::runtime_error("zstd failed");
    }
    out.resize(static_cast<qsizetype>(size));
    return out;
}

// The tag is the field number shifted left by three with wire type 0 in the low bits. Field 1 with
// value 3 gives 08 03. The field is widened to 64 bits first, so the shift cannot lose its top
// bits.
QByteArray protoVarint(quint32 field, quint64 value) {
    return rawVarint(quint64(field) << 3) + rawVarint(value);
}

// Wire type 2: tag, length, then the bytes as they are. Field 1 with "ok" gives 0a 02 6f 6b. A
// nested message is written the same way, by passing its encoded bytes.
QByteArray protoBytes(quint32 field, const QByteArray& bytes) {
    return rawVarint((quint64(field) << 3) | 2) + rawVarint(quint64(bytes.size())) + bytes;
}

// The schema follows the layout at first, and currentSchema() can change it afterwards without
// touching the layout. This is how Legacy2 gets the newer tables.
PackageBuilder::PackageBuilder(Layout layout)
    : m_layout(layout), m_currentSchema(layout == Layout::Latest) {}

PackageBuilder& PackageBuilder::deck(const Deck& deck) {
    m_decks.push_back(deck);
    return *this;
}
PackageBuilder& PackageBuilder::noteType(const NoteType& type) {
    m_noteTypes.push_back(type);
    return *this;
}
PackageBuilder& PackageBuilder::note(const Note& note) {
    m_notes.push_back(note);
    return *this;
}
// The filtered deck is kept beside the card, with 0 meaning none. The card's own deckId stays the
// home deck until collection() sorts the two into their columns.
PackageBuilder& PackageBuilder::card(const Card& card, qint64 filteredDeck) {
    m_cards.emplace_back(card, filteredDeck);
    return *this;
}
PackageBuilder& PackageBuilder::review(const Review& review) {
    m_reviews.push_back(review);
    return *this;
}
// An unset zipName is stored as such. write() turns it into the file's place in the list, so the
// order of media() calls decides the entry names.
PackageBuilder& PackageBuilder::media(const QString& name, const QByteArray& bytes,
                                      std::optional<quint32> zipName) {
    m_media.push_back({name, bytes, zipName});
    return *this;
}
PackageBuilder& PackageBuilder::currentSchema(bool on) {
    m_currentSchema = on;
    return *this;
}
PackageBuilder& PackageBuilder::metaVersion(std::optional<int> version) {
    m_metaVersion = version;
    return *this;
}
// Recorded by entry name and applied at the end of write(). A later replaceEntry() or dropEntry()
// for the same name overrides the earlier one, and a name the package does not have is added as a
// new entry.
PackageBuilder& PackageBuilder::replaceEntry(const QString& zipName, const QByteArray& stored) {
    m_replaced[zipName] = stored;
    return *this;
}
// The empty optional marks the entry as dropped. Dropping a name the package does not have changes
// nothing.
PackageBuilder& PackageBuilder::dropEntry(const QString& zipName) {
    m_replaced[zipName] = std::nullopt;
    return *this;
}

// Builds the database as a real file in a temporary folder and returns that file's bytes. The
// folder is removed when the function returns.
QByteArray PackageBuilder::collection() const {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quillo-builder-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("collection"));
    {
        // The inner block ends the lifetime of the database and its prepared statements before
        // readFile() runs, so the file is read after SQLite is done with it.
        auto db = sql::Database::open(path);
        // With a write-ahead log, committed rows could sit in a second file that readFile() would
        // miss. The DELETE journal puts them in the main file. Syncing to disk is skipped because
        // the file is thrown away.
        db.execute("PRAGMA journal_mode = DELETE; PRAGMA synchronous = OFF");
        createCommonTables(db);
        QJsonObject models;
        QJsonObject decks;
        if (m_currentSchema) {
            // Names sort with the flashcard program's own "unicase" collation, which SQLite
            // here does not have: the tables are made with NOCASE and renamed after the inserts.
            db.execute("CREATE TABLE notetypes (id integer PRIMARY KEY NOT NULL, name text NOT NULL"
                       " COLLATE nocase, mtime_secs integer NOT NULL, usn integer NOT NULL,"
                       " config blob NOT NULL);"
                       "CREATE UNIQUE INDEX idx_notetypes_name ON notetypes (name);"
                       "CREATE TABLE fields (ntid integer NOT NULL, ord integer NOT NULL, name text"
                       " NOT NULL COLLATE nocase, config blob NOT NULL, PRIMARY KEY (ntid, ord))"
                       " WITHOUT ROWID;"
                       "CREATE UNIQUE INDEX idx_fields_name_ntid ON fields (name, ntid);"
                       "CREATE TABLE templates (ntid integer NOT NULL, ord integer NOT NULL, name"
                       " text NOT NULL COLLATE nocase, mtime_secs integer NOT NULL, usn integer"
                       " NOT NULL, config blob NOT NULL, PRIMARY KEY (ntid, ord)) WITHOUT ROWID;"
                       "CREATE UNIQUE INDEX idx_templates_name_ntid ON templates (name, ntid);"
                       "CREATE TABLE decks (id integer PRIMARY KEY NOT NULL, name text NOT NULL"
                       " COLLATE nocase, mtime_secs integer NOT NULL, usn integer NOT NULL,"
                       " common blob NOT NULL, kind blob NOT NULL);"
                       "CREATE UNIQUE INDEX idx_decks_name ON decks (name);");
            // Each statement is prepared once and run again for every row. The two zeros are
            // mtime_secs and usn.
            auto type = db.prepare("INSERT INTO notetypes VALUES (?1, ?2, 0, 0, ?3)");
            auto field = db.prepare("INSERT INTO fields VALUES (?1, ?2, ?3, x'')");
            auto tmpl = db.prepare("INSERT INTO templates VALUES (?1, ?2, ?3, 0, 0, ?4)");
            for (const NoteType& t : m_noteTypes) {
                // The config blob is a protobuf message whose field 1 tells the kind: 08 01 for
                // cloze, 08 00 for the others. The older schema has the same 1 or 0 under "type".
                type.bind(1, t.id).bind(2, t.name).bindBlob(3, protoVarint(1, t.cloze ? 1 : 0));
                type.run();
                for (int i = 0; i < t.fields.size(); ++i) {
                    // The position in the list becomes ord, counted from 0. Together with the note
                    // type id it is the primary key.
                    field.bind(1, t.id).bind(2, i).bind(3, t.fields[i]).run();
                }
                for (size_t i = 0; i < t.templates.size(); ++i) {
                    const CardTemplate& c = t.templates[i];
                    tmpl.bind(1, t.id).bind(2, int(i)).bind(3, c.name);
                    // The two sides of the template live inside the config message, front in field
                    // 1 and back in field 2, while the older schema has them as "qfmt" and "afmt".
                    tmpl.bindBlob(4, protoBytes(1, c.front.toUtf8()) +
                                         protoBytes(2, c.back.toUtf8()) + protoVarint(6, 1));
                    tmpl.run();
                }
            }
            auto deck = db.prepare("INSERT INTO decks VALUES (?1, ?2, 0, 0, x'', x'')");
            for (const Deck& d : m_decks) {
                // These tables separate the levels of a nested deck with the character 0x1f, so
                // "Languages::French" is stored as "Languages", 0x1f, "French". The older schema
                // below keeps the "::". The name is copied first because replace() changes the
                // string in place.
                deck.bind(1, d.id).bind(2,
                                        QString(d.name).replace(QLatin1String("::"), QChar(0x1f)));
                deck.run();
            }
        } else {
            // In the older schema note types and decks are not rows: they are JSON objects keyed
            // by id, collected here and stored in the single col row.
            for (const NoteType& t : m_noteTypes) {
                QJsonArray fields;
                for (int i = 0; i < t.fields.size(); ++i) {
                    // The ord is written out besides the array position, and the two agree here.
                    fields.append(QJsonObject{{"name", t.fields[i]}, {"ord", i}});
                }
                QJsonArray templates;
                for (size_t i = 0; i < t.templates.size(); ++i) {
                    const CardTemplate& c = t.templates[i];
                    templates.append(QJsonObject{
                        {"name", c.name}, {"ord", int(i)}, {"qfmt", c.front}, {"afmt", c.back}});
                }
                // The key is the id as text and is exact. The "id" member goes through a double,
                // which is exact for whole numbers up to 2^53, enough for ids that are millisecond
                // times.
                models.insert(QString::number(t.id), QJsonObject{{"id", double(t.id)},
                                                                 {"name", t.name},
                                                                 {"type", t.cloze ? 1 : 0},
                                                                 {"flds", fields},
                                                                 {"tmpls", templates}});
            }
            for (const Deck& d : m_decks) {
                decks.insert(QString::number(d.id),
                             QJsonObject{{"id", double(d.id)}, {"name", d.name}});
            }
        }
        // One row with id 1. Its ver column says which schema the file has, 18 or 11, and has to
        // agree with the branch taken above. The models and decks columns carry JSON for schema 11
        // alone.
        auto col = db.prepare("INSERT INTO col VALUES (1, 0, 0, 0, ?1, 0, 0, 0, '{}', ?2, ?3,"
                              " '{}', '{}')");
        col.bind(1, m_currentSchema ? 18 : 11)
            .bind(2, m_currentSchema ? QString() : json(models))
            .bind(3, m_currentSchema ? QString() : json(decks))
            .run();
        if (m_currentSchema) {
            // The collation is changed by editing the stored CREATE text, which SQLite permits
            // while writable_schema is on. LIKE ignores case but replace() does not, so the CREATE
            // statements must spell it exactly 'COLLATE nocase'. The indexes name no collation and
            // take it from their columns. Notes, cards and reviews do not use it and can still be
            // inserted below.
            db.execute("PRAGMA writable_schema = ON;"
                       "UPDATE sqlite_master SET sql = replace(sql, 'COLLATE nocase',"
                       " 'COLLATE unicase') WHERE sql LIKE '%COLLATE nocase%';"
                       "PRAGMA writable_schema = OFF;");
        }
        auto note = db.prepare("INSERT INTO notes VALUES (?1, ?2, ?3, 0, 0, '', ?4, '', 0, 0, '')");
        for (const Note& n : m_notes) {
            // The guid is made from the id, "g100" for note 100, so it is unique as long as the
            // ids are. Fields are joined with 0x1f into one text. An empty last field leaves the
            // separator at the end, and that is what lets a reader count it.
            note.bind(1, n.id)
                .bind(2, QStringLiteral("g%1").arg(n.id))
                .bind(3, n.noteTypeId)
                .bind(4, n.fields.join(QChar(0x1f)))
                .run();
        }
        // Placeholder ?5 fills odid, the deck a card returns to from a filtered one. The
        // scheduling columns are all 0.
        auto card = db.prepare("INSERT INTO cards VALUES (?1, ?2, ?3, ?4, 0, 0, 0, 0, 0, 0, 0, 0,"
                               " 0, 0, 0, ?5, 0, '')");
        for (const auto& [c, filtered] : m_cards) {
            card.bind(1, c.id).bind(2, c.noteId).bind(4, c.ordinal);
            // A card in a filtered deck has that deck in did and its home in odid. Card 2000 with
            // home 1001 and filtered deck 2000 gets did 2000 and odid 1001. Any other card has its
            // home in did and 0 in odid.
            card.bind(3, filtered != 0 ? filtered : c.deckId).bind(5, filtered != 0 ? c.deckId : 0);
            card.run();
        }
        // The time in milliseconds is the primary key of revlog, so two reviews in one package
        // need different times, even for different cards.
        auto review = db.prepare("INSERT INTO revlog VALUES (?1, ?2, 0, ?3, 0, 0, 0, 0, ?4)");
        for (const Review& r : m_reviews) {
            review.bind(1, r.timeMs).bind(2, r.cardId).bind(3, r.ease).bind(4, r.kind).run();
        }
    }
    return readFile(path);
}

QByteArray PackageBuilder::bytes() const {
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quillo-builder-XXXXXX.apkg"));
    if (!file.open()) {
        throw std::runtime_error("no temporary file");
    }
    // The temporary file is wanted for its unique name and its removal at the end of the function.
    // It is closed here because write() deletes it and puts a zip of its own at the same path.
    file.close();
    write(file.fileName());
    return readFile(file.fileName());
}

// All entries are gathered in memory first, then replacements and drops are applied, and the zip
// is made last. That order lets a test break any entry, the media list and meta included.
void PackageBuilder::write(const QString& path) const {
    // Entry name -> stored bytes, in the order written.
    std::vector<std::pair<QString, QByteArray>> entries;
    const bool latest = m_layout == Layout::Latest;
    // A version set by the test wins, otherwise Legacy has none, Legacy2 has 2 and Latest has 3.
    // Since nullopt means the layout's own, a Latest package without the entry needs
    // dropEntry("meta").
    const std::optional<int> meta =
        m_metaVersion
            ? m_metaVersion
            : (m_layout == Layout::Legacy ? std::nullopt : std::optional<int>(latest ? 3 : 2));
    if (meta) {
        // Version 3 is written as 08 03. Protobuf leaves out a field with its default value, so 0
        // becomes an empty message.
        entries.emplace_back(QStringLiteral("meta"),
                             *meta == 0 ? QByteArray() : protoVarint(1, quint64(*meta)));
    }
    const QByteArray db = collection();
    if (latest) {
        entries.emplace_back(QStringLiteral("collection.anki21b"), zstdCompress(db));
        // The stand-in older readers see: one note telling them to update.
        PackageBuilder dummy(Layout::Legacy);
        dummy.noteType({1, QStringLiteral("Basic"), false, {QStringLiteral("Front")}, {}})
            .note({1, 1, {QStringLiteral("Please update to the latest version.")}});
        // Stored without zstd even in the current layout.
        entries.emplace_back(QStringLiteral("collection.anki2"), dummy.collection());
    } else {
        entries.emplace_back(m_layout == Layout::Legacy ? QStringLiteral("collection.anki2")
                                                        : QStringLiteral("collection.anki21"),
                             db);
    }
    // Both forms of the media list are filled in the loop, and one of them is written after it:
    // protobuf for Latest, JSON for the two older layouts.
    QByteArray list;
    QJsonObject legacyList;
    for (size_t i = 0; i < m_media.size(); ++i) {
        const MediaFile& m = m_media[i];
        // The entry name is a plain decimal number, the file's place in the list unless the test
        // gave another. The real name appears in the media list alone.
        const QString zipName = QString::number(m.zipName ? *m.zipName : quint32(i));
        // Field 2 holds the size before compression, also when the entry itself is stored with
        // zstd.
        QByteArray entry = protoBytes(1, m.name.toUtf8()) +
                           protoVarint(2, quint64(m.bytes.size())) +
                           protoBytes(3, QByteArray(20, '\0'));
        // Field 255 is present only for a file stored away from its place in the list. Its tag
        // takes two bytes, f8 0f, as 255 shifted by three is 2040.
        if (m.zipName) {
            entry += protoVarint(255, *m.zipName);
        }
        list += protoBytes(1, entry);
        // The JSON list maps the zip number to the name, for example "0" to "picture.jpg". Two
        // files given the same number would leave one key here, the later one.
        legacyList.insert(zipName, m.name);
        entries.emplace_back(zipName, latest ? zstdCompress(m.bytes) : m.bytes);
    }
    entries.emplace_back(QStringLiteral("media"),
                         latest ? zstdCompress(list)
                                : QJsonDocument(legacyList).toJson(QJsonDocument::Compact));

    // Replaced bytes go in exactly as given. For the Latest layout a test that wants a readable
    // frame around damaged content has to call zstdCompress() itself.
    for (const auto& replaced : m_replaced) {
        const QString& name = replaced.first;
        const std::optional<QByteArray>& stored = replaced.second;
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const auto& e) { return e.first == name; });
        if (!stored) {
            if (it != entries.end()) {
                entries.erase(it);
            }
        } else if (it != entries.end()) {
            it->second = *stored;
        } else {
            entries.emplace_back(name, *stored);
        }
    }

    // bytes() leaves an empty file at this path, and a test may write to the same path several
    // times.
    QFile::remove(path);
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) {
        throw std::runtime_error("cannot create zip");
    }
    for (const auto& [name, stored] : entries) {
        // Not copied: `entries` outlives zip_close, which reads the sources.
        zip_source_t* source =
            zip_source_buffer(zip, stored.constData(), static_cast<zip_uint64_t>(stored.size()), 0);
        // zip_file_add takes ownership of the source only when it succeeds, so a failure has to
        // free it here. zip_discard then drops the archive without writing it.
        if (source == nullptr ||
            zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            throw std::runtime_error("cannot add to zip");
        }
    }
    // Adding entries only registers them, and the file is written by zip_close. When that fails
    // the archive is still open and has to be discarded.
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        throw std::runtime_error("cannot write zip");
    }
}

// optionalReverse is tested first, for the name and for the templates, and wins when both flags
// are set.
NoteType basicType(qint64 id, bool reversed, bool optionalReverse) {
    const QString name = optionalReverse ? QStringLiteral("Basic (optional reversed card)")
                         : reversed      ? QStringLiteral("Basic (and reversed card)")
                                         : QStringLiteral("Basic");
    NoteType type{id, name, false, {QStringLiteral("Front"), QStringLiteral("Back")}, {}};
    type.templates.push_back({QStringLiteral("Card 1"), QStringLiteral("{{Front}}"),
                              QStringLiteral("{{FrontSide}}\n\n<hr id=answer>\n\n{{Back}}")});
    if (optionalReverse) {
        // The second template refers to this field by name, so the two spellings must match. Its
        // front is wrapped in a section on the field and comes out empty when the field is empty.
        type.fields << QStringLiteral("Add Reverse");
        type.templates.push_back({QStringLiteral("Card 2"),
                                  QStringLiteral("{{#Add Reverse}}{{Back}}{{/Add Reverse}}"),
                                  QStringLiteral("{{FrontSide}}<hr id=\"answer\">{{Front}}")});
    } else if (reversed) {
        type.templates.push_back({QStringLiteral("Card 2"), QStringLiteral("{{Back}}"),
                                  QStringLiteral("{{FrontSide}}<hr id=answer>{{Front}}")});
    }
    return type;
}

// One template is enough for any number of cards: a cloze note gets its cards from the numbers in
// its text, so c1 and c2 give ordinals 0 and 1.
NoteType clozeType(qint64 id) {
    NoteType type{id,
                  QStringLiteral("Cloze"),
                  true,
                  {QStringLiteral("Text"), QStringLiteral("Back Extra")},
                  {}};
    type.templates.push_back({QStringLiteral("Cloze"), QStringLiteral("{{cloze:Text}}"),
                              QStringLiteral("{{cloze:Text}}<br>\n{{Back Extra}}")});
    return type;
}

} // namespace quillo::anki::test
