// Reading a flashcard package: the zip and its limits, the package version, the collection
// (unpacked to a temporary file and read with SQLite) and the media list.
#include "editor/anki/anki_package.h"

#include "base/sqlite.h"
#include "base/text_codec.h"
#include "editor/anki/protobuf_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <functional>
#include <map>
#include <unistd.h>
#include <zip.h>
#include <zstd.h>
#include <zstd_errors.h>

namespace quillo::anki {

namespace {

// Highest package version readVersion accepts, and also the one from which the collection, the
// media list and the media files are read as zstd data. Raising it to 4 without touching the
// “version >= kLatestVersion” tests would make version 3 packages be read as uncompressed.
constexpr int kLatestVersion = 3;
// How much is asked of the zip at a time. chunk() requests this many bytes whatever buffer it is
// handed, so a buffer passed to it must hold at least kChunk bytes.
constexpr qsizetype kChunk = qsizetype(64) * 1024;
// The zstd window a frame may ask for, as powers of two: the library's smallest and its default
// largest (1 KiB .. 128 MiB), narrowed to what one entry may unpack to.
constexpr int kMinWindowLog = 10;
constexpr int kMaxWindowLog = 27;
// Longest media file name kept: a file name component on the usual file systems.
constexpr qsizetype kMaxNameBytes = 255;

// Uses the C locale so that a limit reads the same in a message whatever the system's language:
// 1048576 gives "1.00 MiB".
QString sizeText(qint64 bytes) {
    return QLocale::c().formattedDataSize(bytes);
}

// Discarding closes the archive without writing anything back, which suits one opened for reading.
struct ZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
// An entry's handle belongs to its archive, so it has to be closed first; read() keeps it in a
// local that ends before m_zip can.
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct ZstdFree {
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

using Sink = std::function<void(const char*, qsizetype)>;

// The zip opened read-only, and everything read from it counted against the limits.
class Archive {
  public:
    // Either leaves an open archive with an acceptable number of entries or throws PackageError,
    // so the other methods can use m_zip without testing it for null.
    Archive(const QString& path, const QString& shownName, const Limits& limits)
        : m_shownName(shownName), m_limits(limits) {
        // Opened as every file is, without blocking and only when it is a regular file: a named
        // pipe called deck.apkg is refused, never waited on.
        QString why;
        const int fd = kovima::openRegularFile(path, why);
        if (fd < 0) {
            throw PackageError(QStringLiteral("%1 cannot be read: %2").arg(m_shownName, why));
        }
        int error = 0;
        m_zip.reset(zip_fdopen(fd, 0, &error));
        if (!m_zip) {
            ::close(fd); // the archive owns it only once opened
            // These codes mean the file could not be opened or read, or memory ran out, so the
            // library's own reason is shown. Other codes are about the content and are reported
            // below as not being a zip file.
            if (error == ZIP_ER_NOENT || error == ZIP_ER_OPEN || error == ZIP_ER_READ ||
                error == ZIP_ER_MEMORY) {
                zip_error_t zipError;
                zip_error_init_with_code(&zipError, error);
                const QString reason = QString::fromUtf8(zip_error_strerror(&zipError));
                zip_error_fini(&zipError);
                throw PackageError(
                    QStringLiteral("%1 cannot be read: %2.").arg(m_shownName, reason));
            }
            throw PackageError(
                QStringLiteral("%1 is not a flashcard package: it is not a zip file.")
                    .arg(m_shownName));
        }
        // Checked before any entry is looked up or unpacked. A package holding exactly the
        // permitted number of entries passes.
        const zip_int64_t count = zip_get_num_entries(m_zip.get(), 0);
        if (count > m_limits.entries) {
            throw PackageError(QStringLiteral("%1 cannot be imported: it holds more than %2 files.")
                                   .arg(m_shownName)
                                   .arg(m_limits.entries));
        }
    }

    bool contains(const QString& name) const { return index(name) >= 0; }

    // Unpacks the entry into `sink`, zstd-decompressed when `compressed`; throws PackageError
    // when it is missing, damaged or over the limits.
    void read(const QString& name, bool compressed, const Sink& sink) {
        // libzip gives -1 for a name it cannot find, so any negative index means the entry is
        // absent.
        const zip_int64_t at = index(name);
        if (at < 0) {
            throw PackageError(QStringLiteral("%1 cannot be imported: its part “%2” is missing.")
                                   .arg(m_shownName, name));
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        // An early refusal from the size the zip declares, before anything is unpacked. It applies
        // only when the zip states a size; for a zstd entry that is the size of the compressed
        // data, so the unpacked size is still left to the counting below.
        if (zip_stat_index(m_zip.get(), static_cast<zip_uint64_t>(at), 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > quint64(m_limits.entryBytes)) {
            tooLarge(name);
        }
        std::unique_ptr<zip_file_t, ZipFileCloser> file(
            zip_fopen_index(m_zip.get(), static_cast<zip_uint64_t>(at), 0));
        if (!file) {
            damaged(name, QString::fromUtf8(zip_strerror(m_zip.get())));
        }
        qint64 entryRead = 0;
        // Counted as it arrives, so that a size the zip misstates stops here all the same.
        const Sink counted = [&](const char* data, qsizetype size) {
            entryRead += size;
            // Runs on for as long as the archive is open, across the collection, the media list
            // and later media reads; an entry read twice counts twice. With a total limit of 10
            // MiB, a second entry of 6 MiB after a first of 6 MiB stops once a little over 4 MiB
            // of it has arrived.
            m_totalRead += size;
            if (entryRead > m_limits.entryBytes) {
                tooLarge(name);
            }
            if (m_totalRead > m_limits.totalBytes) {
                throw PackageError(
                    QStringLiteral("%1 cannot be imported: it unpacks to more than %2 in all.")
                        .arg(m_shownName, sizeText(m_limits.totalBytes)));
            }
            // Reached after both checks, so the caller's sink is never handed the piece that
            // crosses a limit. It may already have received earlier pieces when the exception
            // comes, so a partial result has to be thrown away.
            sink(data, size);
        };
        // Both paths deliver through the counting sink. For zstd data it is the decompressed
        // output that is counted, not the bytes taken from the zip.
        if (compressed) {
            readCompressed(name, file.get(), counted);
        } else {
            readPlain(name, file.get(), counted);
        }
    }

    // Holds the whole entry in memory, so it suits the small parts and single media files;
    // readCollection streams to disk through read() instead.
    QByteArray readAll(const QString& name, bool compressed) {
        QByteArray bytes;
        read(name, compressed, [&](const char* data, qsizetype size) { bytes.append(data, size); });
        return bytes;
    }

    const QString& shownName() const { return m_shownName; }

  private:
    zip_int64_t index(const QString& name) const {
        // The UTF-8 temporary lives until the end of the full expression, so its pointer is valid
        // throughout the call.
        return zip_name_locate(m_zip.get(), name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    }

    [[noreturn]] void tooLarge(const QString& name) const {
        throw PackageError(
            QStringLiteral("%1 cannot be imported: its part “%2” unpacks to more than %3.")
                .arg(m_shownName, name, sizeText(m_limits.entryBytes)));
    }

    [[noreturn]] void damaged(const QString& name, const QString& reason) const {
        throw PackageError(QStringLiteral("%1 cannot be imported: its part “%2” is damaged (%3).")
                               .arg(m_shownName, name, reason));
    }

    // Reads one chunk of the entry: its size, 0 at the end.
    qsizetype chunk(const QString& name, zip_file_t* file, QByteArray& buffer) const {
        // May return fewer bytes than asked for without being at the end; only 0 ends the callers'
        // loops, and a negative result is an error and throws.
        const zip_int64_t got = zip_fread(file, buffer.data(), static_cast<zip_uint64_t>(kChunk));
        if (got < 0) {
            damaged(name, QString::fromUtf8(zip_file_strerror(file)));
        }
        return static_cast<qsizetype>(got);
    }

    void readPlain(const QString& name, zip_file_t* file, const Sink& sink) const {
        QByteArray buffer(kChunk, Qt::Uninitialized);
        while (const qsizetype got = chunk(name, file, buffer)) {
            sink(buffer.constData(), got);
        }
    }

    // Takes the raw result of a decoder call. A value that is no error is left alone, since the
    // caller still needs it to tell whether a frame is finished.
    void checkZstd(const QString& name, size_t result) const {
        if (ZSTD_isError(result) == 0U) {
            return;
        }
        // A window wider than the entry may be is a frame claiming more than the limit.
        if (ZSTD_getErrorCode(result) == ZSTD_error_frameParameter_windowTooLarge) {
            tooLarge(name);
        }
        damaged(name, QString::fromUtf8(ZSTD_getErrorName(result)));
    }

    void readCompressed(const QString& name, zip_file_t* file, const Sink& sink) const {
        std::unique_ptr<ZSTD_DCtx, ZstdFree> context(ZSTD_createDCtx());
        if (!context) {
            damaged(name, QStringLiteral("out of memory"));
        }
        // Finds the smallest power of two that covers the entry limit, within the two bounds. A
        // limit of 100000 bytes gives 17, since 2^16 is 65536 and 2^17 is 131072; a limit of 1 GiB
        // stops at 27. A frame asking for a larger window is then rejected by the decoder before
        // it allocates one.
        int windowLog = kMinWindowLog;
        while (windowLog < kMaxWindowLog && (qint64(1) << windowLog) < m_limits.entryBytes) {
            ++windowLog;
        }
        ZSTD_DCtx_setParameter(context.get(), ZSTD_d_windowLogMax, windowLog);
        QByteArray in(kChunk, Qt::Uninitialized);
        QByteArray out(static_cast<qsizetype>(ZSTD_DStreamOutSize()), Qt::Uninitialized);
        size_t pending = 0; // non-zero while a frame is unfinished
        bool any = false;
        // The context carries its state from one chunk to the next, so frames may be split
        // anywhere between chunks, and a further frame may follow a finished one.
        while (const qsizetype got = chunk(name, file, in)) {
            any = true;
            ZSTD_inBuffer input{in.constData(), static_cast<size_t>(got), 0};
            // One chunk of input can expand to many buffers of output, so the decoder is called
            // until it has taken the whole chunk, and the output buffer is emptied after each
            // call.
            while (input.pos < input.size) {
                ZSTD_outBuffer output{out.data(), static_cast<size_t>(out.size()), 0};
                // The result is 0 when a frame is completely decoded and flushed, and otherwise a
                // non-zero hint or an error code. The value from the last call therefore tells
                // whether the data stopped in the middle of a frame.
                pending = ZSTD_decompressStream(context.get(), &output, &input);
                checkZstd(name, pending);
                if (output.pos > 0) {
                    sink(out.constData(), static_cast<qsizetype>(output.pos));
                }
            }
        }
        // Output the decoder still holds once all input is in.
        while (any && pending != 0) {
            ZSTD_inBuffer input{nullptr, 0, 0};
            ZSTD_outBuffer output{out.data(), static_cast<size_t>(out.size()), 0};
            pending = ZSTD_decompressStream(context.get(), &output, &input);
            checkZstd(name, pending);
            if (output.pos == 0) {
                break;
            }
            sink(out.constData(), static_cast<qsizetype>(output.pos));
        }
        // An entry of zero bytes contains no frame at all, so it is refused like a truncated one.
        // An empty file stored as a proper zstd frame does have bytes and passes.
        if (!any || pending != 0) {
            damaged(name, QStringLiteral("it ends too early"));
        }
    }

    std::unique_ptr<zip_t, ZipCloser> m_zip;
    QString m_shownName;
    Limits m_limits;
    // Changed by read(), which is why reading is not const although the archive itself is never
    // modified.
    qint64 m_totalRead = 0;
};

// A media file name that is one plain file name: nothing that could leave the media folder or
// upset a file system.
bool isSafeMediaName(const QString& name) {
    // The length is measured in UTF-8 bytes, not characters: 200 times “é” is 400 bytes and is
    // refused. An empty name also ends here, including one that came from a media list value that
    // was no string.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.toUtf8().size() > kMaxNameBytes) {
        return false;
    }
    // Both kinds of slash are refused whatever the platform, so “a/b.png” and “a\b.png” are
    // treated alike. The control category includes the null character, tabs and line breaks.
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control;
    });
}

// Settles which collection is read and whether parts are compressed, always as 1, 2 or 3. Without
// a “meta” part the version is told from the collection present; with one, its field 1 decides.
int readVersion(Archive& archive) {
    if (!archive.contains(QStringLiteral("meta"))) {
        return archive.contains(QStringLiteral("collection.anki21")) ? 2 : 1;
    }
    const QByteArray meta = archive.readAll(QStringLiteral("meta"), false);
    proto::Reader reader(meta);
    proto::Field field;
    quint64 version = 0; // absent: unknown
    while (reader.next(field)) {
        if (field.number == 1 && field.wireType == proto::Varint) {
            version = field.varint;
        }
    }
    // A part that cannot be parsed, one without the number and one giving 0 are refused with the
    // same message as a number above kLatestVersion, because the layout of the package is then
    // unknown.
    if (reader.failed() || version == 0 || version > quint64(kLatestVersion)) {
        throw PackageError(QStringLiteral("%1 comes from a newer version of the flashcard program "
                                          "than Quillo reads.")
                               .arg(archive.shownName()));
    }
    // A package marked as the oldest kind that holds the newer collection has that one.
    if (version == 1 && archive.contains(QStringLiteral("collection.anki21"))) {
        return 2;
    }
    return static_cast<int>(version);
}

QString collectionEntry(int version) {
    // The default stands for version 3, since readVersion lets nothing else through.
    switch (version) {
    case 1:
        return QStringLiteral("collection.anki2");
    case 2:
        return QStringLiteral("collection.anki21");
    default:
        return QStringLiteral("collection.anki21b");
    }
}

// Media list entries: the file name, and the zip entry holding it.
using MediaList = std::vector<std::pair<QString, QString>>;

// The list is a JSON object from zip entry name to file name, such as {"0": "dog.jpg"}, and is
// turned round here into pairs with the file name first.
MediaList readLegacyMediaList(const QByteArray& json, const QString& shownName) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        throw PackageError(
            QStringLiteral("%1 cannot be imported: its media list is damaged.").arg(shownName));
    }
    const QJsonObject object = document.object();
    MediaList list;
    for (auto it = object.begin(); it != object.end(); ++it) {
        list.emplace_back(it->toString(), it.key());
    }
    // In the order the package numbered them, "10" after "9".
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.second.size() != b.second.size() ? a.second.size() < b.second.size()
                                                  : a.second < b.second;
    });
    return list;
}

