/*
 * Turns pasted text into question lines, plans which slots those lines go into, and writes a
 * document's questions back out as text. ParseQuestionList yields numbered lines, and
 * PlanQuestionFill sorts them into placed, too long and no room without changing the document.
 * QuestionListText writes rows that ParseQuestionList can take apart again, with the codes in the
 * second field.
 */
#include "document/questionlist.h"

#include <QTextBoundaryFinder>

namespace {

// Input codes as this program writes them: Latin letters separated by commas.
bool LooksLikeCodes(const QString& field)
{
    if (field.isEmpty())
        return false;
    // Spaces pass as well, so "ab, cd" counts as codes, while one digit or Chinese character makes
    // the field a question.
    for (const QChar c : field) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u',' || u == u' '))
            return false;
    }
    return true;
}

} // namespace

int ListCharacterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder starts at 0 and returns -1 past the end, so empty text counts 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QList<QuestionListLine> ParseQuestionList(const QString& list)
{
    QString text = list;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // The pair has to go first; replacing lone "\r" first would turn one "\r\n" into two line ends
    // and shift the line numbers.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QList<QuestionListLine> lines;
    const QStringList rows = text.split(QLatin1Char('\n'));
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList fields = rows.at(i).split(QLatin1Char('\t'));
        QString question = fields.at(0).trimmed();
        if (fields.size() >= 2) {
            const QString second = fields.at(1).trimmed();
            // "12 TAB 你好" gives 你好, whereas "你好 TAB ab,cd" or an empty second field keeps the
            // first field.
            if (!LooksLikeCodes(second) && !second.isEmpty())
                question = second;
        }
        if (question.isEmpty())
            continue;
        // Blank rows still count: questions on rows 1 and 3 get numbers 1 and 3.
        lines << QuestionListLine{i + 1, question};
    }
    return lines;
}

QString QuestionListText(const QuestionDocument& document)
{
    QString list;
    for (const QuestionSlot& slot : document.QuestionSlots) {
        if (slot.Text.trimmed().isEmpty())
            continue;
        list += slot.Text;
        if (document.HasAnswers())
            list += QLatin1Char('\t') + slot.Ans;
        list += QLatin1Char('\n');
    }
    return list;
}

QuestionFillPlan PlanQuestionFill(const QuestionDocument& document, int startSlot,
                                  const QList<QuestionListLine>& lines, int maxCharacters)
{
    QuestionFillPlan plan;
    const int count = int(document.QuestionSlots.size());
    int next = startSlot;
    bool first = true;
    for (const QuestionListLine& line : lines) {
        if (maxCharacters > 0 && ListCharacterCount(line.text) > maxCharacters) {
            plan.tooLong << line;
            continue;
        }
        // The row pasted into takes the first line whatever it held; later lines take empty slots only.
        if (!first) {
            // With slots 3 and 5 filled out of 5, three lines pasted into slot 2 go to 2, 4 and no
            // room. A line that is too long uses up no slot, so the next one may still take
            // startSlot.
            while (next <= count && !document.QuestionSlots.at(next - 1).Text.isEmpty())
                ++next;
        }
        if (next < 1 || next > count) {
            plan.noRoom << line;
            continue;
        }
        plan.placed << QuestionFillPlan::Placed{next, line};
        ++next;
        first = false;
    }
    return plan;
}
