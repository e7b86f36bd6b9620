// A flashcard package turned into topics: a topic per deck, its pictures and sounds in
// mediafiles/<topic>/, and, when the person wants it, its review history in the review store.
// The package import dialog and `quillo --import` share it.
#pragma once

#include "editor/anki/anki_package.h"
#include "editor/imports/import_plan.h"

#include <vector>

namespace quillo {

// A file the import reads as a flashcard package: a zip, or named .apkg or .colpkg (so that a
// damaged package is refused as one, not read as text).
bool isPackageFile(const QString& path);

// A deck's name as a topic's: "A::B" becomes "A - B"; characters a name may not hold become
// "-"; a deck without a usable name is "Deck".
QString deckTopicName(const QString& deck);

// A picture or sound of the package and where it goes.
struct PackageMedia {
    QString packageName; // as the package names it
    QString folder;      // in mediafiles: the deck's topic name
    QString fileName;    // in that folder: the package's, with ".jpg" when it is converted
    bool picture = false;
};

// Where a card of the package went.
struct PackageCardPlace {
    qint64 cardId = 0;
    std::size_t topic = 0;  // index into ImportBuild::topics
    std::size_t record = 0; // index into that topic's records
};

struct PackageBuild {
    ImportBuild build; // one topic per deck, split above MaxQuestions as exports are
    std::vector<PackageCardPlace> cards;
    std::vector<PackageMedia> media; // each once
    int emptyCards = 0;              // cards whose question and answer are both empty
    int unknownTemplates = 0;        // cards of a template or note type the package lacks
    int morePictures = 0;            // pictures beyond the first of a card, not shown
    int missingMedia = 0;            // pictures and sounds named but not in the package
    int reviews = 0;                 // reviews of the imported cards that can be added
};

// Turns the package's cards into topics of `subject`: a topic per deck, named `topic` when the
// package holds one deck and "<topic> - <deck>" when it holds several, or (no `topic`) as the
// deck, made unique in the subject.
PackageBuild buildPackageImport(const anki::Package& package, const QString& subject,
                                const QString& topic = {});

// The subject a package import offers: the file's name, spelt as an existing subject is, when it
// can name one; else ImportSubject.
QString packageSubject(const QString& filePath);

// The plan a package import carries out: the subject, the first topic's name.
ImportPlan packagePlan(const PackageBuild& build, const QString& subject);

// What the package import will do, in a few sentences for the dialog.
QString packageSummary(const ImportPlan& plan, const PackageBuild& build, bool history);

struct PackageResult {
    ImportResult topics;
    int picturesWritten = 0;
    int soundsWritten = 0;
    int picturesConverted = 0; // PNG, GIF or WebP written as JPEG
    QStringList mediaProblems; // "x.svg: …", one per file left out
    int reviewsAdded = 0;
    int reviewsKnown = 0;   // already in the store (the package imported before)
    QString historyFailure; // why the history could not be recorded, if it could not
};

// Writes the media of the topics that can be written, then the topics (as writeImport), then,
// when `history` is set, the reviews of the cards of the topics written. A failure while the
// media are written removes the files written so far and is thrown (kovima::IoError or
// anki::PackageError); nothing of the topics is written then.
PackageResult writePackageImport(const anki::Package& package, const ImportPlan& plan,
                                 const PackageBuild& build, bool history);

// The lines that tell what became of the media and the history.
QStringList packageNotes(const PackageBuild& build, const PackageResult& result);

} // namespace quillo