// The newer list is a protobuf message whose repeated field 1 holds one entry each. Other fields
// at that level are skipped rather than refused.
MediaList readMediaEntries(const QByteArray& bytes, const QString& shownName) {
    const auto broken = [&] {
        return PackageError(
            QStringLiteral("%1 cannot be imported: its media list is damaged.").arg(shownName));
    };
    MediaList list;
    proto::Reader entries(bytes);
    proto::Field entry;
    while (entries.next(entry)) {
        if (entry.number != 1 || entry.wireType != proto::LengthDelimited) {
            continue;
        }
        QString name;
        // Unless the entry says otherwise, its position is its name in the zip: the third accepted
        // entry, with two already in the list, is stored as "2". An entry with an empty name must
        // still be added, or those after it would point at the wrong files.
        QString zipName = QString::number(list.size());
        proto::Reader fields(entry.bytes);
        proto::Field field;
        while (fields.next(field)) {
            if (field.number == 1 && field.wireType == proto::LengthDelimited) {
                name = QString::fromUtf8(field.bytes);
            } else if (field.number == 255 && field.wireType == proto::Varint) {
                zipName = QString::number(static_cast<quint32>(field.varint));
            }
        }
        if (fields.failed()) {
            throw broken();
        }
        list.emplace_back(name, zipName);
    }
    if (entries.failed()) {
        throw broken();
    }
    return list;
}

} // namespace

