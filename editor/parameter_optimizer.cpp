// Training the store's weights for Quillo: the store read as the trainer reads it, the two sets of
// weights judged on the same items, the health check, and the run on a thread of its own.
#include "editor/parameter_optimizer.h"

#include "editor/review_overview.h"
#include "session/review_store.h"

#include <QMetaObject>
#include <algorithm>
#include <thread>

namespace quillo {

using kovima::ReviewStore;
namespace {

// The store of `workingFolder` opened for the trainer, after the reader made sure there is one
// and that it can be read: opening the writable store would move a damaged file aside, which is
// left to Kovima.
std::unique_ptr<ReviewStore> openStore(const QString& workingFolder, bool& missing,
                                       QString& problem) {
    // A null result has two meanings, so `missing` is set before the early return: optimizeStore
    // turns it into NoStore or Unreadable.
    auto reading = ReviewReader::open(workingFolder);
    missing = reading.missing;
    if (!reading.reader) {
        problem = reading.problem;
        return nullptr;
    }
    // The reader is closed before the same store is opened for writing.
    reading.reader.reset();
    auto opening = ReviewStore::open(workingFolder);
    if (!opening.store)
        problem = opening.message;
    return std::move(opening.store);
}

// Forwards the trainer's steps as one part of the work, at most once per hundredth.
std::function<void(fsrs::TrainingProgress)> partProgress(const ProgressCallback& progress,
                                                         const QString& step) {
    // Without a listener the result is an empty function, so the lambda below never calls an empty
    // `progress`, which would throw.
    if (!progress)
        return {};
    // `last` starts at -1 so that the first step gets through even at 0. With 1000 steps, steps 0
    // to 9 all give 0 and only the first is passed on; step 10 gives 1 and is passed on again. The
    // product is taken in 64 bits because `done` times 100 can overflow an int.
    return [progress, step, last = -1](fsrs::TrainingProgress p) mutable {
        const int hundredth = p.total > 0 ? int(qint64(p.done) * 100 / p.total) : 0;
        if (hundredth != last) {
            last = hundredth;
            progress({step, p.done, p.total});
        }
    };
}

// Copies the half-open range from `from` up to but not including `to`, so neighbouring slices
// share no item.
std::vector<fsrs::TrainingItem> slice(const std::vector<fsrs::TrainingItem>& items, size_t from,
                                      size_t to) {
    return {items.begin() + qsizetype(from), items.begin() + qsizetype(to)};
}

QString fixed(double x, int digits) {
    return QString::number(x, 'f', digits);
}

} // namespace

// The items are split by position, so they must come in time order; otherwise the "later" part
// would not be later. An empty result means too few items, a cancelled run or no split that could
// be judged, and the caller has to tell these apart.
std::optional<HealthCheck> checkHealth(const std::vector<fsrs::TrainingItem>& items,
                                       const fsrs::TrainingOptions& training,
                                       const std::atomic<bool>* cancel,
                                       const ProgressCallback& progress) {
    if (int(items.size()) < HealthItems)
        return std::nullopt;
    // Split k trains on the first k parts of HealthSplits + 1 and is judged on part k + 1; the
    // figures of the parts are averaged by their items.
    const size_t n = items.size();
    const size_t parts = HealthSplits + 1;
    HealthCheck health;
    double judged = 0;
    for (size_t k = 1; k <= size_t(HealthSplits); ++k) {
        // Multiplying before dividing spreads the remainder. With 301 items and 4 parts, the
        // splits train on 75, 150 and 225 items and are judged on items 75 to 149, 150 to 224 and
        // 225 to 300.
        const size_t trainEnd = n * k / parts;
        const size_t testEnd = n * (k + 1) / parts;
        const auto earlier = slice(items, 0, trainEnd);
        const auto later = slice(items, trainEnd, testEnd);
        const auto result = fsrs::train(
            earlier, training, cancel,
            partProgress(
                progress,
                QStringLiteral("Checking on later reviews (%1 of %2)").arg(k).arg(HealthSplits)));
        // A cancelled split gives up the whole check, as an average over the splits done so far
        // would look like a full one.
        if (result.outcome == fsrs::TrainingResult::Outcome::Cancelled)
            return std::nullopt;
        const auto trained = fsrs::evaluate(later, result.weights);
        const auto defaults = fsrs::evaluate(later, fsrs::defaultWeights());
        // Both sets of weights must have figures, or the split counts for neither; the two
        // averages then always rest on the same items.
        if (!trained || !defaults)
            continue;
        // Each figure is weighted by the number of items judged, so a part of 76 items counts
        // slightly more than one of 75. The sums are divided by `judged` below.
        const auto weight = double(later.size());
        health.trained.logLoss += trained->logLoss * weight;
        health.trained.rmseBins += trained->rmseBins * weight;
        health.defaults.logLoss += defaults->logLoss * weight;
        health.defaults.rmseBins += defaults->rmseBins * weight;
        judged += weight;
        ++health.splits;
    }
    // Without a judged split `judged` is still 0, and the division below would have no meaning.
    if (health.splits == 0)
        return std::nullopt;
    for (fsrs::Evaluation* e : {&health.trained, &health.defaults}) {
        e->logLoss /= judged;
        e->rmseBins /= judged;
    }
    // Judged against the defaults on the same later reviews: weights that predict them no worse
    // have learnt something of this learner; a little worse is as good as no training.
    if (health.trained.logLoss <= health.defaults.logLoss)
        health.fit = HealthCheck::Fit::Well;
    else if (health.trained.logLoss <= health.defaults.logLoss + HealthTolerance)
        health.fit = HealthCheck::Fit::Fairly;
    else
        health.fit = HealthCheck::Fit::Poorly;
    // With the defaults at a log loss of 0.3500, trained weights at 0.3540 fit Fairly and at
    // 0.3560 Poorly. The RMSE is reported but has no say in the fit.
    return health;
}

// The order is: read the history, judge the weights in use, train, judge the new weights on the
// same items, check health, then save. The weights are written only by setParameters near the end,
// so each earlier return leaves those in use as they were, with the report filled in as far as the
// run got.
OptimizeReport optimizeStore(const QString& workingFolder, const OptimizeOptions& options,
                             const std::atomic<bool>* cancel, const ProgressCallback& progress) {
    using Outcome = OptimizeReport::Outcome;
    OptimizeReport report;
    report.dryRun = options.dryRun;
    bool missing = false;
    auto store = openStore(workingFolder, missing, report.problem);
    if (!store) {
        report.outcome = missing ? Outcome::NoStore : Outcome::Unreadable;
        return report;
    }
    if (progress)
        progress({QStringLiteral("Reading the reviews"), 0, 0});
    QString failure;
    // The failure text, not an empty history, marks a read that went wrong. A history that is
    // merely empty goes on to the trainer.
    const auto history = store->reviewHistory(&failure);
    if (!failure.isEmpty()) {
        report.outcome = Outcome::Unreadable;
        report.problem = failure;
        return report;
    }
    // A bad value is noted in a field of its own and does not end the run. `usedDefaults` compares
    // the weights themselves, so a store that was saved with the defaults counts as using them.
    report.current = store->parameters(&report.parametersProblem);
    report.usedDefaults = report.current == fsrs::defaultWeights();
    // The caller must set `options.now`: left at its initial 0, it would put every review made
    // since 1970 in the future and leave it out.
    const fsrs::ItemSet set = fsrs::itemsFromHistory(history, options.now);
    report.items = int(set.items.size());
    report.leftOut = set.leftOut();
    report.currentFigures = fsrs::evaluate(set.items, report.current);

    const auto result = fsrs::train(set.items, options.training, cancel,
                                    partProgress(progress, QStringLiteral("Training")));
    // Copied before the outcomes are sorted out, because the TooLittle sentence compares it with
    // `items`.
    report.trainedItems = result.items;
    switch (result.outcome) {
    case fsrs::TrainingResult::Outcome::Cancelled:
        report.outcome = Outcome::Cancelled;
        return report;
    case fsrs::TrainingResult::Outcome::TooFewItems:
        report.outcome = Outcome::TooLittle;
        return report;
    // Partly trained weights are judged and kept like fully trained ones; the flag only adds a
    // sentence to the verdict.
    case fsrs::TrainingResult::Outcome::InitialOnly:
        report.initialOnly = true;
        break;
    case fsrs::TrainingResult::Outcome::Trained:
        break;
    }
    report.trained = result.weights;
    report.trainedFigures = fsrs::evaluate(set.items, result.weights);
    if (options.health) {
        report.health = checkHealth(set.items, options.training, cancel, progress);
        // checkHealth returns nothing both for a cancelled run and for too few items, so the flag
        // itself is read again. This is the last look at it: a cancel that comes later no longer
        // stops the save.
        if (cancel != nullptr && cancel->load()) {
            report.outcome = Outcome::Cancelled;
            report.health.reset();
            return report;
        }
    }
    // Weights that cannot be judged are never taken; the ones in use are taken over ones that
    // cannot be judged.
    const bool kept =
        report.trainedFigures && (!report.currentFigures ||
                                  report.trainedFigures->logLoss <= report.currentFigures->logLoss);
    // An equal log loss counts as kept. The health check has no influence here: weights that fit
    // Poorly on later reviews are still kept if their log loss over all items is no higher.
    report.outcome = kept ? Outcome::Kept : Outcome::NotKept;
    if (kept && !options.dryRun) {
        if (progress)
            progress({QStringLiteral("Scheduling every card again"), 0, 0});
        // An empty text means success. On failure `saved` stays false, so inUse() keeps returning
        // the weights the store had.
        const QString problem = store->setParameters(report.trained);
        if (problem.isEmpty()) {
            report.saved = true;
        } else {
            report.outcome = Outcome::SaveFailed;
            report.problem = problem;
        }
    }
    return report;
}

// This goes through the same openStore as training, so a damaged store is reported and not opened
// for writing. With no store, `noStore` is set and nothing is saved.
ResetReport resetParameters(const QString& workingFolder) {
    ResetReport report;
    auto store = openStore(workingFolder, report.noStore, report.problem);
    if (!store)
        return report;
    report.problem = store->setParameters(fsrs::defaultWeights());
    report.saved = report.problem.isEmpty();
    return report;
}

// Only the reader is used, so showing the weights never opens the store for writing. If reading
// them throws, the assignment does not happen and `w` still holds the defaults, with the error's
// text in `problem`. When there is no reader, `problem` is left as the caller passed it.
fsrs::Weights storeParameters(const QString& workingFolder, bool* defaults, QString* problem) {
    auto reading = ReviewReader::open(workingFolder);
    fsrs::Weights w = fsrs::defaultWeights();
    if (reading.reader) {
        try {
            w = reading.reader->parameters(problem);
        } catch (const kovima::sqlite::Error& e) {
            if (problem)
                *problem = e.message();
        }
    }
    if (defaults)
        *defaults = w == fsrs::defaultWeights();
    return w;
}

// The RMSE is shown as a percentage here: 0.0512 becomes "5.12 %".
QString figuresText(const std::optional<fsrs::Evaluation>& figures) {
    if (!figures)
        return QStringLiteral("no figures (nothing to judge them on)");
    return QStringLiteral("log loss %1, RMSE(bins) %2 %")
        .arg(fixed(figures->logLoss, 4), fixed(figures->rmseBins * 100, 2));
}

QString verdictText(const OptimizeReport& report) {
    using Outcome = OptimizeReport::Outcome;
    const auto lossOf = [](const std::optional<fsrs::Evaluation>& e) {
        return e ? fixed(e->logLoss, 4) : QStringLiteral("none");
    };
    QString text;
    switch (report.outcome) {
    case Outcome::NoStore:
        return QStringLiteral("No reviews yet: there is nothing to train on.");
    case Outcome::Unreadable:
        return report.problem;
    case Outcome::TooLittle:
        // The part in brackets appears only when the filter took something away: 9 items of which
        // 6 remain read "9 reviews … (6 once unusual intervals are set aside)".
        return QStringLiteral("Too little to train on: %1 review%2 of a card a day or more after "
                              "an earlier one%3; at least 8 are needed. The parameters in use "
                              "stay.")
            .arg(report.items)
            .arg(report.items == 1 ? QString() : QStringLiteral("s"),
                 report.trainedItems == report.items
                     ? QString()
                     : QStringLiteral(" (%1 once unusual intervals are set aside)")
                           .arg(report.trainedItems));
    case Outcome::Cancelled:
        return QStringLiteral("Cancelled: nothing was changed.");
    case Outcome::SaveFailed:
        return QStringLiteral("The new parameters could not be saved (%1); the parameters in use "
                              "stay.")
            .arg(report.problem);
    // NotKept and Kept break instead of returning, so that the sentence about w0 to w3 can be
    // added after the switch.
    case Outcome::NotKept:
        text = report.trainedFigures
                   ? QStringLiteral("The parameters in use are kept: their log loss (%1) is "
                                    "lower than that of the new ones (%2).")
                         .arg(lossOf(report.currentFigures), lossOf(report.trainedFigures))
                   : QStringLiteral("The parameters in use are kept: the new ones could not be "
                                    "judged.");
        break;
    case Outcome::Kept: {
        // `trainedFigures` is read without a test because optimizeStore chooses Kept only when it
        // is set. The losses are compared unrounded: 0.34118 and 0.34121 both print as 0.3412, yet
        // the sentence says "lower than".
        const bool equal = report.currentFigures &&
                           report.trainedFigures->logLoss == report.currentFigures->logLoss;
        const QString why =
            !report.currentFigures
                ? QStringLiteral("the parameters in use could not be judged")
                : QStringLiteral("their log loss (%1) is %2 that of the parameters in use (%3)")
                      .arg(lossOf(report.trainedFigures),
                           equal ? QStringLiteral("the same as") : QStringLiteral("lower than"),
                           lossOf(report.currentFigures));
        text = report.dryRun ? QStringLiteral("The new parameters would be kept: %1. A dry run "
                                              "saves nothing.")
                                   .arg(why)
                             : QStringLiteral("The new parameters are kept: %1.").arg(why);
        break;
    }
    }
    if (report.initialOnly)
        text += QStringLiteral(" Only w0 to w3 were trained: fewer than 64 reviews to learn from.");
    return text;
}

QString healthText(const HealthCheck& health) {
    const QString how = health.fit == HealthCheck::Fit::Well ? QStringLiteral("well")
                        : health.fit == HealthCheck::Fit::Fairly
                            ? QStringLiteral("about as well as the defaults")
                            : QStringLiteral("less well than the defaults");
    // The five texts go in together as %1 to %5; each later arg() then fills the lowest marker
    // left, so the count must come before the plural ending.
    return QStringLiteral("Trained on earlier reviews, the parameters predict the later ones %1: "
                          "RMSE(bins) %2 %, log loss %3 (the defaults: %4 %, %5), over %6 "
                          "split%7 in time order.")
        .arg(how, fixed(health.trained.rmseBins * 100, 2), fixed(health.trained.logLoss, 4),
             fixed(health.defaults.rmseBins * 100, 2), fixed(health.defaults.logLoss, 4))
        .arg(health.splits)
        .arg(health.splits == 1 ? QString() : QStringLiteral("s"));
}

// The last weight closes its line even when it is not full: 21 weights at 6 to a line give lines
// of 6, 6, 6 and 3. A `perLine` of 0 or less is never reached, so everything lands on one line.
QStringList weightLines(const fsrs::Weights& w, int perLine) {
    QStringList lines;
    QStringList line;
    for (int i = 0; i < fsrs::WeightCount; ++i) {
        line << QStringLiteral("w%1 %2").arg(i).arg(fixed(w[size_t(i)], 4));
        if (int(line.size()) == perLine || i + 1 == fsrs::WeightCount) {
            lines << line.join(QStringLiteral("  "));
            line.clear();
        }
    }
    return lines;
}

// The flag lives beside the thread on the heap, so the reference given to the work stays good
// until the thread is joined and this is destroyed.
struct BackgroundRun::Thread {
    std::thread thread;
    std::atomic<bool> cancel{false};
};

BackgroundRun::BackgroundRun(QObject* parent) : QObject(parent) {}

// The thread uses both the runner and its flag, so it has to end before either goes. The wait
// lasts until the work notices the flag, so work that never looks at it holds up the destructor
// until it is done.
BackgroundRun::~BackgroundRun() {
    if (m_thread && m_thread->thread.joinable()) {
        m_thread->cancel = true;
        m_thread->thread.join();
    }
}

// `m_running` and `m_thread` have no lock: call start(), cancel() and isRunning() on the owner's
// thread, where the hand-over also runs. That thread needs a running event loop, or the result
// never arrives and the runner stays busy.
bool BackgroundRun::start(
    std::function<std::function<void()>(const std::atomic<bool>&, const ProgressCallback&)> work) {
    if (m_running)
        return false;
    // A std::thread that is still joinable ends the program when destroyed, so the old one is
    // joined before it is replaced. The new Thread also brings a fresh cancel flag, so an earlier
    // cancel does not carry over.
    if (m_thread && m_thread->thread.joinable())
        m_thread->thread.join(); // ended already: its result has been handed over
    m_thread = std::make_unique<Thread>();
    m_running = true;
    Thread* own = m_thread.get();
    own->thread = std::thread([this, own, work = std::move(work)] {
        // The signal is emitted on the worker thread. With Qt's default connection, receivers
        // living on another thread get it queued; a direct connection would run them on the
        // worker.
        const ProgressCallback progress = [this](const OptimizeProgress& p) { emit progressed(p); };
        // The work itself runs here and returns a closure for the owner's thread, so anything that
        // touches widgets belongs in that closure.
        std::function<void()> done = work(own->cancel, progress);
        // Handed to the owner's thread; dropped there if the runner is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, done = std::move(done)] {
                // Cleared before `done` runs, so `done` or a slot on finished() can start the next
                // run without being refused.
                m_running = false;
                if (done)
                    done();
                emit finished();
            },
            Qt::QueuedConnection);
    });
    return true;
}

// This only raises the flag and does not wait. The work still returns its closure, so `done` and
// finished() follow after a cancel too.
void BackgroundRun::cancel() {
    if (m_thread)
        m_thread->cancel = true;
}

} // namespace quillo
