// Turning a flashcard package into topics, media files and review history.
#include "editor/imports/package_import.h"

#include "base/io_error.h"
#include "base/kovima_folder.h"
#include "base/text_codec.h"
#include "editor/anki/card_text.h"
#include "editor/media_file.h"
#include "editor/topic_store.h"
#include "presentation/picture_loader.h"
#include "presentation/sound_marks.h"
#include "session/review_store.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <map>
#include <set>

namespace quillo {
namespace {

using kovima::KovimaFolder;

// "2 pictures and 1 sound", "1 picture", "3 sounds": a count of none is left unsaid.
QString mediaCount(int pictures, int sounds) {
    // Each kind joins the list only when its count is above zero, so " and " appears just when
    // both are there. With both at zero the result is empty; the callers check for that before
    // they build a sentence round it.
    QStringList parts;
    if (pictures > 0)
        parts << countOf(pictures, "picture", "pictures");
    if (sounds > 0)
        parts << countOf(sounds, "sound", "sounds");
    return parts.join(QStringLiteral(" and "));
}

// Convertible is asked about twice: targetFileName gives such a picture a ".jpg" name and
// showableBytes turns its bytes into JPEG. Both go through pictureKindOf with the package's name,
// which keeps the written file's name and its contents in step.
enum class PictureKind { Jpeg, Bmp, Convertible, Other };

// By the name: the bytes are looked at only when the picture is written.
PictureKind pictureKindOf(const QString& name) {
    // Lower case first, so that "MAP.PNG" and "map.png" are of one kind.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == u"jpg" || suffix == u"jpeg")
        return PictureKind::Jpeg;
    if (suffix == u"bmp")
        return PictureKind::Bmp;
    if (suffix == u"png" || suffix == u"gif" || suffix == u"webp")
        return PictureKind::Convertible;
    return PictureKind::Other;
}

// Only the last suffix is exchanged: "map.v2.png" has the complete base name "map.v2" and becomes
// "map.v2.jpg". Names of the other kinds go through mediaNameFor.
QString targetFileName(const QString& packageName) {
    if (pictureKindOf(packageName) == PictureKind::Convertible)
        return QFileInfo(packageName).completeBaseName() + QStringLiteral(".jpg");
    return mediaNameFor(packageName);
}

// Collects the media of the cards, each package file once per folder, each target name once.
class MediaPlan {
  public:
    // The package is held by reference, so it must outlive the plan.
    explicit MediaPlan(const anki::Package& package) : m_package(package) {}