struct Package::Data {
    // The archive is opened here, so a file that cannot be used throws before a Data exists.
    // Inside the initialiser's parentheses “limits” is the parameter; the member copy serves the
    // field size check in readTables.
    Data(const QString& path, const QString& shownName, const Limits& limits)
        : archive(path, shownName, limits), limits(limits) {}

    Archive archive;
    Limits limits;
    int version = 0;
    std::vector<Deck> decks;
    std::vector<NoteType> noteTypes;
    std::vector<Note> notes;
    std::vector<Card> cards;
    std::vector<Review> reviews;
    QStringList mediaNames;
    QStringList refusedMediaNames;
    std::map<QString, QString> mediaEntries; // file name -> zip entry

    void readMediaList();
    void readCollection();
    void readTables(kovima::sqlite::Database& db);
    void readLegacyModels(kovima::sqlite::Database& db);
    void readNoteTypes(kovima::sqlite::Database& db);
};

// Needs the version to be set, as it selects both the list's format and its compression. A package
// without a media list is accepted and simply has no media.
void Package::Data::readMediaList() {
    const QString entry = QStringLiteral("media");
    if (!archive.contains(entry)) {
        return;
    }
    const MediaList list =
        version >= kLatestVersion
            ? readMediaEntries(archive.readAll(entry, true), archive.shownName())
            : readLegacyMediaList(archive.readAll(entry, false), archive.shownName());
    for (const auto& [name, zipName] : list) {
        // The first entry to use a name keeps it; a later one with the same name is refused, so a
        // name leads to a single zip entry. Refused names are kept so that they can be reported.
        if (!isSafeMediaName(name) || mediaEntries.count(name) != 0) {
            refusedMediaNames << name;
            continue;
        }
        mediaEntries.emplace(name, zipName);
        mediaNames << name;
    }
}

