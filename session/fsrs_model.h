// FSRS-6's memory model as the trainer and the evaluation compute it: the state after each
// review of a history, without the schedule's rounding, written once for plain numbers and for
// numbers that carry their derivatives by the 21 weights.
#pragma once

#include "session/review_schedule.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kovima::fsrs {

inline constexpr int WeightCount = 21;
using Weights = std::array<double, WeightCount>;

inline constexpr double MinimumStability = 0.001;
inline constexpr double MaximumStability = 36500.0;
inline constexpr double MaximumInitialStability = 100.0;
inline constexpr double MinimumDifficulty = 1.0;
inline constexpr double MaximumDifficulty = 10.0;

// The range each weight is kept in while training and when read from the settings: outside it
// the model can leave its meaning (a stability that falls after a success, a difficulty beyond
// 1..10).
inline constexpr std::array<std::pair<double, double>, WeightCount> WeightRanges = {{
    {MinimumStability, MaximumInitialStability},
    {MinimumStability, MaximumInitialStability},
    {MinimumStability, MaximumInitialStability},
    {MinimumStability, MaximumInitialStability},
    {MinimumDifficulty, MaximumDifficulty},
    {0.001, 4.0},
    {0.001, 4.0},
    {0.001, 0.75},
    {0.0, 4.5},
    {0.0, 0.8},
    {0.001, 3.5},
    {0.001, 5.0},
    {0.001, 0.25},
    {0.001, 0.9},
    {0.0, 4.0},
    {0.0, 1.0},
    {1.0, 6.0},
    {0.0, 2.0},
    {0.0, 2.0},
    {0.01, 0.8},
    {0.1, 0.8},
}};

inline void clampWeights(Weights& w) {
    for (int i = 0; i < WeightCount; ++i) {
        w[i] = std::clamp(w[i], WeightRanges[i].first, WeightRanges[i].second);
    }
}

inline Weights defaultWeights() {
    return ReviewWeights;
}

// A number with its derivatives by the weights (forward mode): enough for a model of 21 weights
// and histories of a few hundred steps.
struct Dual {
    double v = 0;
    std::array<double, WeightCount> d{};

    Dual() = default;
    Dual(double value) : v(value) {}
    static Dual weight(const Weights& w, int i) {
        Dual x(w[i]);
        x.d[i] = 1.0;
        return x;
    }
};

inline double value(double x) {
    return x;
}
inline double value(const Dual& x) {
    return x.v;
}

// a * x + b * y on the derivative parts.
inline void combine(Dual& out, double a, const Dual& x, double b, const Dual& y) {
    for (int i = 0; i < WeightCount; ++i) {
        out.d[i] = a * x.d[i] + b * y.d[i];
    }
}
inline void scale(Dual& out, double a, const Dual& x) {
    for (int i = 0; i < WeightCount; ++i) {
        out.d[i] = a * x.d[i];
    }
}

inline Dual operator+(const Dual& x, const Dual& y) {
    Dual r(x.v + y.v);
    combine(r, 1.0, x, 1.0, y);
    return r;
}
inline Dual operator-(const Dual& x, const Dual& y) {
    Dual r(x.v - y.v);
    combine(r, 1.0, x, -1.0, y);
    return r;
}
inline Dual operator*(const Dual& x, const Dual& y) {
    Dual r(x.v * y.v);
    combine(r, y.v, x, x.v, y);
    return r;
}
inline Dual operator/(const Dual& x, const Dual& y) {
    Dual r(x.v / y.v);
    combine(r, 1.0 / y.v, x, -x.v / (y.v * y.v), y);
    return r;
}
inline Dual operator+(const Dual& x, double c) {
    Dual r = x;
    r.v += c;
    return r;
}
inline Dual operator+(double c, const Dual& x) {
    return x + c;
}
inline Dual operator-(const Dual& x, double c) {
    return x + (-c);
}
inline Dual operator-(double c, const Dual& x) {
    Dual r(c - x.v);
    scale(r, -1.0, x);
    return r;
}
inline Dual operator*(const Dual& x, double c) {
    Dual r(x.v * c);
    scale(r, c, x);
    return r;
}
inline Dual operator*(double c, const Dual& x) {
    return x * c;
}
inline Dual operator/(const Dual& x, double c) {
    return x * (1.0 / c);
}
inline Dual operator/(double c, const Dual& x) {
    Dual r(c / x.v);
    scale(r, -c / (x.v * x.v), x);
    return r;
}
inline Dual exp(const Dual& x) {
    Dual r(std::exp(x.v));
    scale(r, r.v, x);
    return r;
}
// x^y with x > 0.
inline Dual pow(const Dual& x, const Dual& y) {
    Dual r(std::pow(x.v, y.v));
    combine(r, r.v * y.v / x.v, x, r.v * std::log(x.v), y);
    return r;
}
inline Dual pow(double x, const Dual& y) {
    Dual r(std::pow(x, y.v));
    scale(r, r.v * std::log(x), y);
    return r;
}
inline Dual pow(const Dual& x, double y) {
    Dual r(std::pow(x.v, y));
    scale(r, r.v * y / x.v, x);
    return r;
}
using std::exp;
using std::pow;

