// The training procedure follows the published reference trainer of FSRS-6 (items, outlier
// filter, fitted first stabilities, recency weights, Adam with cosine annealing, the pull toward
// the start), computed in double with derivatives carried forward through each history.
#include "session/fsrs_trainer.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>
#include <random>
#include <set>
#include <thread>
#include <tuple>

namespace kovima::fsrs {

namespace {

// How far each weight may move from its start before the pull toward it matters: the spread of
// the weights over many learners.
constexpr std::array<double, WeightCount> WeightSpread = {
    6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,  0.12, 0.39, 0.18, 0.33,
    0.3,  0.09, 0.16,  0.57,  0.25, 1.03, 0.31, 0.32, 0.14, 0.27};

// Predictions are held this far from 0 and 1, where the logarithm would be infinite, so a single
// wrong forecast costs at most -ln(1e-7), about 16.1. itemLoss tests the same bounds to know when
// the clamp has made the loss flat.
constexpr double Floor = 1e-7;
// 1900-01-01 in days since 1970: an earlier review is a damaged time.
constexpr qint64 EarliestDay = -25567;

// The interval of the first review that came on a later day, or 0 when all were on one day.
// Together with the first rating it is the key of an item's group in prepareItems, so an item and
// its later, longer versions share one key.
int firstLongTermDays(const TrainingItem& item) {
    for (const auto& r : item.reviews) {
        if (r.days > 0) {
            return r.days;
        }
    }
    return 0;
}

// The state after an item's history (all but its last review).
template <class T> Memory<T> historyMemory(const ModelWeights<T>& w, const TrainingItem& item) {
    Memory<T> m = firstMemory(w, item.reviews.front().rating);
    // The bound i + 1 < size leaves out the last review: that one is the outcome to be predicted,
    // and feeding it into the memory would give the answer away. An item of two reviews has only
    // its first in the memory.
    for (std::size_t i = 1; i + 1 < item.reviews.size(); ++i) {
        m = nextMemory(w, m, item.reviews[i].days, item.reviews[i].rating);
    }
    return m;
}

// The last review's interval goes into the forecast, its rating does not; callers compare the
// result with recalled().
double predict(const ModelWeights<double>& w, const TrainingItem& item) {
    const auto m = historyMemory(w, item);
    return recallProbability(w, item.reviews.back().days, m.stability);
}

double crossEntropy(double p, bool recalled) {
    p = std::clamp(p, Floor, 1.0 - Floor);
    return recalled ? -std::log(p) : -std::log(1.0 - p);
}

// Bins of the calibration error: interval, review count and lapses, on log scales.
std::tuple<long, long, long> binOf(const TrainingItem& item) {
    const double days = item.reviews.back().days;
    // The interval is rounded down to a power of 3.62, so bins widen as intervals grow. For 10
    // days the exponent is floor(1.79) = 1, and 2.48 * 3.62 * 100 rounds to 898; every interval
    // from 4 to 13 days gets that same key.
    const auto delta =
        std::lround(2.48 * std::pow(3.62, std::floor(std::log(days) / std::log(3.62))) * 100.0);
    // Adding 1 keeps the logarithm's argument at 1 or more, even for an item without long-term
    // reviews.
    const double length = item.longTermReviews() + 1.0;
    const auto lengthBin =
        std::lround(1.99 * std::pow(1.89, std::floor(std::log(length) / std::log(1.89))));
    int lapses = 0;
    // The last review is left out because its rating is the outcome, and an Again on the same day
    // does not count as a lapse.
    for (std::size_t i = 0; i + 1 < item.reviews.size(); ++i) {
        lapses += item.reviews[i].rating == 1 && item.reviews[i].days > 0;
    }
    // No lapses need a bin of their own, since log(0) has no finite value. One lapse gives
    // round(1.65) = 2, two give round(1.65 * 1.73) = 3.
    const long lapseBin =
        lapses == 0
            ? 0
            : std::lround(1.65 *
                          std::pow(1.73, std::floor(std::log(double(lapses)) / std::log(1.73))));
    return {delta, lengthBin, lapseBin};
}

// The smoothed recall of the first long-term reviews of one first rating, by interval.
struct RecallAt {
    double days;
    double recall;
    double count;
};

// Slope and curvature by s of the summed cross-entropy of the default forgetting curve.
std::pair<double, double> initialSlope(const std::vector<RecallAt>& data, double s) {
    // Here decay is the positive weight and the minus sign stands in the exponents, unlike
    // recallProbability, where decay itself is negative. The default weight is used because the
    // first stabilities are fitted before any other weight is trained.
    const double decay = ReviewWeights[20];
    const double factor = std::pow(0.9, -1.0 / decay) - 1.0;
    double slope = 0;
    double curvature = 0;
    for (const auto& x : data) {
        const double c = x.days * factor;
        const double p = std::pow(1.0 + c / s, -decay);
        // b is the slope of ln p by s, so p * b is the slope of p. The cross-entropy's slope by p
        // is (p - recall) / (p * (1 - p)); multiplied by p * b, the p cancels and a * b remains.
        // The curvature below is the derivative of a * b by s. Both need days > 0 and s > 0,
        // otherwise p is 1 and 1 - p divides by zero.
        const double b = decay * c / (s * (s + c));
        const double a = (p - x.recall) / (1.0 - p);
        slope += x.count * a * b;
        curvature += x.count * ((1.0 - x.recall) * p * std::pow(b / (1.0 - p), 2) -
                                a * b * (1.0 / s + 1.0 / (s + c)));
    }
    return {slope, curvature};
}

// The s in [MinimumStability, MaximumInitialStability] that minimises the cross-entropy plus
// |s - start| / 16 (a pull toward the default).
double fitOne(const std::vector<RecallAt>& data, double start) {
    constexpr double pull = 1.0 / 16.0;
    const double slope = initialSlope(data, start).first;
    // The pull has a kink at start, where its slope jumps from -1/16 to 1/16. A data slope within
    // that span cannot overcome it on either side, so start is already the minimum: a slope of
    // 0.05 stays, one of 0.07 moves.
    if (std::abs(slope) <= pull) {
        return start;
    }
    // A positive slope means the loss falls toward smaller s, so the minimum is searched between
    // the lower bound and start, otherwise between start and the upper bound. On one side of start
    // the pull's slope is constant, which is why prior can be a plain number.
    double low = slope > 0 ? MinimumStability : start;
    double high = slope > 0 ? start : MaximumInitialStability;
    const double prior = slope > 0 ? -pull : pull;
    const double edge = slope > 0 ? low : high;
    const double edgeSlope = initialSlope(data, edge).first + prior;
    // If the total slope at the far bound still points outward, there is no zero inside the range
    // and the bound itself is the best value allowed.
    if ((slope > 0 && edgeSlope >= 0) || (slope < 0 && edgeSlope <= 0)) {
        return edge;
    }
    double s = start;
    for (int i = 0; i < 200; ++i) {
        auto [g, h] = initialSlope(data, s);
        g += prior;
        // The sign of the slope tells on which side the minimum lies, so the bracket from low to
        // high keeps enclosing it whatever step is taken next.
        if (g > 0) {
            high = s;
        } else {
            low = s;
        }
        if (!(high - low > 1e-15 * high)) {
            break;
        }
        const double newton = s - g / h;
        // Newton's step is taken only where the curvature is positive and the step lands strictly
        // inside the bracket; otherwise the bracket is halved. This keeps the search from running
        // off where the loss is not convex, and still converges fast near the minimum.
        const double next = h > 0 && newton > low && newton < high ? newton : (low + high) / 2;
        if (next == s) {
            break;
        }
        s = next;
    }
    return s;
}

} // namespace

QString weightsText(const Weights& w) {
    QStringList parts;
    for (const double x : w) {
        // Seventeen significant digits are enough for a double to survive the trip through text
        // unchanged, so weightsFromText reads back the same weights, including one that lies
        // exactly on the edge of its range.
        parts << QString::number(x, 'g', 17);
    }
    return parts.join(u',');
}

// All or nothing: a single bad number rejects the whole text, and no partly read weights are
// returned. The problem text is written only on failure and may be left out by passing null.
std::optional<Weights> weightsFromText(const QString& text, QString* problem) {
    const auto fail = [&](const QString& why) -> std::optional<Weights> {
        if (problem) {
            *problem = why;
        }
        return std::nullopt;
    };
    const QStringList parts = text.split(u',');
    if (parts.size() != WeightCount) {
        return fail(QStringLiteral("the parameters \"%1\" are %2 numbers, not 21")
                        .arg(text.left(80))
                        .arg(parts.size()));
    }
    Weights w{};
    for (int i = 0; i < WeightCount; ++i) {
        bool ok = false;
        w[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(w[i])) {
            return fail(QStringLiteral("parameter w%1 \"%2\" is not a finite number")
                            .arg(i)
                            .arg(parts[i].trimmed().left(40)));
        }
        if (w[i] < WeightRanges[i].first || w[i] > WeightRanges[i].second) {
            return fail(QStringLiteral("parameter w%1 = %2 is outside %3 .. %4")
                            .arg(i)
                            .arg(w[i])
                            .arg(WeightRanges[i].first)
                            .arg(WeightRanges[i].second));
        }
    }
    return w;
}

int TrainingItem::longTermReviews() const {
    return int(std::count_if(reviews.begin(), reviews.end(),
                             [](const ItemReview& r) { return r.days > 0; }));
}

double recencyWeight(std::size_t index, std::size_t count) {
    if (count <= 1) {
        return 1.0; // one item: 0.25 + 0.75 * (0/0)^3 is not defined; it is the latest
    }
    // The weight rises with the cube of the position, from 0.25 for the oldest item to 1 for the
    // newest. With five items the middle one has x = 0.5 and weighs 0.25 + 0.75 * 0.125 = 0.34375.
    // The index is taken as age, so callers' item order decides the weights.
    const double x = double(index) / double(count - 1);
    return 0.25 + 0.75 * x * x * x;
}

// Turns the flat review log into training items: damaged reviews are counted and dropped, the rest
// are grouped by card, and each review on a later day than the one before yields an item made of
// the card's history up to and including it. The items come out in order of time over all cards.
ItemSet itemsFromHistory(const std::vector<HistoryReview>& reviews, qint64 now) {
    ItemSet set;
    std::vector<HistoryReview> kept;
    kept.reserve(reviews.size());
    for (const auto& r : reviews) {
        // The checks form a chain, so a review with several faults is counted once, under the
        // first that applies.
        if (!isRating(r.rating)) {
            ++set.badRating;
        } else if (r.time > now) {
            ++set.futureTime;
        } else if (!std::isfinite(r.stability) || !std::isfinite(r.difficulty)) {
            ++set.damagedState;
        } else if (r.studyDay < EarliestDay) {
            // This counter is shared with the gaps between two reviews that are too long, counted
            // further down.
            ++set.hugeGap;
        } else {
            kept.push_back(r);
        }
    }
    // Sorting by card makes each card one unbroken run, which the grouping loop below depends on.
    // Reviews of one card at the same moment keep their given order.
    std::stable_sort(kept.begin(), kept.end(), [](const HistoryReview& a, const HistoryReview& b) {
        return std::tie(a.card, a.time) < std::tie(b.card, b.time);
    });
    struct Target {
        qint64 time;
        std::size_t seq;
        TrainingItem item;
    };
    std::vector<Target> targets;
    std::size_t seq = 0;
    for (std::size_t i = 0; i < kept.size();) {
        std::size_t end = i;
        while (end < kept.size() && kept[end].card == kept[i].card) {
            ++end;
        }
        std::vector<ItemReview> history;
        qint64 previousDay = 0;
        qint64 previousTime = 0;
        int previousRating = 0;
        for (std::size_t k = i; k < end; ++k) {
            const auto& r = kept[k];
            // Only the last kept review is compared. The same moment with a different rating is no
            // duplicate and stays as a same-day review.
            if (!history.empty() && r.time == previousTime && r.rating == previousRating) {
                ++set.duplicate;
                continue;
            }
            // The skipped review does not become the previous one, so the next gap is again
            // measured from the last kept review. Later reviews of the card on the same or a later
            // day are therefore dropped and counted too. The test also comes before the difference
            // is narrowed to int.
            if (!history.empty() && r.studyDay - previousDay > MaximumGapDays) {
                ++set.hugeGap;
                continue;
            }
            // A study day earlier than the previous one, although the time is later, counts as the
            // same day instead of giving a negative interval.
            const int days =
                history.empty() ? 0 : int(std::max<qint64>(0, r.studyDay - previousDay));
            history.push_back({r.rating, days});
            // Same-day reviews join the history but are no targets themselves. Intervals of 0, 0,
            // 3 and 10 days give two items, one of three reviews ending at 3 and one of four
            // ending at 10. Each item holds its own copy of the history.
            if (history.size() > 1 && days > 0) {
                targets.push_back({r.time, seq++, TrainingItem{history, r.card}});
            }
            previousDay = r.studyDay;
            previousTime = r.time;
            previousRating = r.rating;
        }
        i = end;
    }
    // The cards' items are merged by time because recencyWeight reads an item's position as its
    // age.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const Target& a, const Target& b) { return a.time < b.time; });
    set.items.reserve(targets.size());
    for (auto& t : targets) {
        set.items.push_back(std::move(t.item));
    }
    return set;
}

// Splits the items into three lists: initial for fitting the first stabilities, training for the
// weights, and evaluated for the error figures. Training keeps the given order; evaluated begins
// with the initial items in order of rating and group size, followed by the longer ones.
PreparedItems prepareItems(const std::vector<TrainingItem>& items) {
    std::vector<TrainingItem> initial;
    for (const auto& item : items) {
        if (item.longTermReviews() == 1) {
            initial.push_back(item);
        }
    }
    // Group the first long-term reviews by first rating and interval; per rating, the smallest
    // groups (5 %, at least 20 items) go, and so do groups of fewer than 6 items or of intervals
    // longer than 100 days (365 after Easy), with every later item of those first reviews.
    std::map<int, std::map<int, std::vector<std::size_t>>> groups;
    for (std::size_t i = 0; i < initial.size(); ++i) {
        // An initial item from itemsFromHistory ends in its only long-term review, so the last
        // interval equals firstLongTermDays; the keys stored in removed match the lookup at the
        // end for this reason.
        groups[initial[i].reviews.front().rating][initial[i].reviews.back().days].push_back(i);
    }
    PreparedItems out;
    std::set<std::pair<int, int>> removed;
    for (const auto& [rating, byDays] : groups) {
        std::vector<std::pair<int, const std::vector<std::size_t>*>> sub;
        std::size_t total = 0;
        for (const auto& [days, members] : byDays) {
            sub.emplace_back(days, &members);
            total += members.size();
        }
        // Smallest first, and of equal size the shorter interval first.
        std::sort(sub.begin(), sub.end(), [](const auto& a, const auto& b) {
            if (a.second->size() != b.second->size()) {
                return a.second->size() < b.second->size();
            }
            return a.first < b.first;
        });
        // With 1000 items the quota is 50; below 400 it stays at 20. A rating with fewer than 20
        // initial items in all never reaches it and loses every group, and orderAndFill later
        // derives that rating's stability from the others.
        const std::size_t quota = std::max<std::size_t>(20, total / 20);
        std::size_t removedSoFar = 0;
        for (const auto& [days, members] : sub) {
            // Sizes 4, 9, 12 and 300 have a quota of 20: 4 and 9 go, as 13 is below it, but 12
            // would bring the sum to 25 and passes on to the test of size and interval. Groups
            // failing that test are not added to the sum.
            if (removedSoFar + members->size() >= quota) {
                const int longest = rating != 4 ? 100 : 365;
                if (members->size() >= 6 && days <= longest) {
                    for (const auto i : *members) {
                        out.initial.push_back(initial[i]);
                    }
                } else {
                    removed.insert({rating, days});
                }
            } else {
                removedSoFar += members->size();
                removed.insert({rating, days});
            }
        }
    }
    out.evaluated = out.initial;
    for (auto& item : items) {
        // The key is built from the first rating and first long-term interval, so dropping a group
        // also drops the longer items that began the same way.
        if (!removed.count({item.reviews.front().rating, firstLongTermDays(item)})) {
            out.training.push_back(item);
            // Items with one long-term review are already in evaluated by way of initial; adding
            // them here would count them twice.
            if (item.longTermReviews() != 1) {
                out.evaluated.push_back(item);
            }
        }
    }
    return out;
}

// Makes the four first stabilities consistent: drops ratings without data, puts the rest in rising
// order and derives the missing ones. It runs after the first fit and again after training; null
// is returned only when no rating has data.
std::optional<std::array<double, 4>> orderAndFill(std::map<int, double> s,
                                                  const std::map<int, int>& counts) {
    // After training all four ratings arrive with a value, but one without items was not learned
    // from first reviews. Removing it here lets it be derived again from the ratings that have
    // data.
    for (auto it = s.begin(); it != s.end();) {
        it = counts.count(it->first) ? std::next(it) : s.erase(it);
    }
    if (s.empty()) {
        return std::nullopt;
    }
    // A lower first rating never gives a higher stability; the pair's rating with more items
    // decides. Fixing one pair can break another, so repeat until none changes.
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& [small, big] : {std::pair{1, 2}, {2, 3}, {3, 4}, {1, 3}, {2, 4}, {1, 4}}) {
            if (s.count(small) && s.count(big) && s[small] > s[big]) {
                // If rating 1 has 3.0 from 40 items and rating 2 has 2.0 from 10, rating 2 is
                // raised to 3.0. With equal counts the lower rating takes the higher rating's
                // value.
                if (counts.at(small) > counts.at(big)) {
                    s[big] = s[small];
                } else {
                    s[small] = s[big];
                }
                changed = true;
            }
        }
    }
    // Missing ones from the others, on the typical log-linear spacing of the four.
    constexpr double w1 = 0.41;
    constexpr double w2 = 0.54;
    // Two relations fill the gaps: ln S2 = 0.41 ln S1 + 0.59 ln S3, and ln S3 = 0.46 ln S2 + 0.54
    // ln S4. The branches below are these solved for whatever is missing; S1 = 1 and S3 = 4 give
    // S2 = 4^0.59, about 2.27. Index 0 stays unused so that ratings can be used as indexes.
    std::array<std::optional<double>, 5> r;
    for (const auto& [k, v] : s) {
        r[k] = v;
    }
    const auto& P = [](double a, double b) { return std::pow(a, b); };
    if (s.size() == 1) {
        const auto [rating, value] = *s.begin();
        // One known rating fixes only the level: if it came out at twice its default, all four
        // defaults are doubled.
        const double factor = value / ReviewWeights[rating - 1];
        for (int k = 1; k <= 4; ++k) {
            r[k] = ReviewWeights[k - 1] * factor;
        }
    } else if (s.size() == 2) {
        if (!r[1] && !r[2] && r[3] && r[4]) {
            r[2] = P(*r[3], 1 / (1 - w2)) * P(*r[4], 1 - 1 / (1 - w2));
            r[1] = P(*r[2], 1 / w1) * P(*r[3], 1 - 1 / w1);
        } else if (!r[1] && r[2] && !r[3] && r[4]) {
            r[3] = P(*r[2], 1 - w2) * P(*r[4], w2);
            r[1] = P(*r[2], 1 / w1) * P(*r[3], 1 - 1 / w1);
        } else if (!r[1] && r[2] && r[3] && !r[4]) {
            r[4] = P(*r[2], 1 - 1 / w2) * P(*r[3], 1 / w2);
            r[1] = P(*r[2], 1 / w1) * P(*r[3], 1 - 1 / w1);
        } else if (r[1] && !r[2] && !r[3] && r[4]) {
            // Both middle values are missing and each relation needs the other's result, so the
            // two are solved together. The common divisor is 1 - (1 - w1) * (1 - w2) = 0.7286.
            const double k = w1 / (w1 + w2 - w1 * w2);
            const double m = w2 / (w1 + w2 - w1 * w2);
            r[2] = P(*r[1], k) * P(*r[4], 1 - k);
            r[3] = P(*r[1], 1 - m) * P(*r[4], m);
        } else if (r[1] && !r[2] && r[3] && !r[4]) {
            r[2] = P(*r[1], w1) * P(*r[3], 1 - w1);
            r[4] = P(*r[2], 1 - 1 / w2) * P(*r[3], 1 / w2);
        } else if (r[1] && r[2] && !r[3] && !r[4]) {
            r[3] = P(*r[1], 1 - 1 / (1 - w1)) * P(*r[2], 1 / (1 - w1));
            r[4] = P(*r[2], 1 - 1 / w2) * P(*r[3], 1 / w2);
        }
    } else if (s.size() == 3) {
        if (!r[1]) {
            r[1] = P(*r[2], 1 / w1) * P(*r[3], 1 - 1 / w1);
        } else if (!r[2]) {
            r[2] = P(*r[1], w1) * P(*r[3], 1 - w1);
        } else if (!r[3]) {
            r[3] = P(*r[2], 1 - w2) * P(*r[4], w2);
        } else if (!r[4]) {
            r[4] = P(*r[2], 1 - 1 / w2) * P(*r[3], 1 / w2);
        }
    }
    std::array<double, 4> out{};
    for (int k = 1; k <= 4; ++k) {
        // Values derived outward, such as S4 from S2 and S3, can leave the allowed range, so the
        // clamp comes after the filling.
        out[k - 1] = std::clamp(r[k].value_or(ReviewWeights[k - 1]), MinimumStability,
                                MaximumInitialStability);
    }
    return out;
}