// SQLite opens a database by path, so the collection goes through a temporary file. That file is
// removed when the local goes out of scope, whether by return or by exception.
void Package::Data::readCollection() {
    const QString entry = collectionEntry(version);
    if (!archive.contains(entry)) {
        throw PackageError(QStringLiteral("%1 is not a flashcard package: it holds no collection.")
                               .arg(archive.shownName()));
    }
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quillo-collection-XXXXXX.sqlite"));
    if (!file.open()) {
        throw PackageError(
            QStringLiteral("%1 cannot be imported: no temporary file could be made (%2).")
                .arg(archive.shownName(), file.errorString()));
    }
    archive.read(entry, version >= kLatestVersion, [&](const char* data, qsizetype size) {
        if (file.write(data, size) != size) {
            throw PackageError(
                QStringLiteral("%1 cannot be imported: the temporary file could not be written "
                               "(%2).")
                    .arg(archive.shownName(), file.errorString()));
        }
    });
    // Writes out what is buffered before SQLite opens the file by name. Closing a QTemporaryFile
    // does not delete it.
    file.close();
    try {
        // Declared inside the try block, so the database is closed before the temporary file is
        // removed.
        auto db = kovima::sqlite::Database::open(file.fileName(),
                                                 kovima::sqlite::Database::Mode::ReadOnly);
        readTables(db);
    } catch (const kovima::sqlite::Error& e) {
        throw PackageError(QStringLiteral("%1 cannot be imported: its collection is damaged (%2).")
                               .arg(archive.shownName(), e.message()));
    }
}

