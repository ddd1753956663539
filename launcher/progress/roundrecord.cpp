/*
 * Turns the JSON result of a game into a RoundRecord and finds in its answers the keys that were
 * typed wrong. Result names serve both the JSON and the database, through the same table.
 */
#include "progress/roundrecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

namespace {
// The order must be that of AnswerResult, whose values are used as indexes.
constexpr std::array<const char16_t*, 5> ResultNames = {u"right", u"corrected", u"wrong", u"missed",
                                                        u"skipped"};
}

QString AnswerResultName(AnswerResult result)
{
    return QString::fromUtf16(ResultNames[static_cast<size_t>(result)]);
}

AnswerResult AnswerResultFromName(const QString& name)
{
    for (size_t i = 0; i < ResultNames.size(); ++i)
        if (name == QString::fromUtf16(ResultNames[i]))
            return static_cast<AnswerResult>(i);
    // An unknown name counts as skipped, so it is neither a miss nor a right answer in the review.
    return AnswerResult::Skipped;
}

bool ParseRoundReport(const QString& json, RoundRecord& round, QString& reason)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        reason = QStringLiteral("the game's result is not a JSON object");
        return false;
    }
    const QJsonObject o = doc.object();
    RoundRecord r;
    // A missing or non-numeric game gives 0 and is refused below.
    r.game = o.value(u"game").toInt();
    if (r.game < 1 || r.game > 5) {
        reason = QStringLiteral("the game's result names no game 1 to 5");
        return false;
    }
    r.finished = o.value(u"finished").toBool(true);
    r.right = o.value(u"right").toInt();
    r.wrong = o.value(u"wrong").toInt();
    r.missed = o.value(u"missed").toInt();
    r.accuracy = o.value(u"accuracy").toDouble();
    r.speed = o.value(u"speed").toDouble();
    // Negative times become 0.
    r.timeMs = qMax<qint64>(0, qRound64(o.value(u"timeMs").toDouble()));
    const QJsonArray items = o.value(u"items").toArray();
    for (const QJsonValue& v : items) {
        const QJsonObject item = v.toObject();
        AnswerRecord a;
        a.asked = item.value(u"asked").toString();
        a.expected = item.value(u"answer").toString();
        a.typed = item.value(u"typed").toString();
        for (const QJsonValue& t : item.value(u"tries").toArray())
            a.tries.append(t.toString());
        a.result = AnswerResultFromName(item.value(u"result").toString());
        a.timeMs = qMax<qint64>(0, qRound64(item.value(u"ms").toDouble()));
        r.answers.append(a);
    }
    // Without a count of its own, the report has as many questions as answers.
    r.questions = o.value(u"questions").toInt(int(r.answers.size()));
    // Assigned only now, so a refused report leaves the caller's round unchanged.
    round = r;
    return true;
}

// Compares each try with the accepted code that shares the longest beginning with it, and names
// the key that was expected there. With "abc|abd" expected and "abx" tried, both share 2 letters,
// the first one stays, and the key is "c".
QStringList MistypedKeys(const AnswerRecord& answer)
{
    QStringList keys;
    const QStringList accepted = answer.expected.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString& tried : answer.tries) {
        QString best;
        // Starts below 0 so that a code sharing no letter can still be chosen; it stays -1 only
        // when no code is accepted.
        qsizetype bestShared = -1;
        for (const QString& a : accepted) {
            qsizetype shared = 0;
            while (shared < a.size() && shared < tried.size() &&
                   a.at(shared).toLower() == tried.at(shared).toLower())
                ++shared;
            if (shared > bestShared) {
                bestShared = shared;
                best = a;
            }
        }
        // A try that only ran short or long of a right code names no key typed wrong.
        if (bestShared >= 0 && bestShared < best.size() && bestShared < tried.size())
            keys.append(best.at(bestShared).toLower());
    }
    return keys;
}

QString SpeedUnit(int game)
{
    // Keys a minute for games 1 to 3, characters a minute for the others.
    return game <= 3 ? QStringLiteral("鍵/分") : QStringLiteral("字/分");
}
