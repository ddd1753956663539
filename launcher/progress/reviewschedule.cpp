/*
 * Decides when a missed item is asked again and puts together the questions of a practice round,
 * without touching the file or the clock: cards, day and random choice come from the caller.
 */
#include "progress/reviewschedule.h"

#include <QHash>
#include <QSet>

#include <array>

namespace {
// Days until an item of box 1, 2, 3 comes back.
constexpr std::array<int, 4> BoxDays = {0, 1, 3, 7};

// The text of an installed entry "prompt|text".
QString EntryText(const QString& entry)
{
    return entry.section(QLatin1Char('|'), 1);
}
} // namespace

std::optional<ReviewCard> NextReview(const std::optional<ReviewCard>& card, bool right, const QDate& day)
{
    // A miss starts over from any box, even for an item that had no card.
    if (!right)
        return ReviewCard{0, day};
    if (!card || card->due > day)
        return card;
    const int box = card->box + 1;
    // Box 3 is the last, so a right answer there gives box 4 and the card ends.
    if (box >= int(BoxDays.size()))
        return std::nullopt;
    return ReviewCard{box, day.addDays(BoxDays[size_t(box)])};
}

QStringList PracticeEntries(const QStringList& dueItems, const QStringList& installed, int count,
                            const std::function<int(int)>& pick)
{
    QHash<QString, QString> byText;
    for (const QString& entry : installed)
        byText.insert(EntryText(entry), entry);
    QStringList chosen;
    QSet<QString> taken;
    for (const QString& item : dueItems) {
        if (chosen.size() >= count)
            break;
        if (taken.contains(item))
            continue;
        taken.insert(item);
        // An item no longer installed is still asked, without its prompt.
        chosen.append(byText.value(item, QLatin1Char('|') + item));
    }
    QStringList fresh;
    for (const QString& entry : installed)
        if (!taken.contains(EntryText(entry)))
            fresh.append(entry);
    // takeAt removes the drawn entry, so it cannot come twice. With too few entries the list stays
    // shorter than count.
    while (chosen.size() < count && !fresh.isEmpty())
        chosen.append(fresh.takeAt(pick(int(fresh.size()))));
    return chosen;
}