// Reads the older layout, where note types and decks are two JSON objects in a single row, keyed
// by id. Errors raised here reach the user through the catch in readCollection.
void Package::Data::readLegacyModels(kovima::sqlite::Database& db) {
    auto col = db.prepare("SELECT models, decks FROM col LIMIT 1");
    if (!col.step()) {
        throw kovima::sqlite::Error(0, QStringLiteral("no collection settings"));
    }
    const auto object = [](const QByteArray& json) {
        // Text that is not a JSON object yields an empty object, so the loops below then add
        // nothing.
        return QJsonDocument::fromJson(json).object();
    };
    const QJsonObject models = object(col.blob(0));
    for (auto it = models.begin(); it != models.end(); ++it) {
        const QJsonObject model = it->toObject();
        NoteType type;
        type.id = it.key().toLongLong();
        type.name = model.value(QLatin1String("name")).toString();
        type.cloze = model.value(QLatin1String("type")).toInt() == 1;
        // Fields and templates by ordinal; without one, in the order listed.
        const auto byOrd = [](const QJsonArray& array) {
            std::vector<QJsonObject> items;
            for (const auto& v : array) {
                items.push_back(v.toObject());
            }
            // A missing “ord” counts as 0, and the stable sort keeps equal items in listed order.
            // The order matters because a note's values are matched to the field names by
            // position.
            std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
                return a.value(QLatin1String("ord")).toInt() <
                       b.value(QLatin1String("ord")).toInt();
            });
            return items;
        };
        for (const QJsonObject& f : byOrd(model.value(QLatin1String("flds")).toArray())) {
            type.fields << f.value(QLatin1String("name")).toString();
        }
        for (const QJsonObject& t : byOrd(model.value(QLatin1String("tmpls")).toArray())) {
            type.templates.push_back({t.value(QLatin1String("name")).toString(),
                                      t.value(QLatin1String("qfmt")).toString(),
                                      t.value(QLatin1String("afmt")).toString()});
        }
        noteTypes.push_back(std::move(type));
    }
    const QJsonObject deckList = object(col.blob(1));
    for (auto it = deckList.begin(); it != deckList.end(); ++it) {
        decks.push_back(
            {it.key().toLongLong(), it->toObject().value(QLatin1String("name")).toString()});
    }
}

