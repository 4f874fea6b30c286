// What every benchmark shares: an operation and its anchor timed alternately
// in one loop, so that drift of a busy machine falls on both alike, and one
// line per target that scripts/run-bench gathers into its table.
#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// One timed step: prepare and finish run untimed around run (finish typically
// undoes what run did, so the next round starts from the same state).
struct Step {
    std::function<void()> run;
    std::function<void()> prepare = [] {};
    std::function<void()> finish = [] {};
};

struct Paired {
    double opMs = 0;     // median of the operation's rounds
    double anchorMs = 0; // median of the anchor's rounds
    double ratio = 0;    // median of the rounds' own ratios (operation / anchor)
};

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double timeMs(const Step &step)
{
    step.prepare();
    QElapsedTimer timer;
    timer.start();
    step.run();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    step.finish();
    return ms;
}

// Rounds of op and anchor, one after the other, the order swapped every round;
// the first warmUp rounds only warm caches and the heap.
inline Paired interleave(const Step &op, const Step &anchor, int rounds = 21, int warmUp = 2)
{
    std::vector<double> ops, anchors, ratios;
    for (int i = 0; i < warmUp + rounds; ++i) {
        double a = 0, o = 0;
        if (i % 2) {
            a = timeMs(anchor);
            o = timeMs(op);
        } else {
            o = timeMs(op);
            a = timeMs(anchor);
        }
        if (i < warmUp)
            continue;
        ops.push_back(o);
        anchors.push_back(a);
        ratios.push_back(a > 0 ? o / a : 0);
    }
    return {median(ops), median(anchors), median(ratios)};
}

// One row of the summary table; limit 0 means a figure without a target.
// Tab-separated: TARGET, what, its median, the anchor, its median, ratio, limit.
inline void reportTarget(const char *what, const char *anchorName, const Paired &p, double limit)
{
    std::printf("  %-46s %9.3f ms   %-40s %9.3f ms   %5.2f x\n", what, p.opMs, anchorName,
                p.anchorMs, p.ratio);
    std::printf("TARGET\t%s\t%.3f\t%s\t%.3f\t%.3f\t%.2f\n", what, p.opMs, anchorName, p.anchorMs,
                p.ratio, limit);
    std::fflush(stdout);
}

// A single figure for the reader, not part of the table.
inline void reportFigure(const char *what, double ms)
{
    std::printf("  %-46s %9.3f ms\n", what, ms);
    std::fflush(stdout);
}

} // namespace bench