// Finds the stability after each first rating by itself, from how often the first long-term review
// succeeded at each interval, before the full training starts from these values. Ratings without
// items get theirs from orderAndFill.
std::optional<InitialStability> fitInitialStability(const std::vector<TrainingItem>& initial,
                                                    double averageRecall) {
    std::map<int, std::map<int, std::pair<double, double>>> groups; // rating, days: recalled, n
    for (const auto& item : initial) {
        if (item.longTermReviews() != 1) {
            continue;
        }
        auto& g = groups[item.reviews.front().rating][firstLongTermDays(item)];
        int target = 0;
        for (const auto& r : item.reviews) {
            if (r.days > 0) {
                target = r.rating;
                break;
            }
        }
        // Any rating above Again counts as recalled.
        g.first += target > 1;
        g.second += 1;
    }
    InitialStability out;
    std::map<int, double> fitted;
    for (const auto& [rating, byDays] : groups) {
        // With 3 of 4 recalled and an average of 0.9, a point's recall becomes 3.9 / 5 = 0.78. A
        // single recalled item gives 1.9 / 2 = 0.95, so a tiny group does not demand a perfect
        // curve. The count passed on is the real one, and it weighs the point in the fit.
        std::vector<RecallAt> data;
        int count = 0;
        for (const auto& [days, g] : byDays) {
            // Laplace smoothing toward the average recall.
            data.push_back({double(days), (g.first + averageRecall) / (g.second + 1.0), g.second});
            count += int(g.second);
        }
        out.counts[rating] = count;
        fitted[rating] = fitOne(data, ReviewWeights[rating - 1]);
    }
    const auto filled = orderAndFill(fitted, out.counts);
    if (!filled) {
        return std::nullopt;
    }
    out.stability = *filled;
    return out;
}