    // The name a record refers to the file by ("Deck/x.jpg"), or empty when it is missing.
    QString add(const QString& packageName, const QString& folder, bool picture, int& missing) {
        // A missing file returns before a name is taken or an entry is listed, so nothing is later
        // written for it; the caller's counter is the only trace.
        if (!m_package.hasMedia(packageName)) {
            ++missing;
            return {};
        }
        // The line break keeps the two parts apart: without it, folder "ab" with file "c" and
        // folder "a" with file "bc" would share a key.
        const QString key = folder + u'\n' + packageName;
        // A file named again in the same folder gets the name chosen the first time and no second
        // entry in the list. For another folder it is listed again and so copied there too.
        if (const auto it = m_names.find(key); it != m_names.end())
            return folder + u'/' + it->second;
        QString name = picture ? targetFileName(packageName) : packageName;
        // Two package files that end up with one name (a.png and a.jpg): the later gets " 2".
        const QFileInfo info(name);
        // Names are compared case-folded, since "A.jpg" and "a.jpg" can be one file on disk. Each
        // try starts from the first name kept in info, so the third claimant of "a.jpg" becomes "a
        // 3.jpg", not "a 2 3.jpg".
        for (int n = 2; m_taken.count(folder + u'\n' + name.toCaseFolded()) != 0; ++n)
            name =
                QStringLiteral("%1 %2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix());
        m_taken.insert(folder + u'\n' + name.toCaseFolded());
        m_names.emplace(key, name);
        media.push_back({packageName, folder, name, picture});
        return folder + u'/' + name;
    }

    // What is to be written, in the order the records first name it. buildPackageImport moves the
    // list out once every record has been gone through.
    std::vector<PackageMedia> media;

  private:
    const anki::Package& m_package;
    // Folder, line break and package name, mapped to the file name chosen in that folder.
    std::map<QString, QString> m_names;
    // Folder, line break and case-folded target name: the names already given out in each folder.
    std::set<QString> m_taken;
};

// The text with each sound mark naming a file of the package pointed at its copy in `folder`.
QString withSoundFolder(const QString& text, const QString& folder, MediaPlan& media,
                        int& missing) {
    // A mark whose file the package lacks keeps its old name, so the text stays as it was; the
    // miss is counted by MediaPlan::add.
    return kovima::withSoundMarksRenamed(text, [&](const QString& name) {
        const QString target = media.add(name, folder, false, missing);
        return target.isEmpty() ? name : target;
    });
}

// One deck on its way to a topic. The records, pictures and card ids are parallel lists: index r
// means the same card in all three, so they must grow together.
struct DeckRecords {
    QString name; // the topic's, unique in the subject
    std::vector<Record> records;
    QStringList pictures; // the package's name of each record's picture, or empty
    std::vector<qint64> cardIds;
};

// A review the learner gave: a rating, not a reschedule by hand.
bool countsAsReview(const anki::Review& review) {
    // buildPackageImport counts reviews with this test and writePackageImport picks them with it,
    // so the number promised in the summary rests on the same rule as the list handed to the
    // review store.
    return kovima::isRating(review.ease) && review.kind != 4;
}

// The bytes of a picture as Kovima can show it: JPEG and BMP as they are, PNG, GIF and WebP
// decoded (within the picture limits) and written as JPEG. Empty with `why` set when it cannot.
QByteArray showableBytes(const QByteArray& bytes, const QString& name, bool& converted,
                         QString& why) {
    // Set first, so that every early return leaves it false; it turns true only once the JPEG has
    // been written.
    converted = false;
    if (pictureKindOf(name) != PictureKind::Convertible)
        return bytes;
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    // Four bytes a pixel, shifted from bytes to MiB. QImageReader's limit is a static setting, so
    // it also applies to images read later in the process.
    reader.setAllocationLimit(int((kovima::MaxPicturePixels * 4) >> 20)); // in MiB
    // The size comes from the image's header, which lets an oversized picture be refused before
    // its pixels are decoded.
    const QSize size = reader.size();
    if (!reader.canRead()) {
        why = QStringLiteral("it is not a picture that can be converted.");
        return {};
    }
    // The product is taken in 64 bits: 70000 by 70000 is 4,900,000,000, more than an int holds. A
    // format that does not tell its size skips this check and is left to the allocation limit
    // above.
    if (size.isValid() && qint64(size.width()) * size.height() > kovima::MaxPicturePixels) {
        why = QStringLiteral("it is too large to show.");
        return {};
    }
    // One read gives one frame, so an animated GIF becomes a still of its first.
    QImage image = reader.read();
    if (image.isNull()) {
        why = QStringLiteral("it is damaged.");
        return {};
    }
    // JPEG has no transparency: transparent parts are shown on white, as the card was.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        // A new QImage's pixels are uninitialised; the fill must come before the drawing, or the
        // transparent parts would show whatever was in memory.
        flat.fill(Qt::white);
        // The painter is a temporary and ends with this statement, so nothing is still painting on
        // flat when it is assigned to image.
        QPainter(&flat).drawImage(0, 0, image);
        image = flat;
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    if (!writer.write(image)) {
        why = QStringLiteral("it could not be converted to JPEG.");
        return {};
    }
    converted = true;
    return out;
}

// A folder of mediafiles the import writes into, its files listed once: a deck of a thousand
// pictures is not a thousand listings of a growing folder.
struct MediaFolder {
    QString path;
    // Filled by MediaFolders::of and kept up to date by add, so that a file written during this
    // import is found like one that was there before.
    QHash<QString, QString> files; // case-folded name -> name on disk

