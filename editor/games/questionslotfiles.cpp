/*
 * Stores question slots as numbered UTF-8 text files in a folder, reads them back and checks
 * whether they may be exported. Writing and reading build their file names with the same
 * functions, so they agree on the numbering. The names are appended directly to folder, which
 * therefore has to end in a slash.
 */
#include "games/questionslotfiles.h"

#include "core/modfso.h"
#include "core/textfile.h"

namespace {

QString FourDigits(int number)
{
    // Pads with zeros on the left: 7 becomes "0007".
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

const QString Utf8 = QStringLiteral("UTF-8");

} // namespace

QString SlotTextFileName(int slot)
{
    // Text and Ans files count from 0 but recordings from 1: slot 14 has "Text0013" and
    // "0014.mp3".
    return QStringLiteral("Text") + FourDigits(slot - 1);
}

QString SlotAnsFileName(int slot)
{
    return QStringLiteral("Ans") + FourDigits(slot - 1);
}

QString SlotRecordingName(int slot, const QString& extension)
{
    return FourDigits(slot) + QLatin1Char('.') + extension;
}

bool WriteQuestionSlots(const QuestionSlotList& slotList, const QString& folder, bool withAns,
                        QString* reason)
{
    for (int n = 1; n <= QuestionSlotCount; ++n) {
        // A list shorter than 50 is filled up with empty slots: with 12 entries, slots 13 to 50
        // are written empty. Entries after the 50th are ignored.
        const QuestionSlot slot = n <= slotList.size() ? slotList.at(n - 1) : QuestionSlot();
        QString error;
        if (!WriteTextFile(slot.Text, folder + SlotTextFileName(n), QStringLiteral("W"), Utf8, error)) {
            *reason = folder + SlotTextFileName(n) + QStringLiteral(": ") + error;
            // Files written before the failure stay in the folder.
            return false;
        }
        if (withAns &&
            !WriteTextFile(slot.Ans, folder + SlotAnsFileName(n), QStringLiteral("W"), Utf8, error)) {
            *reason = folder + SlotAnsFileName(n) + QStringLiteral(": ") + error;
            return false;
        }
    }
    return true;
}

bool ReadQuestionSlots(QuestionSlotList* slotList, const QString& folder, bool withAns, QString* reason)
{
    // Filled on the side and handed over only after the last file, so a failure halfway cannot
    // leave the caller a mixed list.
    QuestionSlotList read(QuestionSlotCount);
    for (int n = 1; n <= QuestionSlotCount; ++n) {
        QuestionSlot& slot = read[n - 1];
        QStringList files{SlotTextFileName(n)};
        if (withAns)
            files << SlotAnsFileName(n);
        for (const QString& name : files) {
            const QString path = folder + name;
            if (!FileExists_FSO(path))
                continue;
            QString text;
            QString error;
            if (!ReadTextFile(text, path, Utf8, error)) {
                *reason = path + QStringLiteral(": ") + error;
                return false;
            }
            (name.startsWith(QLatin1String("Text")) ? slot.Text : slot.Ans) = text;
        }
    }
    *slotList = read;
    return true;
}

SlotCheck CheckQuestionSlots(const QuestionSlotList& slotList, bool withAns,
                             const std::function<bool(int)>& hasRecording, int* failedSlot)
{
    bool anyFilled = false;
    for (int n = 1; n <= slotList.size(); ++n) {
        const QuestionSlot& slot = slotList.at(n - 1);
        const bool hasText = !slot.Text.isEmpty();
        const bool hasAns = withAns && !slot.Ans.isEmpty();
        bool fails = false;
        // With answers, text and answer must both be there or both be missing: "A" without an
        // answer fails, and so does an empty slot with a recording. Without answers only a
        // recording that has no text fails. hasRecording is asked only about slots without text.
        if (withAns)
            fails = hasText != hasAns || (!hasText && !hasAns && hasRecording(n));
        else
            fails = !hasText && hasRecording(n);
        if (fails) {
            *failedSlot = n;
            return SlotCheck::HalfFilled;
        }
        anyFilled = anyFilled || hasText || hasAns;
    }
    return anyFilled ? SlotCheck::Fit : SlotCheck::NothingFilled;
}