std::optional<Evaluation> evaluate(const std::vector<TrainingItem>& all, const Weights& weights) {
    // The figures are of the items training sees: without the outliers, the first long-term
    // reviews first.
    const auto prepared = prepareItems(all);
    // These point into prepared, which has to live as long as they are used.
    std::vector<const TrainingItem*> items;
    for (const auto& item : prepared.evaluated) {
        items.push_back(&item);
    }
    if (items.empty()) {
        return std::nullopt;
    }
    const ModelWeights<double> w(weights);
    struct Bin {
        double predicted = 0, actual = 0, count = 0, weight = 0;
    };
    std::map<std::tuple<long, long, long>, Bin> bins;
    double loss = 0;
    double weightSum = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double p = predict(w, *items[i]);
        const bool y = items[i]->recalled();
        const double weight = recencyWeight(i, items.size());
        loss += weight * crossEntropy(p, y);
        weightSum += weight;
        // Each item enters the log loss by itself and also one bin, where errors in opposite
        // directions can cancel; the second figure thus measures calibration over groups of
        // similar items.
        auto& b = bins[binOf(*items[i])];
        b.predicted += p;
        b.actual += y;
        b.count += 1;
        b.weight += weight;
    }
    double squared = 0;
    double binWeight = 0;
    for (const auto& [key, b] : bins) {
        // The means inside a bin are unweighted, while the bin as a whole counts by its items'
        // recency weights. Forecasts of 0.9 and 0.8 with one of the two recalled give a gap of
        // 0.85 - 0.5 = 0.35.
        const double d = b.predicted / b.count - b.actual / b.count;
        squared += d * d * b.weight;
        binWeight += b.weight;
    }
    Evaluation e{loss / weightSum, std::sqrt(squared / binWeight)};
    if (!std::isfinite(e.logLoss) || !std::isfinite(e.rmseBins)) {
        return std::nullopt;
    }
    return e;
}

