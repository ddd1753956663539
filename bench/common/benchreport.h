#pragma once
// What every benchmark prints beside its figures: the machine's load while it ran, and one line that
// bench/run-all.sh gathers into its table.
#include <QFile>
#include <QString>
#include <cstdio>

// The load averages of the last 1, 5 and 15 minutes, as the kernel gives them.
inline QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> fields = file.readLine().split(' ');
    return fields.size() >= 3 ? QString::fromLatin1(fields[0] + ' ' + fields[1] + ' ' + fields[2])
                              : QStringLiteral("?");
}

// "RESULT|job|ours|anchor|ratio|target|met|load": ratio at most target is met.
inline bool ReportResult(const char* job, const QString& ours, const QString& anchor, double ratio,
                         double target)
{
    const bool met = ratio <= target;
    // A "|" inside a field would split it in the table.
    const auto field = [](QString text) { return text.replace(QLatin1Char('|'), QLatin1Char('/')); };
    std::printf("load average %s, ratio %.3f\n", qPrintable(LoadAverage()), ratio);
    std::printf("RESULT|%s|%s|%s|%.3f|%.2f|%s|%s\n", qPrintable(field(QString::fromUtf8(job))),
                qPrintable(field(ours)), qPrintable(field(anchor)), ratio, target, met ? "yes" : "no",
                qPrintable(LoadAverage()));
    std::fflush(stdout);
    return met;
}
