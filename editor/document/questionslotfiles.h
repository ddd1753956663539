#pragma once
#include "core/result.h"
#include "document/questionslot.h"

#include <QList>
#include <QString>

// The 50 question slots of games 2 to 4.
using QuestionSlotList = QList<QuestionSlot>;
constexpr int QuestionSlotCount = 50;

// "Text0000" for slot 1 ... "Text0049" for slot 50 (and "Ans..." alike).
QString SlotTextFileName(int slot);
QString SlotAnsFileName(int slot);
// A slot's recording: "0001.mp3" for slot 1 ... "0050.mp3" for slot 50 (".wav" while it is recorded).
QString SlotRecordingName(int slot, const QString& extension);
// The MP3 a slot keeps and the export copies: SlotRecordingName(slot, "mp3").
QString RecordingName(int slot);

// Writes all 50 slots into folder, empty ones too: the Text files, and the Ans files when withAns.
// Stops at the first failed write and gives its reason.
Result WriteQuestionSlots(const QuestionSlotList& slotList, const QString& folder, bool withAns);
// Reads the slots from folder; a missing file leaves its value empty, a file that cannot be read
// fails with its reason and leaves slotList untouched.
Result ReadQuestionSlots(QuestionSlotList* slotList, const QString& folder, bool withAns);
