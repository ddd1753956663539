#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// An item in the review boxes: box 0 comes back the same day, boxes 1, 2 and 3 after 1, 3 and 7 days.
struct ReviewCard
{
    int box = 0;
    QDate due;
};

// The card after the item was answered on a day: a miss puts it in box 0, due that day; a right answer
// when due moves it one box on, and out of the boxes after box 3; a right answer before it is due, or of
// an item not in the boxes, changes nothing.
std::optional<ReviewCard> NextReview(const std::optional<ReviewCard>& card, bool right, const QDate& day);

// The questions of a practice round: the due items first (in their order), then new entries of the
// installed list drawn at random (pick(n) gives 0..n-1) whose text is not among them, count in all.
// Entries are "prompt|text"; a due item is its text, matched to its installed entry when there is one.
QStringList PracticeEntries(const QStringList& dueItems, const QStringList& installed, int count,
                            const std::function<int(int)>& pick);