// Reads the newer layout, where note types, fields, templates and decks are separate tables and
// some settings are protobuf messages.
void Package::Data::readNoteTypes(kovima::sqlite::Database& db) {
    auto types = db.prepare("SELECT id, name, config FROM notetypes");
    // Maps a note type's id to its index in noteTypes. An index survives the vector growing, where
    // a pointer would not, but it holds only until readTables sorts the vector.
    std::map<qint64, size_t> at;
    while (types.step()) {
        NoteType type;
        type.id = types.integer(0);
        type.name = types.text(1);
        const QByteArray config = types.blob(2);
        proto::Reader reader(config);
        proto::Field field;
        while (reader.next(field)) {
            if (field.number == 1 && field.wireType == proto::Varint) {
                type.cloze = field.varint == 1;
            }
        }
        // Taken before the push, when the size equals the index the new type is about to get.
        at[type.id] = noteTypes.size();
        noteTypes.push_back(std::move(type));
    }
    auto fields = db.prepare("SELECT ntid, name FROM fields ORDER BY ntid, ord");
    while (fields.step()) {
        // Rows for a note type that was not listed are ignored. Within one type the query's order
        // by “ord” makes appending enough to keep fields in place.
        const auto it = at.find(fields.integer(0));
        if (it != at.end()) {
            noteTypes[it->second].fields << fields.text(1);
        }
    }
    auto templates = db.prepare("SELECT ntid, name, config FROM templates ORDER BY ntid, ord");
    while (templates.step()) {
        const auto it = at.find(templates.integer(0));
        if (it == at.end()) {
            continue;
        }
        CardTemplate card;
        card.name = templates.text(1);
        const QByteArray config = templates.blob(2);
        proto::Reader reader(config);
        proto::Field field;
        while (reader.next(field)) {
            if (field.wireType != proto::LengthDelimited) {
                continue;
            }
            if (field.number == 1) {
                card.front = QString::fromUtf8(field.bytes);
            } else if (field.number == 2) {
                card.back = QString::fromUtf8(field.bytes);
            }
        }
        noteTypes[it->second].templates.push_back(std::move(card));
    }
    auto deckRows = db.prepare("SELECT id, name FROM decks");
    while (deckRows.step()) {
        QString name = deckRows.text(1);
        // Deck levels are separated here by the character 0x1f, so a deck B inside A, stored as
        // “A”, 0x1f, “B”, becomes “A::B”.
        name.replace(QChar(0x1f), QLatin1String("::"));
        decks.push_back({deckRows.integer(0), name});
    }
}

