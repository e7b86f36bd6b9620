// Training the store's parameters without a window and from the command line, on stores holding
// the trainer's oracle histories: the figures of the weights in use against the reference's,
// which weights are kept and why, the dry run, a store with too little, a bad setting, a missing
// or damaged store, cancelling, the health check and the way back to the defaults.
#include "base/sqlite.h"
#include "command_run.h"
#include "editor/parameter_optimizer.h"
#include "session/review_store.h"
#include "support/folder.h"
#include "table_store.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace quillo;
using kovima::test::WorkingFolder;
using quillo::test::ProgramRun;
using quillo::test::runQuilloProgram;
using quillo::test::tableFigures;
using quillo::test::writeTableHistory;

namespace {

// After every review of the tables (a generated learner's long card reaches 2329).
const qint64 Later = QDateTime(QDate(2400, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();

// The options shared by these tests. The time is fixed instead of read from the clock, so the
// figures do not depend on the day the tests run.
OptimizeOptions options(bool dryRun = false) {
    OptimizeOptions o;
    o.now = Later;
    o.dryRun = dryRun;
    return o;
}

// The `parameters` setting as stored, or "(none)".
QString storedSetting(const WorkingFolder& folder) {
    // Opened read-only, so looking at the setting cannot alter the store that a test is about to
    // call unchanged.
    auto db = kovima::sqlite::Database::open(folder.path() + "/setup/reviews.db",
                                             kovima::sqlite::Database::Mode::ReadOnly);
    auto s = db.prepare("SELECT value FROM settings WHERE name = 'parameters'");
    // A missing row gives "(none)", which keeps a setting that was not written apart from one that
    // holds empty text.
    return s.step() ? s.text(0) : QStringLiteral("(none)");
}

// Writes straight into the table, past the program's own handling of parameters, so a test can
// plant a value that does not parse.
void writeSetting(const WorkingFolder& folder, const QString& value) {
    auto db = kovima::sqlite::Database::open(folder.path() + "/setup/reviews.db");
    db.prepare("INSERT OR REPLACE INTO settings(name, value) VALUES ('parameters', ?1)")
        .bind(1, value)
        .run();
}

// Every card's stability as stored, by id.
std::vector<double> stabilities(const WorkingFolder& folder) {
    auto db = kovima::sqlite::Database::open(folder.path() + "/setup/reviews.db",
                                             kovima::sqlite::Database::Mode::ReadOnly);
    // The fixed order lets two readings be compared element by element, card against card.
    auto s = db.prepare("SELECT stability FROM cards ORDER BY id");
    std::vector<double> out;
    while (s.step())
        out.push_back(s.real(0));
    return out;
}

TEST(Optimize, InitialOnlyStoreIsJudgedAsTheReferenceJudgesItAndTheBetterWeightsSaved) {
    const WorkingFolder folder;
    writeTableHistory(folder.path(), QStringLiteral("initial_only"));
    const auto [defaultLoss, defaultRmse] = tableFigures("initial_only", "defaults_evaluation");
    const auto [newLoss, newRmse] = tableFigures("initial_only", "one_batch_evaluation");
    // Taken before training, while the cards still have the schedule that came with the history.
    // It serves twice: training must move away from it and the reset must return to it.
    const auto before = stabilities(folder);

    const OptimizeReport r = optimizeStore(folder.path(), options());
    EXPECT_EQ(r.outcome, OptimizeReport::Outcome::Kept);
    EXPECT_TRUE(r.initialOnly) << "40 items: only w0..w3 are fitted";
    EXPECT_TRUE(r.usedDefaults);
    // Both figures are optional and dereferenced below, so the test stops here if either is
    // missing.
    ASSERT_TRUE(r.currentFigures && r.trainedFigures);
    // The defaults are merely evaluated, so their figures must match the table within 1e-6. The
    // trained weights also carry the rounding of the training itself and are allowed 1e-5.
    EXPECT_NEAR(r.currentFigures->logLoss, defaultLoss, 1e-6);
    EXPECT_NEAR(r.currentFigures->rmseBins, defaultRmse, 1e-6);
    EXPECT_NEAR(r.trainedFigures->logLoss, newLoss, 1e-5);
    EXPECT_NEAR(r.trainedFigures->rmseBins, newRmse, 1e-5);
    EXPECT_FALSE(r.health) << "40 items are too few for a health line";
    EXPECT_EQ(verdictText(r),
              "The new parameters are kept: their log loss (0.4655) is lower than that of the "
              "parameters in use (0.5004). Only w0 to w3 were trained: fewer than 64 reviews to "
              "learn from.");
    EXPECT_TRUE(r.saved);
    // The setting must be the very text weightsText gives for the reported weights, so report and
    // store cannot disagree.
    EXPECT_EQ(storedSetting(folder), fsrs::weightsText(r.trained));
    const auto after = stabilities(folder);
    EXPECT_NE(after, before) << "every card is scheduled again with the new weights";

    // Reset to defaults: the setting holds the defaults and every card its first schedule.
    const ResetReport reset = resetParameters(folder.path());
    EXPECT_TRUE(reset.saved) << reset.problem.toStdString();
    // The reset writes the defaults out as a setting; it does not go back to having no setting.
    EXPECT_EQ(storedSetting(folder), fsrs::weightsText(fsrs::defaultWeights()));
    // Compared without a tolerance: the same reviews scheduled with the same defaults must give
    // the same numbers to the last bit.
    EXPECT_EQ(stabilities(folder), before);
}

TEST(Optimize, ADryRunJudgesButSavesNothing) {
    const WorkingFolder folder;
    writeTableHistory(folder.path(), QStringLiteral("initial_only"));
    const OptimizeReport r = optimizeStore(folder.path(), options(true));
    // The outcome is the judgement and saved is what was done about it. A dry run reaches the same
    // Kept as the real run above, with the same two losses, and differs in saved and in the
    // wording.
    EXPECT_EQ(r.outcome, OptimizeReport::Outcome::Kept);
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(verdictText(r).startsWith("The new parameters would be kept: their log loss "
                                          "(0.4655) is lower than that of the parameters in use "
                                          "(0.5004). A dry run saves nothing."))
        << verdictText(r).toStdString();
    EXPECT_EQ(storedSetting(folder), "(none)");
    // inUse gives the weights that hold after the run. As nothing was saved these are still the
    // defaults, although better ones were found.
    EXPECT_EQ(r.inUse(), fsrs::defaultWeights());
}

TEST(Optimize, WeightsInUseThatFitBetterAreKept) {
    const WorkingFolder folder;
    writeTableHistory(folder.path(), QStringLiteral("outliers"));
    // Weights fitted on these very reviews without the pull toward the defaults, on all of
    // them at once and for longer than Optimize trains: they fit them better than what Optimize
    // finds.
    const fsrs::Weights fitted = quillo::test::saveCloserFit(folder.path(), Later);

    const OptimizeReport r = optimizeStore(folder.path(), options());
    // The rest makes sense just for this outcome. If training ever found something better, the
    // test would stop here with the verdict and not fail on the later wording.
    ASSERT_EQ(r.outcome, OptimizeReport::Outcome::NotKept)
        << "the fixture's weights must fit better: " << verdictText(r).toStdString();
    EXPECT_FALSE(r.usedDefaults);
    EXPECT_LT(r.currentFigures->logLoss, r.trainedFigures->logLoss);
    // The expected text is built from the report's own figures, rounded to four decimals. What
    // they must satisfy is checked separately, by the comparison above.
    EXPECT_EQ(verdictText(r),
              QStringLiteral("The parameters in use are kept: their log loss (%1) is lower than "
                             "that of the new ones (%2).")
                  .arg(QString::number(r.currentFigures->logLoss, 'f', 4),
                       QString::number(r.trainedFigures->logLoss, 'f', 4)));
    EXPECT_FALSE(r.saved);
    // This was a real run, so the setting is untouched because of the verdict and not because of a
    // dry run.
    EXPECT_EQ(storedSetting(folder), fsrs::weightsText(fitted));
}

TEST(Optimize, AGeneratedLearnerTrainsAsWellAsTheReferenceAndGetsAHealthLine) {
    const WorkingFolder folder;
    writeTableHistory(folder.path(), QStringLiteral("learner_a"));
    const auto [defaultLoss, defaultRmse] = tableFigures("learner_a", "defaults_evaluation");
    // A dry run is enough, since the figures are examined here and not the store.
    const OptimizeReport r = optimizeStore(folder.path(), options(true));
    EXPECT_EQ(r.outcome, OptimizeReport::Outcome::Kept);
    EXPECT_FALSE(r.initialOnly);
    EXPECT_EQ(r.items, 2344);
    ASSERT_TRUE(r.currentFigures && r.trainedFigures);
    EXPECT_NEAR(r.currentFigures->logLoss, defaultLoss, 1e-6);
    EXPECT_NEAR(r.currentFigures->rmseBins, defaultRmse, 1e-6);
    // A bound from above, not a match: the trained loss may exceed the table's median by at most
    // 0.001, and a lower one passes. The next check asks that it also beats the defaults.
    EXPECT_LE(r.trainedFigures->logLoss,
              quillo::test::tableNumber("learner_a", "seed_median_log_loss") + 0.001);
    EXPECT_LT(r.trainedFigures->logLoss, defaultLoss);
    ASSERT_TRUE(r.health);
    EXPECT_EQ(r.health->splits, HealthSplits);
    // This learner's reviews were drawn from a memory close to the defaults': weights trained on
    // a quarter to three quarters of them do a little worse on the next part than the defaults
    // do (by less than 0.005), and the line says so rather than "well".
    EXPECT_GT(r.health->trained.logLoss, r.health->defaults.logLoss);
    EXPECT_LT(r.health->trained.logLoss, r.health->defaults.logLoss + 0.005);
    // Slightly worse than the defaults still counts as Fairly. The two checks above pin the gap
    // between 0 and 0.005, so this history also guards the tolerance of that grade.
    EXPECT_EQ(r.health->fit, HealthCheck::Fit::Fairly);
    // The wording, the number of decimals and the count of splits are fixed, while the figures are
    // left open because training decides them. The anchors at both ends keep anything from being
    // added around the sentence.
    EXPECT_TRUE(QRegularExpression(
                    "^Trained on earlier reviews, the parameters predict the later ones about as "
                    "well as the defaults: RMSE\\(bins\\) \\d+\\.\\d\\d %, log loss 0\\.\\d{4} "
                    "\\(the defaults: "
                    "\\d+\\.\\d\\d %, 0\\.\\d{4}\\), over 3 splits in time order\\.$")
                    .match(healthText(*r.health))
                    .hasMatch())
        << healthText(*r.health).toStdString();
}

// The defaults' figures in the health line are those of each later quarter (after the first,
// half and three quarters of the items), averaged by their items; the trained weights are judged
// on the same, and the line says how they compare.
TEST(Optimize, TheHealthLineJudgesEachNextQuarterAgainstTheDefaults) {
    struct Case {
        const char* history;
        // The history is turned into items as of midnight UTC at the start of this day.
        QDate now;
        HealthCheck::Fit fit;
        const char* how;
    };
    const Case cases[] = {
        {"learner_b", QDate(2024, 7, 1), HealthCheck::Fit::Well, "well"},
        {"learner_a", QDate(2400, 1, 1), HealthCheck::Fit::Fairly, "about as well as the defaults"},
        // A learner who remembered everything for 300 days and then nothing.
        {"changed", QDate(2400, 1, 1), HealthCheck::Fit::Poorly, "less well than the defaults"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.history) + " " + c.now.toString(Qt::ISODate).toStdString());
        const WorkingFolder folder;
        // The name is a plain char pointer, so one side is made a std::string; comparing two
        // pointers would compare addresses and not text.
        if (c.history == std::string("changed")) {
            // Card c is seen on day c and again five days later: remembered for the first 300
            // cards, forgotten by the last 100.
            std::vector<quillo::test::TableReview> reviews;
            const QDateTime start(QDate(2024, 1, 1), QTime(10, 0), Qt::UTC);
            // The second review comes five days after the first, so each card gives one item and
            // 400 cards give 400. A quarter is then 100 cards, and the last split trains on 300
            // remembered cards and is judged on 100 forgotten ones, which makes the fit poor.
            for (int card = 0; card < 400; ++card) {
                // Reviews are added card by card, not in time order: card 0 on day 5 comes before
                // card 1 on day 1.
                reviews.push_back({card, start.addDays(card), kovima::Rating::Good});
                reviews.push_back({card, start.addDays(card + 5),
                                   card < 300 ? kovima::Rating::Good : kovima::Rating::Again});
            }
            quillo::test::writeReviews(folder.path(), reviews);
        } else {
            writeTableHistory(folder.path(), QString::fromLatin1(c.history));
        }
        auto opened = kovima::ReviewStore::open(folder.path());
        // The test builds the same kind of items from the store that checkHealth is given, so it
        // can work out the defaults' figures itself.
        const auto items =
            fsrs::itemsFromHistory(opened.store->reviewHistory(),
                                   QDateTime(c.now, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch())
                .items;
        const auto health = checkHealth(items, {});
        ASSERT_TRUE(health);
        EXPECT_EQ(health->splits, 3);
        double loss = 0;
        double rmse = 0;
        double count = 0;
        const size_t n = items.size();
        // Multiplying before dividing makes each part begin where the one before ended, with no
        // item lost or used twice. With 400 items the parts are 100 to 199, 200 to 299 and 300 to
        // 399; with 10 they start at 2, 5 and 7 and hold 3, 2 and 3.
        for (size_t k = 1; k <= 3; ++k) {
            const std::vector<fsrs::TrainingItem> later(items.begin() + qsizetype(n * k / 4),
                                                        items.begin() + qsizetype(n * (k + 1) / 4));
            const auto e = fsrs::evaluate(later, fsrs::defaultWeights());
            ASSERT_TRUE(e);
            // Weighted by the size of the part, since parts can differ by an item when the count
            // does not divide by four; a plain mean of the three would then be slightly off.
            loss += e->logLoss * double(later.size());
            rmse += e->rmseBins * double(later.size());
            count += double(later.size());
        }
        // Both sides evaluate the same items with the same weights, so just the rounding of the
        // sums may differ, hence the tight 1e-12.
        EXPECT_NEAR(health->defaults.logLoss, loss / count, 1e-12);
        EXPECT_NEAR(health->defaults.rmseBins, rmse / count, 1e-12);
        EXPECT_EQ(health->fit, c.fit);
        // The colon after the phrase is part of the match, so the phrase has to end there and a
        // longer wording that begins alike does not pass.
        EXPECT_TRUE(healthText(*health).startsWith(
            QStringLiteral("Trained on earlier reviews, the parameters predict the later ones %1: ")
                .arg(QString::fromLatin1(c.how))))
            << healthText(*health).toStdString();
    }
}

TEST(Optimize, TheHealthLineNeedsThreeHundredItems) {
    // The outliers table has 284 items, 16 short of the health line's 300.
    const WorkingFolder folder;
    writeTableHistory(folder.path(), QStringLiteral("outliers"));
    const OptimizeReport r = optimizeStore(folder.path(), options(true));
    EXPECT_EQ(r.items, 284);
    // Just the health line is held back: 284 items are enough to train on and to judge the new
    // weights. The missing value means not checked, which is different from a poor fit.
    EXPECT_EQ(r.outcome, OptimizeReport::Outcome::Kept);
    EXPECT_FALSE(r.health);
}

TEST(Optimize, TooLittleToTrainOnIsSaidAndChangesNothing) {
    const WorkingFolder folder;
    writeTableHistory(folder.path(), QStringLiteral("few"));
    // Not a dry run, so the missing setting at the end shows that the outcome itself stops the
    // saving.
    const OptimizeReport r = optimizeStore(folder.path(), options());
    EXPECT_EQ(r.outcome, OptimizeReport::Outcome::TooLittle);
    EXPECT_EQ(r.items, 5);
    // The text gives two counts, 5 before unusual intervals are set aside and 0 after, so the user
    // can see why so little is left.
    EXPECT_EQ(verdictText(r),
              "Too little to train on: 5 reviews of a card a day or more after an earlier one (0 "
              "once unusual intervals are set aside); at least 8 are needed. The parameters in "
              "use stay.");
    EXPECT_EQ(storedSetting(folder), "(none)");
}

TEST(Optimize, ABadSettingIsNamedAndTheDefaultsJudgedInItsPlace) {
    const WorkingFolder folder;
    writeTableHistory(folder.path(), QStringLiteral("initial_only"));
    // Three numbers where 21 are expected: the text is readable but has the wrong length, and the
    // problem must quote it and give both counts.
    writeSetting(folder, QStringLiteral("1,2,3"));
    const auto [defaultLoss, defaultRmse] = tableFigures("initial_only", "defaults_evaluation");
    const OptimizeReport r = optimizeStore(folder.path(), options(true));
    EXPECT_EQ(r.parametersProblem, "the parameters \"1,2,3\" are 3 numbers, not 21");
    // usedDefaults means that the defaults were judged, not that no setting exists. Here a setting
    // exists and cannot be used, and the figures below are those of the defaults.
    EXPECT_TRUE(r.usedDefaults);
    ASSERT_TRUE(r.currentFigures);
    EXPECT_NEAR(r.currentFigures->logLoss, defaultLoss, 1e-6);
    EXPECT_EQ(storedSetting(folder), "1,2,3") << "a dry run mends nothing either";
}

TEST(Optimize, NoStoreOrADamagedOneIsReportedAndLeftAsItIs) {
    const WorkingFolder empty;
    const OptimizeReport none = optimizeStore(empty.path(), options());
    EXPECT_EQ(none.outcome, OptimizeReport::Outcome::NoStore);
    // SQLite creates a missing database when it is opened for writing in the usual way, so both
    // optimizing and resetting must notice the missing store first. The file is looked for after
    // each of them.
    EXPECT_FALSE(QFileInfo::exists(empty.path() + "/setup/reviews.db"));
    EXPECT_FALSE(resetParameters(empty.path()).saved);
    EXPECT_FALSE(QFileInfo::exists(empty.path() + "/setup/reviews.db"));

    const WorkingFolder damaged;
    // The bytes lack the header of an SQLite database, so the file is there but cannot be read as
    // one. This must be told apart from having no store.
    damaged.writeBytes(QStringLiteral("setup/reviews.db"), "not a database\n");
    const OptimizeReport bad = optimizeStore(damaged.path(), options());
    EXPECT_EQ(bad.outcome, OptimizeReport::Outcome::Unreadable);
    EXPECT_TRUE(verdictText(bad).startsWith("setup/reviews.db cannot be read"))
        << verdictText(bad).toStdString();
    EXPECT_EQ(damaged.readBytes(QStringLiteral("setup/reviews.db")), "not a database\n");
    // The folder is listed as well as the bytes compared, because a failed attempt could leave a
    // journal or another side file next to the store.
    EXPECT_EQ(QDir(damaged.path() + "/setup").entryList(QDir::Files), QStringList{"reviews.db"});
}

TEST(Optimize, CancellingChangesNothingAndReportsProgressOnTheWay) {
    const WorkingFolder folder;
    writeTableHistory(folder.path(), QStringLiteral("learner_a"));
    // Training reads this flag while it runs and the callback below sets it. Being atomic, it may
    // be set and read from different threads.
    std::atomic<bool> cancel{false};
    QStringList steps;
    const OptimizeReport r =
        optimizeStore(folder.path(), options(), &cancel, [&](const OptimizeProgress& p) {
            // Progress is reported many times within a step, so a name is noted just when it
            // changes and the list shows the order of the steps.
            if (steps.isEmpty() || steps.last() != p.step)
                steps << p.step;
            // Doubling done avoids the rounding of a halved total: with a total of 5 the flag is
            // set at 3, the first count that is at least half.
            if (p.step == "Training" && p.done * 2 >= p.total)
                cancel = true; // halfway through
        });
    EXPECT_EQ(r.outcome, OptimizeReport::Outcome::Cancelled);
    EXPECT_EQ(verdictText(r), "Cancelled: nothing was changed.");
    // No step follows Training, so the cancelled run stopped there and did not go on to a later
    // one.
    EXPECT_EQ(steps, (QStringList{"Reading the reviews", "Training"}));
    // The options ask for a real run, so the missing setting is due to the cancelling.
    EXPECT_EQ(storedSetting(folder), "(none)");
}

// Runs the program on the folder's store and gives back its exit status, output and error text, so
// these tests see what a user of the command line sees.
ProgramRun quillo(const WorkingFolder& folder, const QStringList& arguments) {
    return runQuilloProgram(folder.path(), arguments);
}

// The two numbers of a "log loss X, RMSE(bins) Y" line that starts with `start`.
std::pair<double, double> printedFigures(const QString& out, const QString& start) {
    // The start is escaped because it may hold parentheses, as in "(the defaults)". The colon must
    // follow it directly, so "Current parameters" does not match the line that adds "(the
    // defaults)". The multiline option lets $ match at the end of any line.
    const QRegularExpression line(QRegularExpression::escape(start) +
                                      R"(: log loss (\d\.\d{6}), RMSE\(bins\) (\d\.\d{6})$)",
                                  QRegularExpression::MultilineOption);
    const auto m = line.match(out);
    // EXPECT and not ASSERT, since gtest's ASSERT needs a function that returns void. Without a
    // match both numbers come out as 0, and the callers' comparisons fail as well.
    EXPECT_TRUE(m.hasMatch()) << start.toStdString() << " in\n" << out.toStdString();
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

TEST(OptimizeCommand, PrintsTheFiguresADryRunSavesNothingAndARealRunSavesWhatItPrints) {
    const WorkingFolder folder;
    writeTableHistory(folder.path(), QStringLiteral("initial_only"));
    const auto [defaultLoss, defaultRmse] = tableFigures("initial_only", "defaults_evaluation");
    const auto [newLoss, newRmse] = tableFigures("initial_only", "one_batch_evaluation");

    const ProgramRun dry =
        quillo(folder, {QStringLiteral("--optimize"), QStringLiteral("--dry-run")});
    EXPECT_EQ(dry.exit, 0) << dry.err.toStdString();
    // Not all items are trained on: of the 40, 20 go into the training, and the line also says
    // that no review was left out.
    EXPECT_TRUE(dry.out.startsWith("Items: 40 (20 trained on, 0 reviews left out)\n"))
        << dry.out.toStdString();
    const auto current = printedFigures(dry.out, "Current parameters (the defaults)");
    // Twice the tolerance used on the report itself: the figures are printed with six decimals,
    // and that rounding alone can add up to 0.0000005.
    EXPECT_NEAR(current.first, defaultLoss, 2e-6);
    EXPECT_NEAR(current.second, defaultRmse, 2e-6);
    const auto trained = printedFigures(dry.out, "New parameters");
    EXPECT_NEAR(trained.first, newLoss, 2e-5);
    EXPECT_NEAR(trained.second, newRmse, 2e-5);
    EXPECT_TRUE(dry.out.contains("\nThe new parameters would be kept: "));
    // Even with better weights found, a dry run ends by printing the defaults as the parameters in
    // use, in line with the setting that is still missing.
    EXPECT_TRUE(dry.out.contains(
        "\nParameters in use: " + fsrs::weightsText(fsrs::defaultWeights()) + "\n"));
    EXPECT_EQ(storedSetting(folder), "(none)");

    const ProgramRun real = quillo(folder, {QStringLiteral("--optimize")});
    EXPECT_EQ(real.exit, 0) << real.err.toStdString();
    EXPECT_TRUE(real.out.contains("\nThe new parameters are kept: ")) << real.out.toStdString();
    const QRegularExpression saved("^Parameters saved: (.*)$", QRegularExpression::MultilineOption);
    const auto m = saved.match(real.out);
    ASSERT_TRUE(m.hasMatch()) << real.out.toStdString();
    // The printed list must equal the stored text character for character, so what was saved can
    // be copied from the output.
    EXPECT_EQ(storedSetting(folder), m.captured(1));
    EXPECT_NE(m.captured(1), fsrs::weightsText(fsrs::defaultWeights()));

    // Again: the weights in use are now the trained ones, judged as such.
    const ProgramRun again =
        quillo(folder, {QStringLiteral("--optimize"), QStringLiteral("--dry-run")});
    EXPECT_EQ(again.exit, 0);
    // The shorter start matches just when the line no longer says "(the defaults)", so this also
    // checks that the program noticed the saved weights.
    const auto inUse = printedFigures(again.out, "Current parameters");
    EXPECT_NEAR(inUse.first, newLoss, 2e-5);
    // Training again finds the same weights: no worse, so they would be kept.
    EXPECT_TRUE(again.out.contains(QStringLiteral(
        "\nThe new parameters would be kept: their log loss (0.4655) is the same as that of the "
        "parameters in use (0.4655).")))
        << again.out.toStdString();
}

TEST(OptimizeCommand, QuillosHelpNamesItBesideTheImport) {
    const WorkingFolder folder;
    // The folder has no store, so the help must not depend on one.
    const ProgramRun help = quillo(folder, {QStringLiteral("--help")});
    EXPECT_EQ(help.exit, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--import")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("quillo --optimize [--dry-run]")))
        << help.out.toStdString();
}

TEST(OptimizeCommand, NothingToTrainOnAndAWrongCommandLineAreSaidWithTheirStatus) {
    const WorkingFolder empty;
    const ProgramRun none = quillo(empty, {QStringLiteral("--optimize")});
    // Status 1 is for a correct command that could not train, with the reason on the error output;
    // status 2, further down, is for a command line that is itself wrong.
    EXPECT_EQ(none.exit, 1);
    EXPECT_EQ(none.err, "quillo: No reviews yet: there is no setup/reviews.db in this folder to "
                        "train on. Nothing was written.\n");
    // The message promises that nothing was written, and this holds it to that: no empty store may
    // appear.
    EXPECT_FALSE(QFileInfo::exists(empty.path() + "/setup/reviews.db"));

    const WorkingFolder few;
    writeTableHistory(few.path(), QStringLiteral("few"));
    const ProgramRun little = quillo(few, {QStringLiteral("--optimize")});
    EXPECT_EQ(little.exit, 1);
    EXPECT_TRUE(little.err.startsWith("quillo: Too little to train on: 5 reviews"))
        << little.err.toStdString();
    EXPECT_EQ(storedSetting(few), "(none)");

    // A stray word after the option is refused with the usage line and not ignored, even though
    // this folder does have a store.
    const ProgramRun extra = quillo(few, {QStringLiteral("--optimize"), QStringLiteral("now")});
    EXPECT_EQ(extra.exit, 2);
    EXPECT_EQ(extra.err, "Usage: quillo --optimize [--dry-run]\n");
    // The dry run only qualifies --optimize. Alone it is a wrong command line, not a run that does
    // nothing.
    const ProgramRun alone = quillo(few, {QStringLiteral("--dry-run")});
    EXPECT_EQ(alone.exit, 2);
    EXPECT_EQ(alone.err, "Usage: quillo --optimize [--dry-run]\n");
    const ProgramRun unknown =
        quillo(few, {QStringLiteral("--optimize"), QStringLiteral("--fast")});
    EXPECT_EQ(unknown.exit, 2);
    // Just the start is compared: the option is named without its dashes, and what follows the
    // sentence is left open.
    EXPECT_TRUE(unknown.err.startsWith("quillo: Unknown option 'fast'."))
        << unknown.err.toStdString();
}

} // namespace
