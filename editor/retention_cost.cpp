// The expected cost of a desired retention, computed rather than drawn at random: the cards'
// chance of being in each memory state on each day is carried forward through the year.
//
// Every card's first review to come is taken exactly from its own state. After it, a card is
// either remembered (Good) or not (Again) with the probability of recall at that moment, and
// each outcome carries its share of the card on to its next due day. Those shares are kept on a
// grid of (due day, stability, difficulty), stability in steps of 10 % and difficulty in halves,
// a share between grid points split between its neighbours so that nothing is lost. Going
// through the days in order, each share due is one share of a review and splits again. A share
// due after the year adds its probability of recall on the last day to the knowledge.
#include "editor/retention_cost.h"

#include "base/kovima_folder.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace quillo {

namespace {

constexpr double GridLowestStability = fsrs::MinimumStability;
const double StabilityStep = std::log(1.1);
const int StabilityPoints =
    int(std::ceil((std::log(fsrs::MaximumStability) - std::log(GridLowestStability)) /
                  StabilityStep)) +
    1;
constexpr double DifficultyStep = 0.5;
constexpr int DifficultyPoints =
    int((fsrs::MaximumDifficulty - fsrs::MinimumDifficulty) / DifficultyStep) + 1;

// A day's cells: stability by difficulty, twice (see `later`).
const size_t PerDay = 2 * size_t(StabilityPoints) * size_t(DifficultyPoints);

int retentionCount() {
    return int(std::lround((kovima::MaximumRetention - kovima::MinimumRetention) / CostStep)) + 1;
}

double retentionAt(int i) {
    return std::round((kovima::MinimumRetention + i * CostStep) * 1000) / 1000;
}

// The curve of recall, R(t, S) = (1 + f t / S) ^ -w20, and the interval it gives.
struct Curve {
    double decay;
    double factor;
    explicit Curve(const fsrs::Weights& w)
        : decay(-w[20]), factor(std::pow(0.9, 1.0 / -w[20]) - 1.0) {}
    double recall(double days, double stability) const {
        return std::pow(1.0 + factor * days / stability, decay);
    }
    // Days per day of stability until recall falls to `retention`.
    double perStability(double retention) const {
        return (std::pow(retention, 1.0 / decay) - 1.0) / factor;
    }
};

int intervalOf(double stability, double perStability) {
    return int(
        std::clamp(std::round(stability * perStability), 1.0, double(kovima::MaximumInterval)));
}

// Where a state falls on the grid: the lower neighbours and the share of the upper ones.
struct GridPoint {
    int s = 0;
    int d = 0;
    double upperS = 0;
    double upperD = 0;
};

double gridStability(int s) {
    return GridLowestStability * std::exp(s * StabilityStep);
}

GridPoint gridPoint(double stability, double difficulty) {
    GridPoint g;
    const double x =
        std::clamp((std::log(stability) - std::log(GridLowestStability)) / StabilityStep, 0.0,
                   double(StabilityPoints - 1));
    g.s = std::min(int(x), StabilityPoints - 2);
    // The neighbours by the logarithm, the shares by the stability itself: the shares' mean
    // stability is the state's, and so, nearly, their mean interval.
    const double low = gridStability(g.s);
    g.upperS = std::clamp((stability - low) / (gridStability(g.s + 1) - low), 0.0, 1.0);
    const double y = std::clamp((difficulty - fsrs::MinimumDifficulty) / DifficultyStep, 0.0,
                                double(DifficultyPoints - 1));
    g.d = std::min(int(y), DifficultyPoints - 2);
    g.upperD = y - g.d;
    return g;
}

double gridDifficulty(int d) {
    return fsrs::MinimumDifficulty + d * DifficultyStep;
}

// One outcome of a review: the memory after it, its next interval and its place on the grid.
struct Outcome {
    double stability = 0;
    int interval = 0;
    int later = 0; // 1 when the schedule set the interval a day after the one of its stability
    GridPoint at;
};

struct Review {
    double recall = 0; // the probability that it is remembered
    Outcome good;
    Outcome again;
};

// What a review of one memory needs that no retention changes: its stability, difficulty and
// the powers of them the model takes.
struct Memory {
    double stability = 0;
    double difficulty = 0;
    double growthPower = 0; // S ^ -w9
    double lapseBase = 0;   // w11 * D ^ -w12 * ((S + 1) ^ w13 - 1)
};

Memory memoryOf(const fsrs::Weights& w, double stability, double difficulty) {
    return {stability, difficulty, std::pow(stability, -w[9]),
            w[11] * std::pow(difficulty, -w[12]) * (std::pow(stability + 1.0, w[13]) - 1.0)};
}

// FSRS-6's step after a review a day or more after the last, for Again, Hard and Good alone
// (Kovima's marks are Again and Good; Hard sets how far Good is pushed), the terms shared.
Review reviewOf(const fsrs::Weights& w, const Memory& m, double elapsed, const Curve& curve,
                double perStability) {
    Review r;
    r.recall = curve.recall(elapsed, m.stability);
    const double s = m.stability;
    const double d = m.difficulty;
    const double growth =
        std::exp(w[8]) * (11.0 - d) * m.growthPower * (std::exp((1.0 - r.recall) * w[10]) - 1.0);
    const auto stable = [](double x) {
        return std::clamp(x, fsrs::MinimumStability, fsrs::MaximumStability);
    };
    const double good = stable(s * (growth + 1.0));
    const double hard = stable(s * (growth * w[15] + 1.0));
    const double forgotten = m.lapseBase * std::exp((1.0 - r.recall) * w[14]);
    const double again = stable(std::min(s / std::exp(w[17] * w[18]), forgotten));
    // Difficulty: unchanged by Good before it drifts back (w7) toward that of a first Easy.
    const double easiest = w[4] - std::exp(w[5] * 3.0) + 1.0;
    const auto reverted = [&](double damped) {
        return std::clamp(w[7] * easiest + (1.0 - w[7]) * damped, fsrs::MinimumDifficulty,
                          fsrs::MaximumDifficulty);
    };
    r.good = {good, intervalOf(good, perStability), 0, gridPoint(good, reverted(d))};
    r.again = {again, intervalOf(again, perStability), 0,
               gridPoint(again, reverted(d + (10.0 - d) / 9.0 * 2.0 * w[6]))};
    // The schedule waits a day longer after Good than Hard would: where both round to the same
    // interval (short ones), Good gets one day more.
    const int hardInterval = std::min(intervalOf(hard, perStability), r.good.interval);
    if (hardInterval + 1 > r.good.interval) {
        r.good.interval = hardInterval + 1;
        r.good.later = 1;
    }
    return r;
}

// One desired retention's year, on a grid of its own (cleared again as the days pass).
class Year {
  public:
    Year(const fsrs::Weights& weights, double retention)
        : m_w(weights), m_curve(weights), m_perStability(m_curve.perStability(retention)) {
        m_mass.assign(size_t(CostDays) * PerDay, 0.0);
        // The review of a share on its due day: due after the interval its stability gives.
        // Shares that waited a day longer (`later`) are reviewed at a lower recall: they are
        // kept apart, in the second half of each day's cells.
        m_reviews.reserve(PerDay);
        for (int later = 0; later < 2; ++later) {
            for (int s = 0; s < StabilityPoints; ++s) {
                for (int d = 0; d < DifficultyPoints; ++d) {
                    const double stability = gridStability(s);
                    m_reviews.push_back(reviewOf(m_w, memoryOf(m_w, stability, gridDifficulty(d)),
                                                 intervalOf(stability, m_perStability) + later,
                                                 m_curve, m_perStability));
                }
            }
        }
    }