// Clamping holds the value and drops the derivative outside the range, as a clamp does.
inline double clampTo(double x, double lo, double hi) {
    return std::clamp(x, lo, hi);
}
inline Dual clampTo(const Dual& x, double lo, double hi) {
    if (x.v < lo) {
        return Dual(lo);
    }
    if (x.v > hi) {
        return Dual(hi);
    }
    return x;
}

// The weights as the model reads them: plain, or each carrying its own derivative.
template <class T> struct ModelWeights {
    std::array<T, WeightCount> w;
    explicit ModelWeights(const Weights& weights) {
        for (int i = 0; i < WeightCount; ++i) {
            if constexpr (std::is_same_v<T, Dual>) {
                w[i] = Dual::weight(weights, i);
            } else {
                w[i] = weights[i];
            }
        }
    }
    const T& operator[](int i) const { return w[i]; }
};

template <class T> struct Memory {
    T stability;
    T difficulty;
};

// The probability of recall `days` after a review that left `stability`; R(S, S) = 0.9.
template <class T> T recallProbability(const ModelWeights<T>& w, double days, const T& stability) {
    const T decay = -1.0 * w[20];
    const T factor = pow(0.9, 1.0 / decay) - 1.0;
    return pow(1.0 + factor * days / stability, decay);
}

template <class T> T initialDifficulty(const ModelWeights<T>& w, int rating) {
    return w[4] - exp(w[5] * double(rating - 1)) + 1.0;
}

template <class T> Memory<T> firstMemory(const ModelWeights<T>& w, int rating) {
    return {clampTo(w[rating - 1], MinimumStability, MaximumStability),
            clampTo(initialDifficulty(w, rating), MinimumDifficulty, MaximumDifficulty)};
}

// The memory after a review `days` (whole days) after the last one.
template <class T>
Memory<T> nextMemory(const ModelWeights<T>& w, const Memory<T>& m, double days, int rating) {
    const T& s = m.stability;
    const T& d = m.difficulty;
    T next;
    if (days == 0) {
        // Reviewed again on the same day: a short-term change, never a gain from Again.
        T change = exp(w[17] * (double(rating - 3) + w[18])) * pow(s, -1.0 * w[19]);
        if (rating >= 2 && value(change) < 1.0) {
            change = T(1.0);
        }
        next = s * change;
    } else {
        const T r = recallProbability(w, days, s);
        if (rating == 1) {
            const T forgotten =
                w[11] * pow(d, -1.0 * w[12]) * (pow(s + 1.0, w[13]) - 1.0) * exp((1.0 - r) * w[14]);
            const T ceiling = s / exp(w[17] * w[18]);
            next = value(ceiling) < value(forgotten) ? ceiling : forgotten;
        } else {
            T growth =
                exp(w[8]) * (11.0 - d) * pow(s, -1.0 * w[9]) * (exp((1.0 - r) * w[10]) - 1.0);
            if (rating == 2) {
                growth = growth * w[15];
            } else if (rating == 4) {
                growth = growth * w[16];
            }
            next = s * (growth + 1.0);
        }
    }
    const T damped = d + (10.0 - d) / 9.0 * (-1.0 * w[6] * double(rating - 3));
    const T reverted = w[7] * initialDifficulty(w, 4) + (1.0 - w[7]) * damped;
    return {clampTo(next, MinimumStability, MaximumStability),
            clampTo(reverted, MinimumDifficulty, MaximumDifficulty)};
}

} // namespace kovima::fsrs
