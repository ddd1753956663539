#pragma once
#include "document/gamedocument.h"

#include <QList>
#include <QString>

// Questions as a plain list: one question a line, in UTF-8. Teachers paste such lists into a question
// row, and a window writes its questions out as one, so questions move between projects and into the
// launcher's files.

// One line of a list that gives a question.
struct QuestionListLine
{
    int number = 0; // line number in the list, from 1
    QString text;
};

// The questions of a list. Blank lines are left out. A line "question TAB codes" (a list this program
// wrote) gives the question; a line "id TAB question" (the launcher's files) gives the question.
QList<QuestionListLine> ParseQuestionList(const QString& list);

// The document's questions as a list in slot order, empty slots left out; games 2 and 3 put the codes
// after a TAB. Lines end in "\n".
QString QuestionListText(const QuestionDocument& document);

// Where the lines of a list go when it is pasted into slot startSlot (from 1): the first line into that
// slot, each later one into the next slot after it whose question is empty. A line longer than
// maxCharacters, or one for which no slot is left, is not placed.
struct QuestionFillPlan
{
    struct Placed
    {
        int slot = 0;
        QuestionListLine line;
    };
    QList<Placed> placed;
    QList<QuestionListLine> tooLong;
    QList<QuestionListLine> noRoom;
};
QuestionFillPlan PlanQuestionFill(const QuestionDocument& document, int startSlot,
                                  const QList<QuestionListLine>& lines, int maxCharacters);

// Characters as the reader sees them (one for a character of the supplementary planes).
int ListCharacterCount(const QString& text);
