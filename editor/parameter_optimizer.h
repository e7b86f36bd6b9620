// The learner's own FSRS-6 weights trained on the working folder's review store: the figures of
// the weights in use and of the new ones, which are kept and why, the health of training on
// earlier reviews to predict later ones, and the way back to the defaults. Widget-free: Quillo's
// Review view runs it on a worker thread, `quillo --optimize` in the foreground.
#pragma once

#include "session/fsrs_trainer.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace quillo {

namespace fsrs = kovima::fsrs;

// How far a long piece of work has come, for a progress bar: `done` of `total` steps of the
// part named `step`.
struct OptimizeProgress {
    QString step;
    int done = 0;
    int total = 0;
};

// Whether weights trained on a learner's earlier reviews predict the later ones: the figures on
// the later reviews, averaged over a few time-ordered splits, beside the defaults' on the same.
// Well: a log loss no higher than the defaults'; Fairly: at most HealthTolerance higher.
inline constexpr double HealthTolerance = 0.005;
struct HealthCheck {
    int splits = 0;
    fsrs::Evaluation trained;
    fsrs::Evaluation defaults;
    enum class Fit { Well, Fairly, Poorly } fit = Fit::Well;
};

// Below this many items there is no health line: the later parts would be too few to judge.
inline constexpr int HealthItems = 300;
inline constexpr int HealthSplits = 3;

struct OptimizeReport {
    enum class Outcome {
        NoStore, // no reviews yet
        Unreadable,
        TooLittle, // nothing to train on: the weights in use stay
        Cancelled, // nothing changed
        Kept,      // the new weights are no worse, and are saved (unless a dry run)
        NotKept,   // the weights in use fit better, and stay
        SaveFailed,
    };
    Outcome outcome = Outcome::NoStore;
    int items = 0;            // items of the history (before the outlier filter)
    int trainedItems = 0;     // items trained on
    int leftOut = 0;          // reviews left out as damaged
    bool initialOnly = false; // too few items for more than w0..w3
    bool dryRun = false;
    bool saved = false;
    bool usedDefaults = true;  // the weights in use were the defaults
    QString parametersProblem; // what is wrong with a bad `parameters` value, when there is one
    fsrs::Weights current = fsrs::defaultWeights();
    fsrs::Weights trained = fsrs::defaultWeights();
    std::optional<fsrs::Evaluation> currentFigures;
    std::optional<fsrs::Evaluation> trainedFigures;
    std::optional<HealthCheck> health;
    QString problem; // why the store could not be read or written

    // The weights the store has after this run.
    const fsrs::Weights& inUse() const { return saved ? trained : current; }
};

struct OptimizeOptions {
    bool dryRun = false;
    qint64 now = 0;     // milliseconds since 1970; reviews after it are left out
    bool health = true; // run the health check when there are HealthItems items or more
    fsrs::TrainingOptions training;
};

using ProgressCallback = std::function<void(const OptimizeProgress&)>;

// Trains on every review of the working folder's store and keeps the new weights when their
// log loss is no worse than that of the weights in use. A folder without a store or with one
// that cannot be read is reported and left as it is.
OptimizeReport optimizeStore(const QString& workingFolder, const OptimizeOptions& options,
                             const std::atomic<bool>* cancel = nullptr,
                             const ProgressCallback& progress = {});

// Weights trained on the earlier items and judged on the later ones, over HealthSplits splits
// in time order; nothing with fewer than HealthItems items or when cancelled.
std::optional<HealthCheck> checkHealth(const std::vector<fsrs::TrainingItem>& items,
                                       const fsrs::TrainingOptions& training,
                                       const std::atomic<bool>* cancel = nullptr,
                                       const ProgressCallback& progress = {});

struct ResetReport {
    bool saved = false;
    bool noStore = false;
    QString problem;
};
// The published defaults saved as the store's weights (every card scheduled again).
ResetReport resetParameters(const QString& workingFolder);

// The weights in use of the working folder's store, for showing: the defaults without a store;
// `problem` names a bad value.
fsrs::Weights storeParameters(const QString& workingFolder, bool* defaults = nullptr,
                              QString* problem = nullptr);

// The texts both the Review view and the command line show.
QString figuresText(const std::optional<fsrs::Evaluation>& figures);
// One sentence: what was kept, and why (or why nothing was trained).
QString verdictText(const OptimizeReport& report);
QString healthText(const HealthCheck& health);
// The 21 weights, "w0 0.2120" ... , `perLine` to a line.
QStringList weightLines(const fsrs::Weights& w, int perLine);

// Runs one piece of work at a time on a thread of its own and hands its result to `done` on
// the owner's thread. Destroying the runner cancels the work and waits for it.
class BackgroundRun : public QObject {
    Q_OBJECT
  public:
    explicit BackgroundRun(QObject* parent = nullptr);
    ~BackgroundRun() override;

    bool isRunning() const { return m_running; }
    // `work` gets the cancel flag and a progress callback (any thread); `done` runs on the
    // owner's thread after it ends. Refused (false) while another run is going.
    bool start(std::function<std::function<void()>(const std::atomic<bool>& cancel,
                                                   const ProgressCallback& progress)>
                   work);
    void cancel();

  signals:
    void progressed(const quillo::OptimizeProgress& progress);
    void finished();

  private:
    struct Thread;
    std::unique_ptr<Thread> m_thread;
    bool m_running = false;
};

} // namespace quillo