// Which layout is read depends on the tables found, not on the package version. Exceptions of
// SQLite's kind become the message about a damaged collection, while a PackageError keeps its own
// text.
void Package::Data::readTables(kovima::sqlite::Database& db) {
    // Only real tables count: a view of the same name is not the collection's own data.
    QSet<QString> tables;
    auto list = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
    while (list.step()) {
        tables.insert(list.text(0));
    }
    for (const char* needed : {"notes", "cards"}) {
        if (!tables.contains(QLatin1String(needed))) {
            throw kovima::sqlite::Error(0,
                                        QStringLiteral("no table %1").arg(QLatin1String(needed)));
        }
    }
    // All four tables are required for the newer layout. It is tried first, so a collection that
    // also has a “col” table is still read from the separate tables.
    const bool current =
        tables.contains(QStringLiteral("notetypes")) && tables.contains(QStringLiteral("fields")) &&
        tables.contains(QStringLiteral("templates")) && tables.contains(QStringLiteral("decks"));
    if (current) {
        readNoteTypes(db);
    } else if (tables.contains(QStringLiteral("col"))) {
        readLegacyModels(db);
    } else {
        throw kovima::sqlite::Error(0, QStringLiteral("no note types"));
    }
    std::sort(noteTypes.begin(), noteTypes.end(),
              [](const NoteType& a, const NoteType& b) { return a.id < b.id; });
    std::sort(decks.begin(), decks.end(), [](const Deck& a, const Deck& b) { return a.id < b.id; });

    std::map<qint64, qsizetype> fieldCounts;
    for (const NoteType& type : noteTypes) {
        fieldCounts[type.id] = type.fields.size();
    }
    auto noteRows = db.prepare("SELECT id, mid, flds FROM notes ORDER BY id");
    while (noteRows.step()) {
        Note note;
        note.id = noteRows.integer(0);
        note.noteTypeId = noteRows.integer(1);
        const QByteArrayView joined = noteRows.utf8(2);
        qsizetype start = 0;
        // Splits the values at 0x1f. For “front”, 0x1f, “back” (10 bytes) the first pass finds the
        // separator at 5 and takes bytes 0 to 4; the second starts at 6, finds none and takes the
        // remaining 4. Two separators in a row give an empty value, and an empty text gives one
        // empty value.
        while (true) {
            const qsizetype end = joined.indexOf('\x1f', start);
            const QByteArrayView value =
                joined.sliced(start, (end < 0 ? joined.size() : end) - start);
            // The limit is in UTF-8 bytes and is tested before the value is converted, so an
            // oversized one is never copied into a string. A value of exactly the limit is kept.
            if (value.size() > limits.fieldBytes) {
                throw PackageError(
                    QStringLiteral("%1 cannot be imported: a field of note %2 holds more than %3.")
                        .arg(archive.shownName())
                        .arg(note.id)
                        .arg(sizeText(limits.fieldBytes)));
            }
            note.fields << QString::fromUtf8(value);
            if (end < 0) {
                break;
            }
            start = end + 1;
        }
        // A note with fewer values than its type has fields gets empty ones.
        const auto count = fieldCounts.find(note.noteTypeId);
        // Values beyond the type's field count are kept, and a note whose type is unknown is left
        // as it is, so code using the fields cannot take the two lengths to be equal.
        while (count != fieldCounts.end() && note.fields.size() < count->second) {
            note.fields << QString();
        }
        notes.push_back(std::move(note));
    }
    auto cardRows = db.prepare("SELECT id, nid, did, ord, odid FROM cards ORDER BY nid, ord, id");
    while (cardRows.step()) {
        // A non-zero “odid” names the deck the card came from and wins over “did”: did 7 with odid
        // 3 is listed under deck 3, did 7 with odid 0 under deck 7.
        const qint64 original = cardRows.integer(4);
        cards.push_back({cardRows.integer(0), cardRows.integer(1),
                         original != 0 ? original : cardRows.integer(2),
                         static_cast<int>(cardRows.integer(3))});
    }
    // The review history is optional, unlike notes and cards; without the table the list stays
    // empty.
    if (tables.contains(QStringLiteral("revlog"))) {
        auto reviewRows = db.prepare("SELECT cid, id, ease, type FROM revlog ORDER BY id");
        while (reviewRows.step()) {
            reviews.push_back({reviewRows.integer(0), reviewRows.integer(1),
                               static_cast<int>(reviewRows.integer(2)),
                               static_cast<int>(reviewRows.integer(3))});
        }
    }
}