namespace {

// The values of one set of weights that every step of every item uses.
struct StepConstants {
    explicit StepConstants(const Weights& weights) : w(weights) {
        decay = -w[20];
        factor = std::pow(0.9, 1.0 / decay) - 1.0;
        // The derivative of 0.9^(1 / decay) - 1 by decay; factor + 1 is that power again, already
        // computed.
        factorByDecay = (factor + 1.0) * std::log(0.9) * (-1.0 / (decay * decay));
        expW8 = std::exp(w[8]);
        // The difficulty a first Easy would give, before any clamp, as nextMemory uses it for the
        // pull. Its slope by w[4] is 1, so only the slope by w[5] needs a field.
        easyDifficulty = w[4] - std::exp(3.0 * w[5]) + 1.0;
        easyDifficultyByW5 = -3.0 * std::exp(3.0 * w[5]);
        lapseCeiling = std::exp(-w[17] * w[18]);
    }
    // A reference, so the weights must outlive these constants and stay unchanged while they are
    // in use; the values below would not follow a change.
    const Weights& w;
    double decay, factor, factorByDecay, expW8, easyDifficulty, easyDifficultyByW5, lapseCeiling;
};

// A memory with the derivatives of its stability and difficulty by the weights.
struct TracedMemory {
    double s, d;
    std::array<double, WeightCount> ds{}, dd{};
};

// R after `days`, with dR/ds and dR/dw20.
struct Recall {
    double r, byS, byW20;
};
// The same curve as recallProbability with its slopes worked out by hand. The exponential of decay
// * ln u replaces a second power, since ln u is needed anyway. Because decay is -w[20], the slope
// by w[20] is the slope by decay with its sign turned.
Recall recallWithSlopes(const StepConstants& k, double days, double s) {
    const double u = 1.0 + k.factor * days / s;
    const double logU = std::log(u);
    const double r = std::exp(k.decay * logU);
    const double byS = -k.decay * r * k.factor * days / (u * s * s);
    const double byDecay = r * (logU + k.decay * (days / s) * k.factorByDecay / u);
    return {r, byS, -byDecay};
}

TracedMemory tracedFirst(const StepConstants& k, int rating) {
    const auto& w = k.w;
    TracedMemory m;
    m.s = std::clamp(w[rating - 1], MinimumStability, MaximumStability);
    // An unchanged value shows that the clamp did not act. If it did, the result no longer depends
    // on the weight and its derivatives stay zero, just as clampTo drops them for Dual.
    if (m.s == w[rating - 1]) {
        m.ds[rating - 1] = 1.0;
    }
    const double e = std::exp((rating - 1) * w[5]);
    const double d = w[4] - e + 1.0;
    m.d = std::clamp(d, MinimumDifficulty, MaximumDifficulty);
    if (m.d == d) {
        m.dd[4] = 1.0;
        m.dd[5] = -(rating - 1) * e;
    }
    return m;
}

// The step of nextMemory() with its derivatives: the local partial derivatives by s, d and the
// weights the step reads, chained onto the derivatives the memory carries.
void tracedNext(const StepConstants& k, TracedMemory& m, double days, int rating) {
    // The branches and conditions here have to stay the same as those of nextMemory, or training
    // would follow the slope of a different model than totalLoss measures.
    const auto& w = k.w;
    const double s = m.s;
    const double d = m.d;
    double next = 0, bySelf = 0, byD = 0;
    // Holds the partial derivatives by the weights this step reads directly. The longest branches
    // add five; add() does not check the bound, so a branch with more than six terms needs a
    // larger array.
    std::array<std::pair<int, double>, 6> direct{};
    int directCount = 0;
    const auto add = [&](int i, double v) { direct[directCount++] = {i, v}; };
    if (days == 0) {
        const double sinc = std::exp(w[17] * (rating - 3 + w[18])) * std::pow(s, -w[19]);
        // For any rating but Again the factor is held at 1, so the stability passes through
        // unchanged: its slope by itself is 1 and no weight has a direct effect.
        if (rating >= 2 && sinc < 1.0) {
            next = s;
            bySelf = 1.0;
        } else {
            next = s * sinc;
            // The factor contains s^-w[19], so s times the factor grows as s^(1 - w[19]), whose
            // slope is the factor times 1 - w[19].
            bySelf = sinc * (1.0 - w[19]);
            add(17, next * (rating - 3 + w[18]));
            add(18, next * w[17]);
            add(19, -next * std::log(s));
        }
    } else {
        const Recall r = recallWithSlopes(k, days, s);
        if (rating == 1) {
            const double ceiling = s * k.lapseCeiling;
            const double grow = std::pow(s + 1.0, w[13]);
            const double forgotten =
                w[11] * std::pow(d, -w[12]) * (grow - 1.0) * std::exp((1.0 - r.r) * w[14]);
            // After a lapse the smaller of two values holds. Only the chosen one gives
            // derivatives, so under the ceiling just w[17], w[18] and the old stability matter.
            if (ceiling < forgotten) {
                next = ceiling;
                bySelf = k.lapseCeiling;
                add(17, -ceiling * w[18]);
                add(18, -ceiling * w[17]);
            } else {
                next = forgotten;
                // The old stability acts twice, directly through (s + 1)^w[13] and through the
                // recall R, which depends on s as well. The term byR * r.byS carries the second
                // path, and byR * r.byW20 does the same for w[20].
                const double byR = -forgotten * w[14];
                bySelf =
                    forgotten * w[13] * std::pow(s + 1.0, w[13] - 1.0) / (grow - 1.0) + byR * r.byS;
                byD = -forgotten * w[12] / d;
                add(11, forgotten / w[11]);
                add(12, -forgotten * std::log(d));
                add(13, forgotten * grow * std::log(s + 1.0) / (grow - 1.0));
                add(14, forgotten * (1.0 - r.r));
                add(20, byR * r.byW20);
            }
        } else {
            const double hard = rating == 2 ? w[15] : 1.0;
            const double easy = rating == 4 ? w[16] : 1.0;
            const double logS = std::log(s);
            const double power = std::exp(-w[9] * logS);
            const double bonus = std::exp((1.0 - r.r) * w[10]);
            const double base = k.expW8 * (11.0 - d) * power * hard * easy; // G / Q
            const double growth = base * (bonus - 1.0);
            next = s * (1.0 + growth);
            // A higher recall at review time shrinks the growth, hence the minus sign: remembering
            // what was nearly forgotten strengthens the memory more.
            const double byR = -s * base * bonus * w[10];
            bySelf = 1.0 + growth * (1.0 - w[9]) + byR * r.byS;
            byD = -s * k.expW8 * power * (bonus - 1.0) * hard * easy;
            add(8, s * growth);
            add(9, -s * growth * logS);
            add(10, s * base * bonus * (1.0 - r.r));
            if (rating == 2) {
                // Written out without w[15] rather than as a division of the growth by it, because
                // w[15] may be 0.
                add(15, s * k.expW8 * (11.0 - d) * power * (bonus - 1.0) * easy);
            } else if (rating == 4) {
                add(16, s * k.expW8 * (11.0 - d) * power * (bonus - 1.0) * hard);
            }
            add(20, byR * r.byW20);
        }
    }

    // Difficulty: a step by the rating, damped near 10, pulled a little toward a first Easy.
    const double g = rating - 3;
    // At d = 5 and w[6] = 0.9 an Again gives 5 + 5 * 0.9 * 2 / 9 = 6. At d = 10 the factor 10 - d
    // is zero and the rating moves nothing.
    const double damped = d - (10.0 - d) * w[6] * g / 9.0;
    const double reverted = w[7] * k.easyDifficulty + (1.0 - w[7]) * damped;
    const double nextD = std::clamp(reverted, MinimumDifficulty, MaximumDifficulty);

    const double nextS = std::clamp(next, MinimumStability, MaximumStability);
    if (nextS != next) {
        m.ds.fill(0.0);
    } else {
        for (int i = 0; i < WeightCount; ++i) {
            // This needs the difficulty's derivatives from before the step, so the stability's
            // must be updated first and dd only afterwards.
            m.ds[i] = bySelf * m.ds[i] + byD * m.dd[i];
        }
        // The direct effects are added after the carried ones have been scaled; added earlier,
        // they would be multiplied by bySelf as well.
        for (int j = 0; j < directCount; ++j) {
            m.ds[direct[j].first] += direct[j].second;
        }
    }
    if (nextD != reverted) {
        m.dd.fill(0.0);
    } else {
        // Chain rule for the difficulty: the old derivatives shrink or grow by this factor, then
        // the direct effects of the weights from w[4] to w[7] are added.
        const double dByD = (1.0 - w[7]) * (1.0 + w[6] * g / 9.0);
        for (int i = 0; i < WeightCount; ++i) {
            m.dd[i] *= dByD;
        }
        m.dd[4] += w[7];
        m.dd[5] += w[7] * k.easyDifficultyByW5;
        m.dd[6] += (1.0 - w[7]) * (-(10.0 - d) * g / 9.0);
        m.dd[7] += k.easyDifficulty - damped;
    }
    m.s = nextS;
    m.d = nextD;
}

// The cross-entropy of one item and (scaled by `scale`) its gradient added to `gradient`.
double itemLoss(const StepConstants& k, const TrainingItem& item, double scale, Weights& gradient) {
    TracedMemory m = tracedFirst(k, item.reviews.front().rating);
    for (std::size_t i = 1; i + 1 < item.reviews.size(); ++i) {
        tracedNext(k, m, item.reviews[i].days, item.reviews[i].rating);
    }
    const Recall r = recallWithSlopes(k, item.reviews.back().days, m.s);
    const bool y = item.recalled();
    const double loss = crossEntropy(r.r, y);
    // At the clamp the loss no longer changes with the prediction. Leaving here also keeps 1 / r
    // and 1 / (1 - r) below from becoming huge.
    if (r.r <= Floor || r.r >= 1.0 - Floor) {
        return loss; // clamped: no gradient
    }
    // Only the gradient is scaled; the loss is returned unscaled and batchLoss multiplies it by
    // the weight itself.
    const double byP = scale * (y ? -1.0 / r.r : 1.0 / (1.0 - r.r));
    const double byS = byP * r.byS;
    for (int i = 0; i < WeightCount; ++i) {
        gradient[i] += byS * m.ds[i];
    }
    // w[20] also shapes the final forecast directly. Its effect on the stability through earlier
    // reviews is already in ds[20], so both parts are needed.
    gradient[20] += byP * r.byW20;
    return loss;
}

struct Weighted {
    const TrainingItem* item;
    double weight;
};

// The summed weighted cross-entropy of `batch` and its gradient.
double batchLoss(const Weights& weights, const std::vector<Weighted>& items, int from, int to,
                 const std::vector<int>& order, Weights* gradient) {
    // The range from..to counts positions in order, not in items. The gradient is added to, so the
    // caller has to hand over zeros or a sum to continue.
    double loss = 0;
    if (gradient) {
        const StepConstants constants(weights);
        for (int k = from; k < to; ++k) {
            const auto& x = items[order[k]];
            loss += x.weight * itemLoss(constants, *x.item, x.weight, *gradient);
        }
    } else {
        const ModelWeights<double> w(weights);
        for (int k = from; k < to; ++k) {
            const auto& x = items[order[k]];
            loss += x.weight * crossEntropy(predict(w, *x.item), x.item->recalled());
        }
    }
    return loss;
}

double penalty(const Weights& w, const Weights& start, double scale, Weights* gradient) {
    double sum = 0;
    for (int i = 0; i < WeightCount; ++i) {
        // The distance is measured in units of each weight's spread, so a weight one spread away
        // from its start costs 1 * scale whatever its size.
        const double d = w[i] - start[i];
        const double v = WeightSpread[i] * WeightSpread[i];
        sum += d * d / v;
        if (gradient) {
            (*gradient)[i] += 2.0 * d / v * scale;
        }
    }
    return sum * scale;
}

struct Run {
    Weights weights{};
    // Any finite loss is better than this, and a NaN never is, since its comparison is false.
    double loss = INFINITY;
    bool cancelled = false;
};

// The items of one card: one pass along the longest predicts them all.
struct CardItems {
    const TrainingItem* longest = nullptr;
    std::vector<std::pair<std::size_t, double>> targets; // item length and weight, by length
};

// Gathers items by card so that totalLoss need not replay the same history for each of them. This
// holds only if items with the same card number are prefixes of one history, as itemsFromHistory
// builds them.
std::vector<CardItems> byCard(const std::vector<Weighted>& items) {
    std::vector<CardItems> cards;
    std::map<qint64, std::size_t> index;
    for (const auto& x : items) {
        std::size_t at = cards.size();
        // Number 0 stands for no known card: such items may have unrelated histories, so each gets
        // an entry of its own.
        if (x.item->card != 0) {
            const auto [it, added] = index.emplace(x.item->card, cards.size());
            at = it->second;
            if (added) {
                cards.emplace_back();
            }
        } else {
            cards.emplace_back();
        }
        auto& c = cards[at];
        if (!c.longest || x.item->reviews.size() > c.longest->reviews.size()) {
            c.longest = x.item;
        }
        c.targets.emplace_back(x.item->reviews.size(), x.weight);
    }
    for (auto& c : cards) {
        // totalLoss only moves forward along the history, so the lengths have to rise.
        std::sort(c.targets.begin(), c.targets.end());
    }
    return cards;
}

// The summed weighted cross-entropy of all items, card by card.
double totalLoss(const Weights& weights, const std::vector<CardItems>& cards) {
    const ModelWeights<double> w(weights);
    double loss = 0;
    for (const auto& c : cards) {
        const auto& reviews = c.longest->reviews;
        Memory<double> m = firstMemory(w, reviews.front().rating);
        std::size_t done = 1; // reviews in m
        for (const auto& [length, weight] : c.targets) {
            // An item of length L is predicted from its first L - 1 reviews. For lengths 3 and 4
            // the memory takes in reviews[1], forecasts reviews[2], then takes that in and
            // forecasts reviews[3], without starting over.
            for (; done + 1 < length; ++done) {
                m = nextMemory(w, m, reviews[done].days, reviews[done].rating);
            }
            const auto& target = reviews[length - 1];
            loss += weight *
                    crossEntropy(recallProbability(w, target.days, m.stability), target.rating > 1);
        }
    }
    return loss;
}

Run runOrder(const std::vector<Weighted>& items, const std::vector<CardItems>& cards,
             const Weights& start, const TrainingOptions& options, std::uint64_t seed,
             const std::atomic<bool>* cancel, const std::function<void()>& stepDone) {
    const int n = int(items.size());
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Batches are cut from items of similar length and keep their members in every epoch; only the
    // order of the batches is shuffled. Equal lengths stay in order of time.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return items[a].item->reviews.size() < items[b].item->reviews.size();
    });
    const int batch = std::max(1, options.batchSize);
    std::vector<std::pair<int, int>> ranges;
    for (int from = 0; from < n; from += batch) {
        ranges.emplace_back(from, std::min(n, from + batch));
    }
    std::mt19937_64 random(seed);
    // The reference counts its steps with a whole division: one batch more than n / batch fill.
    const long iterations = static_cast<long>(n / batch + 1) * options.epochs;
    // With 1024 items in batches of 512 this counts 3 steps an epoch though 2 are run. The step
    // number t therefore stays below steps when the rate is computed, and the divisor in the
    // annealing stays above zero.
    const auto steps = static_cast<double>(iterations);

    Weights w = start;
    Weights m{};
    Weights v{};
    long t = 0;
    double rate = options.learningRate;
    // Until an epoch has been measured the best weights are the start, which is also the answer
    // when there are no epochs.
    Run best{w, INFINITY};
    for (int epoch = 0; epoch < options.epochs; ++epoch) {
        std::shuffle(ranges.begin(), ranges.end(), random);
        for (const auto& [from, to] : ranges) {
            if (cancel && cancel->load()) {
                best.cancelled = true;
                return best;
            }
            // Cosine annealing, one step per batch (the first at the full rate).
            if (t > 0) {
                // The quotients multiply up to learningRate * (1 + cos(pi * t / steps)) / 2, so
                // halfway through the rate is half the first one.
                rate = (1.0 + std::cos(M_PI * double(t) / steps)) /
                       (1.0 + std::cos(M_PI * double(t - 1) / steps)) * rate;
            }
            Weights g{};
            batchLoss(w, items, from, to, order, &g);
            // Each batch carries the share of the pull that matches its share of the items, so one
            // epoch applies it once in full.
            penalty(w, start, options.gamma * double(to - from) / double(n), &g);
            ++t;
            // The averages m and v start at zero and are too small at first; these divisors
            // correct that. At t = 1, m is 0.1 * g and c1 is 0.1, so the corrected value is g
            // itself and the first step is about rate in size.
            const double c1 = 1.0 - std::pow(0.9, double(t));
            const double c2 = 1.0 - std::pow(0.999, double(t));
            for (int i = 0; i < WeightCount; ++i) {
                // One gradient that is not finite would stay in the running averages for good, so
                // it counts as zero.
                const double gi = std::isfinite(g[i]) ? g[i] : 0.0;
                m[i] = 0.9 * m[i] + 0.1 * gi;
                v[i] = 0.999 * v[i] + 0.001 * gi * gi;
                w[i] -= rate * (m[i] / c1) / (std::sqrt(v[i] / c2) + 1e-8);
            }
            // Done after each step, since the next batch divides by weights such as w[11] and
            // w[20], which must not reach zero.
            clampWeights(w);
            if (stepDone) {
                stepDone();
            }
        }
        // The epoch is judged on all items with its final weights, not on the batch losses, which
        // belong to weights still moving. The best epoch is returned, not the last.
        const double loss =
            (totalLoss(w, cards) + penalty(w, start, options.gamma, nullptr)) / double(n);
        if (loss < best.loss) {
            best = {w, loss};
        }
    }
    return best;
}

} // namespace

