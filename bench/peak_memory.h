#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace bench {

// The peak resident memory (VmHWM) of this process, in MB; -1 when unknown.
inline double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

} // namespace bench

#include <cstdio>

namespace bench {

// One row of the summary table for a peak in MB against a budget in MB (the
// ratio is the share of the budget; limit 0: a figure without a target).
inline void reportPeak(const char *what, double peakMb, const char *anchorName, double anchorMb,
                       double budgetMb)
{
    const double ratio = budgetMb > 0 ? peakMb / budgetMb : peakMb / anchorMb;
    std::printf("  %-46s %9.1f MB   %-40s %9.1f MB\n", what, peakMb, anchorName, anchorMb);
    std::printf("TARGET\t%s\t%.1f\t%s\t%.1f\t%.3f\t%.2f\tMB\n", what, peakMb, anchorName,
                budgetMb > 0 ? budgetMb : anchorMb, ratio, budgetMb > 0 ? 1.0 : 0.0);
    std::fflush(stdout);
}

} // namespace bench