// The order is fixed: the version decides which collection is read and how the media list is
// decoded. Everything but the media files is loaded here; those are unpacked on request from the
// archive, which stays open as long as the Package lives.
Package Package::open(const QString& path, const Limits& limits) {
    auto data = std::make_unique<Data>(path, QFileInfo(path).fileName(), limits);
    data->version = readVersion(data->archive);
    data->readCollection();
    data->readMediaList();
    return Package(std::move(data));
}

Package::Package(std::unique_ptr<Data> data) : m_data(std::move(data)) {}
// These members are defaulted here, after Data is complete, because destroying the owned Data
// needs its full definition. A Package that has been moved from holds no Data, so its accessors
// must not be called.
Package::Package(Package&&) noexcept = default;
Package& Package::operator=(Package&&) noexcept = default;
Package::~Package() = default;

int Package::version() const {
    return m_data->version;
}
const std::vector<Deck>& Package::decks() const {
    return m_data->decks;
}
const std::vector<NoteType>& Package::noteTypes() const {
    return m_data->noteTypes;
}
const std::vector<Note>& Package::notes() const {
    return m_data->notes;
}
const std::vector<Card>& Package::cards() const {
    return m_data->cards;
}
const std::vector<Review>& Package::reviews() const {
    return m_data->reviews;
}

QStringList Package::mediaNames() const {
    return m_data->mediaNames;
}

QStringList Package::refusedMediaNames() const {
    return m_data->refusedMediaNames;
}

bool Package::hasMedia(const QString& name) const {
    const auto it = m_data->mediaEntries.find(name);
    // Being listed is not enough: the list may name a zip entry that the package does not contain.
    return it != m_data->mediaEntries.end() && m_data->archive.contains(it->second);
}

QByteArray Package::media(const QString& name) const {
    const auto it = m_data->mediaEntries.find(name);
    if (it == m_data->mediaEntries.end() || !m_data->archive.contains(it->second)) {
        throw PackageError(
            QStringLiteral("%1 cannot be imported: the media file “%2” is missing from it.")
                .arg(m_data->archive.shownName(), name));
    }
    return m_data->archive.readAll(it->second, m_data->version >= kLatestVersion);
}

// Gives nullopt for a file larger than maxBytes, but still throws PackageError when the file is
// missing, damaged or over the package's own limits.
std::optional<QByteArray> Package::media(const QString& name, qint64 maxBytes) const {
    const auto it = m_data->mediaEntries.find(name);
    if (it == m_data->mediaEntries.end() || !m_data->archive.contains(it->second)) {
        return media(name); // throws, saying what is missing
    }
    // A private type thrown to stop unpacking midway, so an oversized file is not read to its end.
    // It cannot be confused with a PackageError, which passes through the catch below.
    struct Over {};
    QByteArray bytes;
    try {
        m_data->archive.read(it->second, m_data->version >= kLatestVersion,
                             [&](const char* data, qsizetype size) {
                                 // Tested before appending, so the buffer never exceeds maxBytes.
                                 // With a maximum of 100, a file of 100 bytes is returned and one
                                 // of 101 gives nullopt.
                                 if (bytes.size() + size > maxBytes) {
                                     throw Over{};
                                 }
                                 bytes.append(data, size);
                             });
    } catch (const Over&) {
        return std::nullopt;
    }
    return bytes;
}

bool looksLikePackage(const QString& path) {
    // Its first bytes, read as every file is: a named pipe or a device is no package.
    const kovima::FileRead head = kovima::readFile(path, 4, kovima::WhenTooLarge::KeepStart);
    // The first signature starts a zip with entries, the second is that of an empty zip. Any zip
    // file passes, so this is only a quick test; Package::open decides whether it really is a
    // package.
    return head.bytes.startsWith("PK\x03\x04") || head.bytes.startsWith("PK\x05\x06");
}

} // namespace quillo::anki
