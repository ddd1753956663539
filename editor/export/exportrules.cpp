/*
 * Decides whether a game's content may be exported and how long a question lasts. The Check
 * functions return an empty string for a pass and otherwise the message to show. Check picks the
 * rule that fits the document's type and adds the page and a reason to the message.
 * GetQuestionTime reads its value from an ini file and leaves the number parsing to
 * QuestionTimeFromText, where 0 stands for no usable time.
 */
#include "export/exportrules.h"

#include "core/fullwidth.h"
#include "core/inifile.h"
#include "core/modfso.h"
#include "document/questionslotfiles.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace ExportRules {

QString SlotMessage(int slot)
{
    return QStringLiteral("請設定題目 %1 的內容。").arg(slot);
}

QString CheckParts(const QList<bool>& partSelected)
{
    return partSelected.contains(true) ? QString() : NothingSet;
}

QString CheckSlots(int game, const QList<QuestionSlot>& questionSlots, const QString& gameFolder,
                   int* failedSlot)
{
    // Stays 0 on a pass and also when nothing is set at all, so a caller can tell a bad slot from
    // an empty game.
    if (failedSlot)
        *failedSlot = 0;
    const bool withCodes = game == 2 || game == 3;
    bool anyFilled = false;
    for (qsizetype i = 0; i < questionSlots.size(); ++i) {
        const int slot = int(i) + 1;
        const QuestionSlot& q = questionSlots.at(i);
        const bool hasText = !q.Text.isEmpty();
        const bool hasAns = withCodes && !q.Ans.isEmpty();
        const bool empty = !hasText && !hasAns;
        // A recording without any content fails the slot. The disk is asked about empty slots
        // only.
        bool fails = empty && FileExists_FSO(WithSlash(gameFolder) + RecordingName(slot));
        // In games 2 and 3 text and codes must come together; one without the other fails.
        if (withCodes && hasText != hasAns)
            fails = true;
        if (fails) {
            // Slots are tested in ascending order, so the lowest failing one is reported.
            if (failedSlot)
                *failedSlot = slot;
            return SlotMessage(slot);
        }
        anyFilled = anyFilled || !empty;
    }
    return anyFilled ? QString() : NothingSet;
}

QString CheckPassage(const QString& passage, const QString& textBoxText, const QString& bgVisible)
{
    // The order decides which message appears when several things are wrong.
    if (passage.isEmpty())
        return PassageEmpty;
    if (ContainsHalfWidth(textBoxText))
        return HalfWidthFound;
    if (bgVisible != QLatin1String("true"))
        return NoBackground;
    return QString();
}

std::optional<Failure> Check(const GameDocument& document)
{
    QString message;
    QString reason;
    int page = 0;
    if (const auto* parts = dynamic_cast<const PartsDocument*>(&document)) {
        message = CheckParts(parts->PartSelected);
    } else if (const auto* questions = dynamic_cast<const QuestionDocument*>(&document)) {
        int slot = 0;
        message = CheckSlots(document.Game(), questions->QuestionSlots, document.GameFolder, &slot);
        page = document.PageOfItem(slot);
        if (slot > 0) {
            const QuestionSlot& q = questions->QuestionSlots.at(slot - 1);
            // A slot with text can fail only for lack of codes. The slot number is filled in
            // before the text, so a "%1" typed in a question is not taken for a mark.
            if (!q.Text.isEmpty())
                reason = QStringLiteral("題目 %1「%2」找不到倉頡碼。").arg(slot).arg(q.Text);
            else if (!q.Ans.isEmpty() && document.Game() != 4)
                reason = QStringLiteral("題目 %1 有倉頡碼，但沒有內容。").arg(slot);
            else
                reason = QStringLiteral("題目 %1 有錄音，但沒有內容。").arg(slot);
        }
    } else if (const auto* passage = dynamic_cast<const PassageDocument*>(&document)) {
        message = CheckPassage(passage->Passage, passage->Passage, passage->BgVisible);
    }
    if (message.isEmpty())
        return std::nullopt;
    return Failure{message, page, reason};
}

int QuestionTimeFromText(const QString& value)
{
    QString text = value;
    // Blanks are dropped inside the number too: "1 5" reads as 15.
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\t'));
    text.remove(QLatin1Char('\n'));

    // The longest leading part of the form [sign] digits [. digits].
    qsizetype end = 0;
    if (end < text.size() && (text.at(end) == QLatin1Char('+') || text.at(end) == QLatin1Char('-')))
        ++end;
    const qsizetype digitsStart = end;
    auto isDigit = [&text](qsizetype i) {
        return i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
    };
    while (isDigit(end))
        ++end;
    qsizetype digits = end - digitsStart;
    if (end < text.size() && text.at(end) == QLatin1Char('.')) {
        qsizetype fractionEnd = end + 1;
        while (isDigit(fractionEnd))
            ++fractionEnd;
        // A point counts only with a digit after it: "12." and "12.x" give 12, and ".5" is
        // accepted.
        if (fractionEnd > end + 1) {
            digits += fractionEnd - end - 1;
            end = fractionEnd;
        }
    }
    // Text without a leading number, such as "abc" or a lone sign, gives 0.
    if (digits == 0)
        return 0;

    bool ok = false;
    const double number = text.left(end).toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return 0;
    // Half goes to the even neighbour, whatever rounding mode the process was left in.
    const int savedMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // 2.5 becomes 2 and 3.5 becomes 4; 0.5 becomes 0 and so counts as no time.
    const double rounded = std::nearbyint(number);
    std::fesetround(savedMode);
    // Tested before the conversion to int: "40000" gives 0, while "-5" passes through as -5, which
    // RunExportCommand refuses.
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        return 0;
    return int(rounded);
}

int GetQuestionTime(int game, const QString& dataIniPath)
{
    if (game < 1 || game > 4)
        return 0;
    // Each game has its own section: game 2 reads QuestionTime under "Game2".
    return QuestionTimeFromText(
        ReadIniValue(QStringLiteral("Game%1").arg(game), QStringLiteral("QuestionTime"), dataIniPath));
}

} // namespace ExportRules