    void addCard(const ReviewReader::Memory& card, const Memory& memory) {
        const int first = std::max(0, intervalOf(card.stability, m_perStability) - card.elapsed);
        if (first >= CostDays) {
            m_knowledge += m_curve.recall(CostDays + card.elapsed, card.stability);
            return;
        }
        const Review r =
            reviewOf(m_w, memory, double(first + card.elapsed), m_curve, m_perStability);
        reviewed(first, 1.0, r);
    }

    // Carries the year through; false when cancelled.
    bool run(const std::atomic<bool>* cancel) {
        for (int day = 0; day < CostDays; ++day) {
            if (cancel != nullptr && day % 32 == 0 && cancel->load())
                return false;
            double* cells = &m_mass[size_t(day) * PerDay];
            for (size_t c = 0; c < PerDay; ++c) {
                if (cells[c] == 0)
                    continue;
                const double mass = cells[c];
                cells[c] = 0;
                reviewed(day, mass, m_reviews[c]);
            }
        }
        return true;
    }

    RetentionPoint point(double retention) const {
        return {retention, m_reviewCount / CostDays, m_knowledge};
    }

  private:
    void reviewed(int day, double mass, const Review& r) {
        m_reviewCount += mass;
        follow(day, mass * r.recall, r.good);
        follow(day, mass * (1.0 - r.recall), r.again);
    }

