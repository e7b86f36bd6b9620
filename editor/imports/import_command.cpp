// The command-line import: the same plan, defaults and writing as the import dialog.
#include "editor/imports/import_command.h"

#include "base/io_error.h"
#include "editor/anki/anki_package.h"
#include "editor/imports/import_plan.h"
#include "editor/imports/package_import.h"

#include <QCommandLineParser>

namespace quillo {
namespace {

// A line per topic: written ones on the output, with their details lines; the others, and why,
// on the error output. Returns how many were written.
int reportTopics(const ImportResult& result, QTextStream& out, QTextStream& err) {
    int written = 0;
    // A topic that fails does not end the loop, so the error output names each one that was
    // refused.
    for (const WrittenTopic& t : result.topics) {
        if (t.saved) {
            out << reportLine(t) << "\n";
            // Its details line too, each line marked as the program's.
            for (const QString& line : t.becameUtf8.split(u'\n', Qt::SkipEmptyParts))
                err << "quillo: " << line << "\n";
            ++written;
        } else {
            err << "quillo: " << reportLine(t) << "\n";
        }
    }
    return written;
}

// 0 when every topic was written, else 1 (saying so when none was).
int exitStatus(int written, const ImportResult& result, QTextStream& err) {
    // With 2 of 3 topics written the status is 1 without this line, as something was written; with
    // 0 of 3 the line is added.
    if (written == 0)
        err << "quillo: Nothing was written.\n";
    return written == int(result.topics.size()) ? 0 : 1;
}

// True when no topic is too small to study or such topics are asked for; else says which are
// and how to ask.
bool smallTopicsAsked(const ImportBuild& build, bool keepSmall, QTextStream& err) {
    const auto small = tooSmallToStudy(build);
    if (!small || keepSmall)
        return true;
    // The text from tooSmallToStudy already names the topics and the number needed, so just the
    // way round it is added here.
    err << "quillo: " << *small
        << " Nothing was written; with --keep-small the import is written all the same.\n";
    return false;
}

// A flashcard package: a topic per deck, its media and, unless refused, its review history.
int importPackage(const QString& path, const std::optional<QString>& subject,
                  const std::optional<QString>& topic, bool history, bool keepSmall,
                  QTextStream& out, QTextStream& err) {
    // Opening, building and writing share one try block, so a failure in any of the three becomes
    // a message and status 1 instead of leaving the command as an exception.
    try {
        const anki::Package package = anki::Package::open(path);
        const QString chosen = subject.value_or(packageSubject(path));
        // An absent topic is passed on as an empty string, the same sign the dialog uses for each
        // deck's own name. An empty NAME on the command line therefore means the same as leaving
        // the option out.
        const PackageBuild build = buildPackageImport(package, chosen, topic.value_or(QString()));
        const ImportPlan plan = packagePlan(build, chosen);
        // Asked before planProblem, whose message for an empty build speaks of columns and does
        // not name the file.
        if (build.build.topics.empty()) {
            err << "quillo: No cards with a question or an answer were found in \"" << path
                << "\".\n";
            return 1;
        }
        if (const auto problem = planProblem(plan, build.build)) {
            err << "quillo: " << *problem << " Nothing was written.\n";
            return 1;
        }
        // The last check before writing; the reason has been printed by the time this returns.
        if (!smallTopicsAsked(build.build, keepSmall, err))
            return 1;
        const PackageResult result = writePackageImport(package, plan, build, history);
        // The count is kept so that the notes can be printed between the topic lines and the
        // closing line of exitStatus.
        const int written = reportTopics(result.topics, out, err);
        for (const QString& note : packageNotes(build, result))
            err << "quillo: " << note << "\n";
        return exitStatus(written, result.topics, err);
    } catch (const anki::PackageError& e) {
        err << "quillo: " << e.message() << " Nothing was written.\n";
        return 1;
    } catch (const kovima::IoError& e) {
        // Just the first paragraph of the message is printed: section 0 is the text before the
        // first blank line, or the whole message when it has none.
        err << "quillo: " << e.path() << ": " << e.message().section(QStringLiteral("\n\n"), 0, 0)
            << "\n";
        return 1;
    }
}

} // namespace

// Starts at 1 because the first argument is the program itself. A plain file name or an option
// with a single dash does not count, so those leave the answer false.
bool isCommandLine(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i].startsWith(QLatin1String("--")))
            return true;
    }
    return false;
}

