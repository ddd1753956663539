/*
 * Stores the question slots as numbered text files in a folder and reads them back. Both
 * directions build their paths from the same name functions, so a change to a name affects writing
 * and reading together. Folder and file name are simply joined, so the folder must end in a
 * separator.
 */
#include "document/questionslotfiles.h"

#include "core/textfile.h"

#include <QFileInfo>

namespace {

QString FourDigits(int number)
{
    // Pads to at least four digits with zeros: 7 becomes "0007".
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

const QString Utf8 = QStringLiteral("UTF-8");

} // namespace

QString SlotTextFileName(int slot)
{
    // Text and Ans files count from 0 but recordings from 1, so slot 1 owns "Text0000" and
    // "0001.mp3".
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

QString RecordingName(int slot)
{
    return SlotRecordingName(slot, QStringLiteral("mp3"));
}

Result WriteQuestionSlots(const QuestionSlotList& slotList, const QString& folder, bool withAns)
{
    for (int n = 1; n <= QuestionSlotCount; ++n) {
        // A list shorter than 50 is filled up with empty slots; entries beyond 50 are not written.
        const QuestionSlot slot = n <= slotList.size() ? slotList.at(n - 1) : QuestionSlot();
        QString error;
        // A failure returns at once, and the files written before it stay in the folder.
        if (!WriteTextFile(slot.Text, folder + SlotTextFileName(n), QStringLiteral("W"), Utf8, error)) {
            return Result::failure(folder + SlotTextFileName(n) + QStringLiteral("：") + error);
        }
        if (withAns &&
            !WriteTextFile(slot.Ans, folder + SlotAnsFileName(n), QStringLiteral("W"), Utf8, error)) {
            return Result::failure(folder + SlotAnsFileName(n) + QStringLiteral("：") + error);
        }
    }
    return Result::success();
}

Result ReadQuestionSlots(QuestionSlotList* slotList, const QString& folder, bool withAns)
{
    // Filled apart from the caller's list, which is replaced after the last slot has been read; an
    // error midway therefore changes nothing there.
    QuestionSlotList read(QuestionSlotCount);
    for (int n = 1; n <= QuestionSlotCount; ++n) {
        QuestionSlot& slot = read[n - 1];
        QStringList files{SlotTextFileName(n)};
        if (withAns)
            files << SlotAnsFileName(n);
        for (const QString& name : files) {
            const QString path = folder + name;
            // A missing file leaves the value empty; anything else in its place (a folder) is damage.
            if (!QFileInfo::exists(path))
                continue;
            QString text;
            QString error;
            if (!ReadTextFile(text, path, Utf8, error)) {
                // The reason starts with the full path, since up to 100 files are read here.
                return Result::failure(path + QStringLiteral("：") + error);
            }
            (name.startsWith(QLatin1String("Text")) ? slot.Text : slot.Ans) = text;
        }
    }
    *slotList = read;
    return Result::success();
}

