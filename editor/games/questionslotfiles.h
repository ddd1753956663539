#pragma once
#include "games/questionslot.h"

#include <QList>
#include <QString>
#include <functional>

// The 50 question slotList of games 2 to 4.
using QuestionSlotList = QList<QuestionSlot>;
constexpr int QuestionSlotCount = 50;

// "Text0000" for slot 1 ... "Text0049" for slot 50 (and "Ans..." alike).
QString SlotTextFileName(int slot);
QString SlotAnsFileName(int slot);
// "0001.mp3" for slot 1 ... "0050.mp3" for slot 50.
QString SlotRecordingName(int slot, const QString& extension);

// Writes all 50 slotList into folder, empty ones too: the Text files, and the Ans files when withAns.
// Stops at the first failed write and gives its reason.
bool WriteQuestionSlots(const QuestionSlotList& slotList, const QString& folder, bool withAns,
                        QString* reason);
// Reads the slotList from folder; a missing file leaves its value empty, a file that cannot be read
// fails with its reason and leaves slotList untouched.
bool ReadQuestionSlots(QuestionSlotList* slotList, const QString& folder, bool withAns, QString* reason);

// Why the slotList may not be exported.
enum class SlotCheck
{
    Fit,
    HalfFilled, // the slot number says which
    NothingFilled,
};
// The export rules of games 2 and 3 (withAns) and 4: the first slot that is half filled or has a
// recording without content, else whether anything is filled. hasRecording tells whether slot n
// (1 to 50) has its MP3.
SlotCheck CheckQuestionSlots(const QuestionSlotList& slotList, bool withAns,
                             const std::function<bool(int)>& hasRecording, int* failedSlot);