    // The file of that name in any letter case, or empty.
    QString existing(const QString& name) const {
        // A name that is not listed gives an empty string from the hash, which is passed on as the
        // sign that the name is free.
        const QString onDisk = files.value(name.toCaseFolded());
        return onDisk.isEmpty() ? QString() : path + u'/' + onDisk;
    }
    void add(const QString& name) { files.insert(name.toCaseFolded(), name); }
};

// Opens or makes each folder on its first use and remembers which ones it made, so that a failed
// import can take just those away again.
class MediaFolders {
  public:
    // The folder in mediafiles of that name, found in any letter case or made. Throws
    // kovima::IoError when it cannot be made.
    MediaFolder& of(const QString& name) {
        if (const auto it = m_folders.find(name); it != m_folders.end())
            return it->second;
        const KovimaFolder root;
        MediaFolder folder;
        if (const auto there = root.findInside(KovimaFolder::MediaFiles, name)) {
            folder.path = *there;
        } else {
            // The mediafiles folder itself may be missing on a first import, so it is ensured
            // before the path inside it is asked for.
            root.ensure(KovimaFolder::MediaFiles);
            folder.path = root.pathInside(KovimaFolder::MediaFiles, name);
            if (QDir().mkpath(folder.path))
                m_made.push_back(folder.path);
        }
        // One check covers both a folder that could not be made and something other than a folder
        // standing under that name.
        if (!QFileInfo(folder.path).isDir())
            kovima::throwIoError(folder.path, 0, QStringLiteral("The folder cannot be made."));
        // Every entry counts, links and pipes too: none is written over.
        for (const QString& file :
             QDir(folder.path).entryList(QDir::Files | QDir::System | QDir::Hidden))
            folder.add(file);
        // References into a std::map stay valid when more entries are added, so a caller may keep
        // the returned folder while others are opened.
        return m_folders.emplace(name, std::move(folder)).first->second;
    }
    // Removes the folders made, once their files are gone.
    void removeMade() const {
        // rmdir removes only an empty folder, so the files written must be deleted first; a folder
        // that holds anything else stays.
        for (const QString& path : m_made)
            QDir().rmdir(path);
    }