    void follow(int day, double mass, const Outcome& o) {
        const int due = day + o.interval;
        if (due >= CostDays) {
            m_knowledge += mass * m_curve.recall(CostDays - day, o.stability);
            return;
        }
        double* cells = &m_mass[size_t(due) * PerDay];
        const GridPoint& g = o.at;
        const size_t low =
            size_t(o.later) * (PerDay / 2) + size_t(g.s) * DifficultyPoints + size_t(g.d);
        const size_t high = low + DifficultyPoints;
        cells[low] += mass * (1 - g.upperS) * (1 - g.upperD);
        cells[low + 1] += mass * (1 - g.upperS) * g.upperD;
        cells[high] += mass * g.upperS * (1 - g.upperD);
        cells[high + 1] += mass * g.upperS * g.upperD;
    }

    fsrs::Weights m_w;
    Curve m_curve;
    double m_perStability;
    std::vector<double> m_mass;
    std::vector<Review> m_reviews;
    double m_reviewCount = 0;
    double m_knowledge = 0;
};

} // namespace

const RetentionPoint* RetentionCost::at(double retention) const {
    const RetentionPoint* best = nullptr;
    for (const RetentionPoint& p : points) {
        if (best == nullptr ||
            std::abs(p.retention - retention) < std::abs(best->retention - retention))
            best = &p;
    }
    return best;
}

std::vector<RetentionPoint> retentionCost(const std::vector<ReviewReader::Memory>& cards,
                                          const fsrs::Weights& weights,
                                          const std::atomic<bool>* cancel) {
    const int count = retentionCount();
    std::vector<RetentionPoint> points(static_cast<size_t>(count));
    std::vector<Memory> memories;
    memories.reserve(cards.size());
    for (const auto& card : cards)
        memories.push_back(memoryOf(weights, card.stability, card.difficulty));
    std::atomic<int> next{0};
    std::atomic<bool> stopped{false};
    // The retentions are independent: one year each, side by side on the cores there are.
    const auto work = [&] {
        for (int i = next++; i < count; i = next++) {
            const double retention = retentionAt(i);
            Year year(weights, retention);
            for (size_t c = 0; c < cards.size(); ++c)
                year.addCard(cards[c], memories[c]);
            if (!year.run(cancel)) {
                stopped = true;
                return;
            }
            points[size_t(i)] = year.point(retention);
        }
    };
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (auto& h : helpers)
        h.join();
    if (stopped)
        return {};
    return points;
}

RetentionCost storeRetentionCost(const QString& workingFolder, const QDate& today,
                                 const std::atomic<bool>* cancel) {
    RetentionCost cost;
    auto opening = ReviewReader::open(workingFolder);
    cost.missing = opening.missing;
    cost.problem = opening.problem;
    if (!opening.reader)
        return cost;
    fsrs::Weights weights;
    std::vector<ReviewReader::Memory> cards;
    try {
        weights = opening.reader->parameters();
        cost.desired = opening.reader->desiredRetention();
        cards = opening.reader->memories(today, &cost.unusable);
    } catch (const kovima::sqlite::Error& e) {
        cost.problem = QStringLiteral("%1 cannot be read: %2.")
                           .arg(kovima::KovimaFolder::relative(kovima::KovimaFolder::ReviewsFile),
                                e.message());
        return cost;
    }
    cost.cards = int(cards.size());
    cost.points = retentionCost(cards, weights, cancel);
    return cost;
}

} // namespace quillo