// Parses the options, then takes one of two ways. A package goes to importPackage, which returns
// the exit status itself; another file is read as rows, planned, built, checked and written here.
// Both ways check the names and the topic sizes before the first write, so status 1 from those
// checks means that the folder is unchanged.
int runImportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Imports a flashcard export (CSV or TSV) or package (.apkg, .colpkg) as "
                       "topics of Kovima's working folder, the current directory."));
    const QCommandLineOption import(QStringLiteral("import"),
                                    QStringLiteral("The export file to import."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption subject(
        QStringLiteral("subject"),
        QStringLiteral("The subject to import into (made when missing); default \"%1\".")
            .arg(ImportSubject),
        QStringLiteral("NAME"));
    const QCommandLineOption topic(
        QStringLiteral("topic"),
        QStringLiteral("The topic's name; default the file's name. A deck of more than %1 rows "
                       "becomes \"NAME 1\", \"NAME 2\" ...")
            .arg(kovima::MaxQuestions),
        QStringLiteral("NAME"));
    const QCommandLineOption noHistory(
        QStringLiteral("no-history"),
        QStringLiteral("For a package: leave its review history out of the review schedule."));
    const QCommandLineOption keepSmall(
        QStringLiteral("keep-small"),
        QStringLiteral("Write a topic of fewer than %1 questions all the same (Kovima studies it "
                       "once more questions are added); without it such an import writes nothing.")
            .arg(FewestStudied));
    parser.addOptions({import, subject, topic, noHistory, keepSmall});
    const QCommandLineOption help = parser.addHelpOption();
    const QString usage = QStringLiteral("Usage: quillo --import FILE [--subject NAME] [--topic "
                                         "NAME] [--no-history] [--keep-small]");
    // parse() returns its failure, where process() would print and end the program itself; so the
    // text goes to `err` and the status is 2.
    if (!parser.parse(arguments)) {
        err << "quillo: " << parser.errorText() << "\n" << usage << "\n";
        return 2;
    }
    // Help is looked for before the test for a missing --import, so asking for help alone succeeds
    // with 0.
    if (parser.isSet(help)) {
        out << parser.helpText();
        // The other command Quillo runs without a window.
        out << "\nAlso: quillo --optimize [--dry-run]   trains the review schedule's parameters "
               "(quillo --optimize --help)\n";
        return 0;
    }
    // A stray file name is refused, not ignored: with "--import a.csv b.csv" the second name is
    // positional, and nothing is imported.
    if (!parser.isSet(import) || !parser.positionalArguments().isEmpty()) {
        err << usage << "\n";
        return 2;
    }

    const QString path = parser.value(import);
    if (isPackageFile(path)) {
        // Tells an option that was not given from one given with an empty value, which
        // parser.value() alone would not.
        const auto given = [&](const QCommandLineOption& o) {
            return parser.isSet(o) ? std::optional<QString>(parser.value(o)) : std::nullopt;
        };
        return importPackage(path, given(subject), given(topic), !parser.isSet(noHistory),
                             parser.isSet(keepSmall), out, err);
    }
    try {
        const ExportFile file = readExportFile(path);
        // The empty subject makes defaultPlan choose ImportSubject and look there for a free topic
        // name.
        ImportPlan plan = defaultPlan(file, path, {});
        // A different subject holds different topics, so the name found free for the default one
        // must be looked for again. The number of parts is needed first, because each numbered
        // part must be free too. A topic named on the command line is taken as it is; if it exists
        // already, planProblem refuses it instead of a number being added.
        if (parser.isSet(subject) || parser.isSet(topic)) {
            if (parser.isSet(subject))
                plan.subject = parser.value(subject);
            const int parts = int(buildImport(file, plan).topics.size());
            plan.topic = parser.isSet(topic) ? parser.value(topic)
                                             : freeTopicName(plan.topic, plan.subject, parts);
        }
        // Built once the names are settled, since the parts take their names from plan.topic.
        const ImportBuild build = buildImport(file, plan);
        // Comes before importNotes, which reads the first row when the plan has a header row.
        if (file.rows.isEmpty()) {
            err << "quillo: No question and answer pairs were found in \"" << path << "\".\n";
            return 1;
        }
        if (const auto problem = planProblem(plan, build)) {
            err << "quillo: " << *problem << " Nothing was written.\n";
            return 1;
        }
        if (!smallTopicsAsked(build, parser.isSet(keepSmall), err))
            return 1;
        for (const QString& note : importNotes(file, plan, build))
            err << "quillo: " << note << "\n";
        const ImportResult result = writeImport(plan, build);
        // The topic lines are printed while the argument is worked out, so they come before
        // "Nothing was written."
        return exitStatus(reportTopics(result, out, err), result, err);
    } catch (const kovima::IoError& e) {
        err << "quillo: " << e.path() << ": " << e.message().section(QStringLiteral("\n\n"), 0, 0)
            << "\n";
        return 1;
    }
}

} // namespace quillo
