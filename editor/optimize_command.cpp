// The command-line Optimize: the same training, judging and saving as the Review view's.
#include "editor/optimize_command.h"

#include "base/kovima_folder.h"
#include "base/seams.h"
#include "editor/parameter_optimizer.h"

#include <QCommandLineParser>
#include <QDir>

namespace quillo {

namespace {

// Six decimals: enough for a script to compare two runs.
QString figuresLine(const std::optional<fsrs::Evaluation>& e) {
    // A set of weights that could not be judged has no figures. RMSE is printed as the plain
    // fraction here, unlike in figuresText: 0.0512 gives "0.051200", not "5.12 %".
    if (!e)
        return QStringLiteral("none");
    return QStringLiteral("log loss %1, RMSE(bins) %2")
        .arg(QString::number(e->logLoss, 'f', 6), QString::number(e->rmseBins, 'f', 6));
}

} // namespace

// This runs on the raw arguments before an application object exists, so it matches whole words
// itself and skips the program name. A lone --dry-run counts too, which sends it to the usage
// message below instead of to the import command.
bool isOptimizeCommand(const QStringList& arguments) {
    const QStringList given = arguments.mid(1);
    return given.contains(QStringLiteral("--optimize")) ||
           given.contains(QStringLiteral("--dry-run"));
}

int runOptimizeCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Trains the learner's own scheduling parameters on every review of "
                       "setup/reviews.db in Kovima's working folder, the current directory, and "
                       "keeps them when they predict the reviews no worse than those in use."));
    const QCommandLineOption optimize(QStringLiteral("optimize"),
                                      QStringLiteral("Train and keep the better parameters."));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    QStringLiteral("Print the figures and save nothing."));
    parser.addOptions({optimize, dryRun});
    const QCommandLineOption help = parser.addHelpOption();
    const QString usage = QStringLiteral("Usage: quillo --optimize [--dry-run]");
    // parse() reports a bad command line to us, where process() would print and end the program
    // itself. That keeps the text on `err` and the status at 2.
    if (!parser.parse(arguments)) {
        err << "quillo: " << parser.errorText() << "\n" << usage << "\n";
        return 2;
    }
    if (parser.isSet(help)) {
        out << parser.helpText();
        return 0;
    }
    // This refuses --dry-run without --optimize, and stray words such as a file name.
    if (!parser.isSet(optimize) || !parser.positionalArguments().isEmpty()) {
        err << usage << "\n";
        return 2;
    }

    OptimizeOptions options;
    options.dryRun = parser.isSet(dryRun);
    options.now = kovima::seams::now().toMSecsSinceEpoch();
    const OptimizeReport report = optimizeStore(QDir::currentPath(), options);
    using Outcome = OptimizeReport::Outcome;
    // These two outcomes are handled first because the run stopped before anything was counted or
    // judged, so the report has no figures to print.
    if (report.outcome == Outcome::NoStore) {
        err << "quillo: No reviews yet: there is no "
            << kovima::KovimaFolder::relative(kovima::KovimaFolder::ReviewsFile)
            << " in this folder to train on. Nothing was written.\n";
        return 1;
    }
    if (report.outcome == Outcome::Unreadable) {
        err << "quillo: " << report.problem << " Nothing was written.\n";
        return 1;
    }
    // A bad setting does not stop the run. The note goes to `err`, so `out` holds only the
    // results.
    if (!report.parametersProblem.isEmpty())
        err << "quillo: The parameters setting is not used: " << report.parametersProblem
            << "; the defaults are.\n";
    out << "Items: " << report.items << " (" << report.trainedItems << " trained on, "
        << report.leftOut << " review" << (report.leftOut == 1 ? "" : "s") << " left out)\n";
    out << "Current parameters" << (report.usedDefaults ? " (the defaults)" : "") << ": "
        << figuresLine(report.currentFigures) << "\n";
    // This comes after the current figures because they are worked out before training and hold
    // even when there is too little to train on.
    if (report.outcome == Outcome::TooLittle) {
        err << "quillo: " << verdictText(report) << "\n";
        return 1;
    }
    out << "New parameters: " << figuresLine(report.trainedFigures) << "\n";
    if (report.health)
        out << "Health: " << healthText(*report.health) << "\n";
    // The new figures are already printed by now, so a failed save still shows what the training
    // achieved.
    if (report.outcome == Outcome::SaveFailed) {
        err << "quillo: " << verdictText(report) << "\n";
        return 1;
    }
    // inUse() gives the new weights only when they were saved. After a dry run the verdict may
    // favour the new ones while this line still lists the old ones, labelled "in use".
    out << verdictText(report) << "\n";
    out << "Parameters " << (report.saved ? "saved" : "in use") << ": "
        << fsrs::weightsText(report.inUse()) << "\n";
    return 0;
}

} // namespace quillo
