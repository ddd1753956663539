/*
 * Exports rounds as two CSV files, one with a row per round and one with a row per answer. Each
 * table is built completely in memory and then saved under a name that carries the day. The header
 * line and the list of fields below it must keep the same column order. Text from the records goes
 * through Field, while numbers and fixed words are joined as they are. If the second file fails,
 * the first one stays written.
 */
#include "progress/progresscsv.h"

#include <QDir>
#include <QSaveFile>

namespace {
// Tells a spreadsheet that the bytes are UTF-8, so it does not read the Chinese text in a local
// code page.
const QByteArray Bom("\xEF\xBB\xBF");

// A field as a spreadsheet reads it back: quoted when it holds a comma, quote or line break. Text that
// a spreadsheet would take for a formula gets a leading apostrophe, so a name cannot run as one.
QString Field(const QString& text, bool isText = true)
{
    // The apostrophe is added before the quoting, so it ends up inside the quotes: =A,"B" becomes
    // "'=A,""B""".
    QString t = text;
    if (isText && !t.isEmpty() &&
        (t.front() == QLatin1Char('=') || t.front() == QLatin1Char('+') || t.front() == QLatin1Char('-') ||
         t.front() == QLatin1Char('@') || t.front() == QLatin1Char('\t') || t.front() == QLatin1Char('\r')))
        t.prepend(QLatin1Char('\''));
    if (t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\n')) ||
        t.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer pair is added; otherwise the outer pair would
        // be doubled too.
        t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return QLatin1Char('"') + t + QLatin1Char('"');
    }
    return t;
}

QString Number(double value)
{
    // Whole values get no decimal: 95.0 gives "95" and 92.46 gives "92.5". QString::number ignores
    // the locale, so a decimal comma cannot split the column.
    return QString::number(value, 'f', value == qRound64(value) ? 0 : 1);
}

QString Seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 1);
}

QString When(const RoundRecord& r)
{
    return r.playedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Voice(const QString& voice)
{
    if (voice == QLatin1String("CANT"))
        return QStringLiteral("粵語");
    if (voice == QLatin1String("MAND"))
        return QStringLiteral("普通話");
    // Any other voice code leaves the cell blank.
    return QString();
}

QString ResultText(AnswerResult result)
{
    switch (result) {
    case AnswerResult::Right:
        return QStringLiteral("對");
    case AnswerResult::Corrected:
        return QStringLiteral("改正後對");
    case AnswerResult::Wrong:
        return QStringLiteral("錯");
    case AnswerResult::Missed:
        return QStringLiteral("逾時");
    // Skipped shares the text after the switch, which also covers a value outside the enumerators.
    case AnswerResult::Skipped:
        break;
    }
    return QStringLiteral("未作答");
}

QByteArray Lines(const QStringList& lines)
{
    return Bom + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

Result Write(const QString& path, const QByteArray& bytes)
{
    // QSaveFile replaces the target only at commit. A failed open or a short write ends the chain
    // before that, so an existing file keeps its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Result::failure(
            QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return Result::success();
}
} // namespace

QByteArray RoundsCsv(const QList<RoundRecord>& rounds)
{
    QStringList lines{QStringLiteral(
        "學習者,日期時間,遊戲,語音,完成,題數,答對,答錯次數,逾時,準確率(%),速度,速度單位,用時(秒)")};
    for (const RoundRecord& r : rounds) {
        lines.append(QStringList{Field(r.learner), When(r), QString::number(r.game), Voice(r.voice),
                                 r.finished ? QStringLiteral("是") : QStringLiteral("否（中途離開）"),
                                 QString::number(r.questions), QString::number(r.right),
                                 QString::number(r.wrong), QString::number(r.missed), Number(r.accuracy),
                                 Number(r.speed), SpeedUnit(r.game), Seconds(r.timeMs)}
                         .join(QLatin1Char(',')));
    }
    return Lines(lines);
}

QByteArray AnswersCsv(const QList<RoundRecord>& rounds)
{
    QStringList lines{QStringLiteral("學習者,日期時間,遊戲,題號,題目,答案,作答,打錯過,結果,用時(秒)")};
    for (const RoundRecord& r : rounds) {
        // Question numbers start at 1, and a round without answers adds no row.
        for (int i = 0; i < r.answers.size(); ++i) {
            const AnswerRecord& a = r.answers.at(i);
            lines.append(QStringList{Field(r.learner), When(r), QString::number(r.game),
                                     QString::number(i + 1), Field(a.asked), Field(a.expected),
                                     Field(a.typed), Field(a.tries.join(QLatin1Char(' '))),
                                     ResultText(a.result), Seconds(a.timeMs)}
                             .join(QLatin1Char(',')));
        }
    }
    return Lines(lines);
}

// Only the day is in the name, so a second export on the same day replaces the first.
QString RoundsCsvName(const QDate& day)
{
    return QStringLiteral("打字成績_%1.csv").arg(day.toString(QStringLiteral("yyyyMMdd")));
}

QString AnswersCsvName(const QDate& day)
{
    return QStringLiteral("打字成績_題目_%1.csv").arg(day.toString(QStringLiteral("yyyyMMdd")));
}

Result WriteProgressCsv(const QList<RoundRecord>& rounds, const QString& folder, const QDate& day)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return Result::failure(
            QStringLiteral("Cannot make the folder %1.").arg(QDir::toNativeSeparators(folder)));
    const QString base = QDir(folder).absolutePath() + QLatin1Char('/');
    if (Result r = Write(base + RoundsCsvName(day), RoundsCsv(rounds)); !r)
        return r;
    return Write(base + AnswersCsvName(day), AnswersCsv(rounds));
}