  private:
    std::map<QString, MediaFolder> m_folders;
    // Only folders that were not found and had to be made; one that was already there is not
    // listed and so is not removed.
    std::vector<QString> m_made;
};

// The card as the review store is given it: the record's texts together with the subject and topic
// it was written under.
kovima::CardText cardText(const Record& record, const QString& subject, const QString& topic) {
    kovima::CardText card;
    card.question = record.question;
    card.answer = record.answer;
    card.subject = subject;
    card.topic = topic;
    card.label = record.label;
    return card;
}

} // namespace

// Either sign is enough: the check made by looksLikePackage, or the suffix in any letter case.
bool isPackageFile(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    return anki::looksLikePackage(path) ||
           suffix.compare(QLatin1String("apkg"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("colpkg"), Qt::CaseInsensitive) == 0;
}

// Makes a deck's name usable as a file name: "Korean::Verbs" becomes "Korean - Verbs", and
// "Who/What?" becomes "Who-What-". A name that still has a problem after that becomes "Deck";
// buildPackageImport numbers such names apart.
QString deckTopicName(const QString& deck) {
    QString name = deck;
    // This must come before the loop below, which turns each single colon into "-" and would make
    // "Korean--Verbs" of a nested deck.
    name.replace(QLatin1String("::"), QLatin1String(" - "));
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : name) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            c = u'-';
    }
    name = name.simplified();
    while (name.endsWith(u'.'))
        name.chop(1);
    // Dropping a final dot can bare a space, as in "Verbs .", hence the second trim. Composing
    // makes names that look alike compare alike.
    name = name.trimmed().normalized(QString::NormalizationForm_C);
    return nameProblem(name) ? QStringLiteral("Deck") : name;
}

// Works in passes over the decks: render the cards, settle the topic names, place the media, cut
// into topics. The order matters, because the media folder takes the settled name and the cut
// moves the records out. It writes nothing to disk, so the outcome can be shown before
// writePackageImport carries it out.
PackageBuild buildPackageImport(const anki::Package& package, const QString& subject,
                                const QString& topic) {
    PackageBuild result;
    // The lookups hold pointers into the package's own lists, so the package must stay unchanged
    // while they are used.
    QHash<qint64, const anki::NoteType*> types;
    for (const anki::NoteType& t : package.noteTypes())
        types.insert(t.id, &t);
    QHash<qint64, const anki::Note*> notes;
    for (const anki::Note& n : package.notes())
        notes.insert(n.id, &n);
    QHash<qint64, QString> deckNames;
    for (const anki::Deck& d : package.decks())
        deckNames.insert(d.id, d.name);

    // The cards' texts by deck, decks in the order their first card comes.
    std::vector<DeckRecords> decks;
    QHash<qint64, std::size_t> deckIndex;
    for (const anki::Card& card : package.cards()) {
        const anki::Note* note = notes.value(card.noteId);
        const anki::NoteType* type = note ? types.value(note->noteTypeId) : nullptr;
        // A cloze type makes all its cards from its first template, and the ordinal tells which
        // gap is asked: ordinal 2 uses template 0 with cloze number 3. For other types the ordinal
        // picks the template and the cloze number is 0.
        const int templateIndex = type && type->cloze ? 0 : card.ordinal;
        // A missing note leaves type null as well, so past this check both may be followed. The
        // negative case is tested before the cast, which would turn it into a huge index.
        if (!type || templateIndex < 0 || std::size_t(templateIndex) >= type->templates.size()) {
            ++result.unknownTemplates;
            continue;
        }
        const anki::CardTemplate& tmpl = type->templates[std::size_t(templateIndex)];
        const anki::Fields fields{type->fields, note->fields};
        const int cloze = type->cloze ? card.ordinal + 1 : 0;
        const QString front = anki::renderSide(tmpl.front, fields, cloze, false);
        const QString back =
            anki::answerPart(anki::renderSide(tmpl.back, fields, cloze, true, front));

        Record record;
        record.question = anki::htmlToPlain(front);
        record.answer = anki::htmlToPlain(back);
        // Only a card with both sides blank is dropped here; one with a single blank side stays.
        // This is tested on the plain text, before the sound marks are renamed.
        if (record.question.trimmed().isEmpty() && record.answer.trimmed().isEmpty()) {
            ++result.emptyCards;
            continue;
        }
        // A record has room for one picture: the front's first, or the back's first when the front
        // has none. A front with three gives its first and adds 2 to morePictures.
        QStringList pictures = anki::pictureSources(front);
        if (pictures.isEmpty())
            pictures = anki::pictureSources(back);
        result.morePictures += std::max(0, int(pictures.size()) - 1);

        auto at = deckIndex.constFind(card.deckId);
        if (at == deckIndex.constEnd()) {
            // The size before the push is the index of the new deck. Indexes are kept rather than
            // pointers, since the vector may move its decks as it grows.
            at = deckIndex.insert(card.deckId, decks.size());
            decks.push_back({deckTopicName(deckNames.value(card.deckId)), {}, {}, {}});
        }
        DeckRecords& deck = decks[*at];
        deck.records.push_back(std::move(record));
        // value(0) gives an empty string when there is no picture, which keeps this list as long
        // as the records.
        deck.pictures.push_back(pictures.value(0));
        deck.cardIds.push_back(card.id);
    }

    // Each deck's topic name: the one asked for, or the deck's, free in the subject.
    const auto existing = findSubject(subject);
    QStringList usedNames;
    for (DeckRecords& deck : decks) {
        // With the topic "French", a single deck is named "French", while decks "Nouns" and
        // "Verbs" become "French - Nouns" and "French - Verbs".
        if (!topic.isEmpty())
            deck.name = decks.size() == 1 ? topic : topic + QStringLiteral(" - ") + deck.name;
        // Division rounded up. If MaxQuestions were 100, 250 records would give (250 + 99) / 100 =
        // 3 parts, and exactly 200 would give 2.
        const int parts = int((deck.records.size() + std::size_t(kovima::MaxQuestions) - 1) /
                              std::size_t(kovima::MaxQuestions));
        const QString base = deck.name;
        // Tries "Verbs", "Verbs 2", "Verbs 3" and so on until no earlier deck has the name. Topics
        // already in the subject are considered only when the name came from the deck; a topic
        // name the person asked for is not changed on their account.
        for (int n = 2; usedNames.contains(deck.name, Qt::CaseInsensitive) ||
                        (topic.isEmpty() && existing &&
                         freeTopicName(deck.name, *existing, parts) != deck.name);
             ++n)
            deck.name = QStringLiteral("%1 %2").arg(base).arg(n);
        usedNames << deck.name;
    }

    // The media go into a folder named as the deck's topic, shared by the parts of a split deck.
    MediaPlan media(package);
    for (DeckRecords& deck : decks) {
        for (std::size_t r = 0; r < deck.records.size(); ++r) {
            Record& record = deck.records[r];
            // The picture is resolved before the sounds, so it has first claim on a file name in
            // the deck's folder.
            if (!deck.pictures[r].isEmpty()) {
                const QString target =
                    media.add(deck.pictures[r], deck.name, true, result.missingMedia);
                if (!target.isEmpty())
                    record.media = target;
            }
            record.question =
                withSoundFolder(record.question, deck.name, media, result.missingMedia);
            record.answer = withSoundFolder(record.answer, deck.name, media, result.missingMedia);
            // Normalised last, so that the renamed sound marks and the media name are covered as
            // well.
            normalise(record);
        }
    }
    result.media = std::move(media.media);

    // Each deck cut as an export of its size is.
    for (DeckRecords& deck : decks) {
        const int parts = int((deck.records.size() + std::size_t(kovima::MaxQuestions) - 1) /
                              std::size_t(kovima::MaxQuestions));
        const QStringList names = partNames(deck.name, parts);
        std::size_t next = 0;
        for (int i = 0; i < parts; ++i) {
            // The remainder is spread one each over the first parts: 10 records in 3 parts make 4,
            // 3 and 3.
            const std::size_t size = deck.records.size() / std::size_t(parts) +
                                     (std::size_t(i) < deck.records.size() % std::size_t(parts));
            PlannedTopic part{names[i], {}};
            for (std::size_t r = 0; r < size; ++r) {
                // The topic is not pushed yet, so the present size is the index it will get; r is
                // the place within this part, not within the deck. writePackageImport finds a
                // card's record again through this pair.
                result.cards.push_back({deck.cardIds[next + r], result.build.topics.size(), r});
                part.topic.records.push_back(std::move(deck.records[next + r]));
            }
            renumber(part.topic);
            next += size;
            result.build.unsavable +=
                int(findProblems(part.topic, saveEncoding(part.topic)).size());
            result.build.topics.push_back(std::move(part));
        }
        // Moving the records out emptied them but left the vector's length as it was, so the count
        // is still right.
        result.build.questions += int(deck.records.size());
    }

    // Reviews of skipped cards are not counted, as those cards have no record the history could
    // belong to.
    QSet<qint64> imported;
    for (const PackageCardPlace& place : result.cards)
        imported.insert(place.cardId);
    for (const anki::Review& review : package.reviews()) {
        if (imported.contains(review.cardId) && countsAsReview(review))
            ++result.reviews;
    }
    return result;
}

// An existing subject is returned as findSubject spells it, so that the import joins it; otherwise
// the name goes through defaultSubject.
QString packageSubject(const QString& filePath) {
    const QString name = topicBaseName(filePath);
    if (nameProblem(name))
        return ImportSubject;
    return findSubject(name).value_or(defaultSubject(name));
}

// Only the subject and topic are filled in, since the column settings have no part in a package.
// With several topics the plan names the first.
ImportPlan packagePlan(const PackageBuild& build, const QString& subject) {
    ImportPlan plan;
    plan.subject = subject;
    if (!build.build.topics.empty())
        plan.topic = build.build.topics.front().name;
    return plan;
}

QString packageSummary(const ImportPlan& plan, const PackageBuild& build, bool history) {
    if (build.build.topics.empty())
        return {};
    const auto existing = findSubject(plan.subject);
    const QString subject = existing ? QStringLiteral("the subject \"%1\"").arg(*existing)
                                     : QStringLiteral("the new subject \"%1\"").arg(plan.subject);
    QStringList names;
    for (const PlannedTopic& part : build.build.topics)
        names << QStringLiteral("%1 (%2)").arg(part.name).arg(part.topic.records.size());
    QStringList sentences;
    // The last two texts are put in by one arg call, so a "%4" within a subject's name is not
    // taken for a marker.
    if (build.build.topics.size() == 1)
        sentences << QStringLiteral("%1 into the topic \"%2\" of %3.")
                         .arg(countOf(build.build.questions, "question goes", "questions go"),
                              build.build.topics.front().name, subject);
    else
        sentences << QStringLiteral("%1 go into %2 topics of %3: %4.")
                         .arg(countOf(build.build.questions, "question", "questions"))
                         .arg(build.build.topics.size())
                         .arg(subject, names.join(QStringLiteral(", ")));
    int pictures = 0;
    for (const PackageMedia& m : build.media)
        pictures += m.picture ? 1 : 0;
    const int sounds = int(build.media.size()) - pictures;
    if (pictures > 0 || sounds > 0)
        sentences << QStringLiteral("%1 %2 into mediafiles.")
                         .arg(mediaCount(pictures, sounds), pictures + sounds == 1
                                                                ? QStringLiteral("goes")
                                                                : QStringLiteral("go"));
    if (build.reviews > 0)
        sentences << (history ? QStringLiteral("%1 of their history %2 added to the review "
                                               "schedule.")
                                    .arg(countOf(build.reviews, "review", "reviews"),
                                         build.reviews == 1 ? QStringLiteral("is")
                                                            : QStringLiteral("are"))
                              : QStringLiteral("Their review history is left out."));
    if (build.build.unsavable > 0)
        sentences << QStringLiteral("%1 cannot be saved as written.")
                         .arg(countOf(build.build.unsavable, "place", "places"));
    return sentences.join(QLatin1Char(' '));
}

// Runs in three steps: the media, the topics, then the review history of the cards whose topics
// were saved. A problem with a single media file is noted and the rest goes on; an exception
// during the media step removes what was written and is passed on before any topic exists.
PackageResult writePackageImport(const anki::Package& package, const ImportPlan& plan,
                                 const PackageBuild& build, bool history) {
    PackageResult result;
    // The media first: the topics that name them are written only once they are all there.
    std::vector<QString> written;
    // The names have the form MediaPlan::add returned, "Deck/x.jpg", which lets them be compared
    // with a record's media directly.
    QSet<QString> failed; // "folder/name" of media left out, so records do not name them
    MediaFolders folders;
    try {
        for (const PackageMedia& m : build.media) {
            // Bounded as Kovima bounds what it shows and plays: a larger file is left out.
            const qint64 bound =
                m.picture ? kovima::MaxPictureFileBytes : kovima::MaxSoundFileBytes;
            const std::optional<QByteArray> read = package.media(m.packageName, bound);
            if (!read) {
                result.mediaProblems << QStringLiteral("%1: it is larger than %2 MiB.")
                                            .arg(m.packageName)
                                            .arg(bound >> 20);
                failed.insert(m.folder + u'/' + m.fileName);
                continue;
            }
            const QByteArray& bytes = *read;
            QByteArray out = bytes;
            if (m.picture) {
                bool converted = false;
                QString why;
                out = showableBytes(bytes, m.packageName, converted, why);
                // Empty bytes are the sign of failure here, with the reason in why.
                if (out.isEmpty()) {
                    result.mediaProblems << QStringLiteral("%1: %2").arg(m.packageName, why);
                    failed.insert(m.folder + u'/' + m.fileName);
                    continue;
                }
                result.picturesConverted += converted ? 1 : 0;
            }
            const QString relative = m.folder + u'/' + m.fileName;
            // Asked for only once there are bytes to write, so a folder is not made for media that
            // were all left out.
            MediaFolder& into = folders.of(m.folder);
            // A file of that name already there with the same bytes is used as it is; another
            // is never overwritten.
            if (const QString there = into.existing(m.fileName); !there.isEmpty()) {
                // One byte more than out holds is asked for, so a longer file that merely begins
                // with the same bytes still compares as different.
                if (kovima::readFileBytes(there, out.size() + 1) != out) {
                    result.mediaProblems
                        << QStringLiteral("%1: mediafiles/%2 holds another file already.")
                               .arg(m.packageName, relative);
                    failed.insert(relative);
                    continue;
                }
            } else {
                const QString path = into.path + u'/' + m.fileName;
                kovima::writeFileAtomically(path, out);
                into.add(m.fileName);
                // Only files made here are listed; one that was found in place must survive the
                // clean-up below.
                written.push_back(path);
            }
            (m.picture ? result.picturesWritten : result.soundsWritten) += 1;
        }
    } catch (...) {
        for (const QString& path : written)
            QFile::remove(path);
        folders.removeMade();
        throw;
    }

    // The topics as built, unless a picture was left out: then a copy without it.
    const ImportBuild* toWrite = &build.build;
    // The build is const and may be large, so it is copied only when some media failed.
    ImportBuild mended;
    if (!failed.isEmpty()) {
        mended = build.build;
        for (PlannedTopic& part : mended.topics) {
            for (Record& record : part.topic.records) {
                if (failed.contains(record.media))
                    record.media = DefaultMedia;
            }
        }
        toWrite = &mended;
    }
    const ImportBuild& topics = *toWrite;
    result.topics = writeImport(plan, topics);

    if (!history || build.reviews == 0)
        return result;
    // The results are matched to the planned topics by position, so writeImport must report them
    // in the order they were given.
    std::vector<bool> saved(topics.topics.size());
    for (std::size_t i = 0; i < result.topics.topics.size(); ++i)
        saved[i] = result.topics.topics[i].saved;
    QHash<qint64, const PackageCardPlace*> places;
    // Cards of a topic that was not saved are passed over, as their history would belong to
    // questions that are not on disk.
    for (const PackageCardPlace& place : build.cards) {
        if (saved[place.topic])
            places.insert(place.cardId, &place);
    }
    if (places.isEmpty())
        return result;
    auto opening = kovima::ReviewStore::open(QDir::currentPath());
    if (!opening.store) {
        // The topics are already written by now, so a store that does not open is reported in the
        // result and undoes nothing.
        result.historyFailure = opening.message;
        return result;
    }
    std::vector<kovima::ReviewStore::HistoryReview> reviews;
    for (const anki::Review& review : package.reviews()) {
        const PackageCardPlace* place = places.value(review.cardId);
        if (!place || !countsAsReview(review))
            continue;
        // The text comes from the topics as written, and the subject as spelt on disk, so the
        // history is filed under the card as it now stands.
        const PlannedTopic& part = topics.topics[place->topic];
        reviews.push_back(
            {cardText(part.topic.records[place->record], result.topics.subject, part.name),
             kovima::Rating(review.ease), QDateTime::fromMSecsSinceEpoch(review.timeMs)});
    }
    const auto tally = opening.store->importHistory(reviews, QStringLiteral("Anki"));
    result.reviewsAdded = tally.added;
    result.reviewsKnown = tally.known;
    result.historyFailure = tally.failure;
    return result;
}

// Skipped cards, missing files and extra pictures come from the build; what was written or
// recorded comes from the result. A count of zero adds no note, so a plain import may return an
// empty list.
QStringList packageNotes(const PackageBuild& build, const PackageResult& result) {
    QStringList notes;
    if (result.picturesWritten > 0 || result.soundsWritten > 0) {
        QString line =
            QStringLiteral("%1 %2 written to mediafiles")
                .arg(mediaCount(result.picturesWritten, result.soundsWritten),
                     result.picturesWritten + result.soundsWritten == 1 ? QStringLiteral("was")
                                                                        : QStringLiteral("were"));
        if (result.picturesConverted > 0)
            line += QStringLiteral(" (%1 converted to JPEG)")
                        .arg(countOf(result.picturesConverted, "picture", "pictures"));
        notes << line + u'.';
    }
    for (const QString& problem : result.mediaProblems)
        notes << QStringLiteral("Left out %1").arg(problem);
    if (build.morePictures > 0)
        notes << QStringLiteral("%1 beyond the first of a question %2 not shown (a question shows "
                                "one picture).")
                     .arg(countOf(build.morePictures, "picture", "pictures"),
                          build.morePictures == 1 ? QStringLiteral("is") : QStringLiteral("are"));
    if (build.missingMedia > 0)
        notes << QStringLiteral("%1 named by the cards %2 not in the package.")
                     .arg(countOf(build.missingMedia, "media file", "media files"),
                          build.missingMedia == 1 ? QStringLiteral("is") : QStringLiteral("are"));
    if (build.emptyCards > 0)
        notes << QStringLiteral("%1 without a question or an answer %2 skipped.")
                     .arg(countOf(build.emptyCards, "card", "cards"),
                          build.emptyCards == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    if (build.unknownTemplates > 0)
        notes << QStringLiteral("%1 of a card type the package does not hold %2 skipped.")
                     .arg(countOf(build.unknownTemplates, "card", "cards"),
                          build.unknownTemplates == 1 ? QStringLiteral("was")
                                                      : QStringLiteral("were"));
    // Shown even when nothing was new: importing the same history again can read "0 reviews were
    // added to the review schedule; 5 were there already."
    if (result.reviewsAdded > 0 || result.reviewsKnown > 0) {
        QString line = QStringLiteral("%1 added to the review schedule")
                           .arg(countOf(result.reviewsAdded, "review was", "reviews were"));
        if (result.reviewsKnown > 0)
            line += QStringLiteral("; %1 there already")
                        .arg(countOf(result.reviewsKnown, "was", "were"));
        notes << line + u'.';
    }
    if (!result.historyFailure.isEmpty())
        notes
            << QStringLiteral("The review history was not recorded: %1").arg(result.historyFailure);
    return notes;
}

} // namespace quillo