// The gradient is added to what is already there, unscaled.
double itemLossGradient(const Weights& weights, const TrainingItem& item, Weights& gradient) {
    return itemLoss(StepConstants(weights), item, 1.0, gradient);
}

TrainingResult train(const std::vector<TrainingItem>& given, const TrainingOptions& options,
                     const std::atomic<bool>* cancel,
                     const std::function<void(TrainingProgress)>& progress) {
    TrainingResult result;
    auto prepared = prepareItems(given);
    result.items = int(prepared.training.size());
    // With too few items the result goes back without fitted weights, only the item count set.
    if (prepared.training.size() < 8) {
        return result;
    }
    double recalled = 0;
    for (const auto& item : prepared.training) {
        recalled += item.recalled();
    }
    const auto initial =
        fitInitialStability(prepared.initial, recalled / double(prepared.training.size()));
    if (!initial) {
        return result;
    }
    Weights start = defaultWeights();
    std::copy(initial->stability.begin(), initial->stability.end(), start.begin());
    result.weights = start;
    result.outcome = TrainingResult::Outcome::InitialOnly;
    // If each item has just one long-term review, nothing shows how a memory changes from review
    // to review, so the other weights keep their defaults.
    if (prepared.training.size() == prepared.initial.size() || prepared.training.size() < 64) {
        return result;
    }

    std::vector<Weighted> items;
    items.reserve(prepared.training.size());
    for (std::size_t i = 0; i < prepared.training.size(); ++i) {
        const auto& item = prepared.training[i];
        // Histories over the limit are left out, but the recency weight still comes from the
        // position among all training items.
        if (int(item.reviews.size()) <= options.longestHistory) {
            items.push_back({&item, recencyWeight(i, prepared.training.size())});
        }
    }
    if (items.empty()) {
        return result;
    }
    const int batch = std::max(1, options.batchSize);
    const int orders = std::max(1, options.orders);
    // The division rounds up, giving the number of batches really run: 1000 items in batches of
    // 512 over 5 epochs make 10 steps per order.
    const int perOrder = (int(items.size()) + batch - 1) / batch * options.epochs;
    const auto cards = byCard(items);
    // The orders run side by side, one thread each up to the cores there are.
    std::mutex reporting;
    TrainingProgress state{0, perOrder * orders};
    const auto stepDone = [&] {
        // Progress is reported from whichever thread finished a batch. The lock keeps the count
        // right and the calls one at a time, so a slow callback holds up the other orders.
        const std::lock_guard lock(reporting);
        ++state.done;
        if (progress) {
            progress(state);
        }
    };
    std::vector<Run> runs(orders);
    std::atomic<int> next{0};
    const auto work = [&] {
        // The atomic counter gives each order to one thread, and each thread writes only its own
        // place in runs, so no lock is needed. The seed depends on k alone, so the result does not
        // depend on the number of threads.
        for (int k = next++; k < orders; k = next++) {
            runs[k] = runOrder(items, cards, start, options, options.seed + std::uint64_t(k),
                               cancel, stepDone);
        }
    };
    // hardware_concurrency may return 0 when the number is unknown; the clamp then leaves one
    // thread.
    const int threads =
        std::clamp(int(std::thread::hardware_concurrency()), 1, std::min(orders, 8));
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
        helpers.emplace_back(work);
    }
    // The calling thread works too, so it blocks until the orders are done and one helper fewer is
    // started.
    work();
    for (auto& h : helpers) {
        h.join();
    }

    const Run* chosen = nullptr;
    for (const auto& run : runs) {
        // One cancelled order voids the whole training, even if others had finished.
        if (run.cancelled) {
            result.outcome = TrainingResult::Outcome::Cancelled;
            result.weights = defaultWeights();
            return result;
        }
        // Several orders: the one whose weights fit the items best (the first of equals).
        if (!chosen || run.loss < chosen->loss) {
            chosen = &run;
        }
    }

    Weights w = chosen->weights;
    // Training moves the first four weights independently, so a lower rating may have ended above
    // a higher one; they are ordered and filled once more.
    std::map<int, double> firsts;
    for (int k = 1; k <= 4; ++k) {
        firsts[k] = w[k - 1];
    }
    const auto filled = orderAndFill(firsts, initial->counts);
    // No test for null is needed: the first fit succeeded, so counts names at least one rating and
    // firsts holds all four.
    std::copy(filled->begin(), filled->end(), w.begin());
    for (const double x : w) {
        if (!std::isfinite(x)) {
            // The outcome is still InitialOnly here, which matches the fitted start being
            // returned.
            result.weights = start;
            return result;
        }
    }
    result.weights = w;
    result.outcome = TrainingResult::Outcome::Trained;
    return result;
}

} // namespace kovima::fsrs
