#pragma once
#include "document/gamedocument.h"
#include "document/questionslot.h"

#include <QList>
#include <QString>
#include <optional>

// The content rules that an export must pass, per game, on the game's document. Each check returns
// the message the teacher sees, or an empty text when the content may be exported. The export
// command runs Check, which picks the game's rules.
namespace ExportRules {

inline const QString NothingSet = QStringLiteral("注意：您未有設定任何題目，未能匯出遊戲。");
inline const QString PassageEmpty = QStringLiteral("請設定題目內容。");
inline const QString HalfWidthFound = QStringLiteral("注意：只接受輸入全形字符。");
inline const QString NoBackground = QStringLiteral("請設定背景圖片。");
inline const QString NoQuestionTime = QStringLiteral("注意：無法取得每題作答時限資料，未能匯出遊戲。");

// "請設定題目 " n " 的內容。" for the slot numbered n (from 1).
QString SlotMessage(int slot);

// Game 1: at least one part picture selected.
QString CheckParts(const QList<bool>& partSelected);

// Games 2 to 4, questionSlots in order, stopping at the first that fails. Games 2 and 3: a slot fails with a
// text but no codes, codes but no text, or neither but a recording in gameFolder; game 4: no text but
// a recording. Then at least one slot must be filled.
// failedSlot, when given, receives the slot (from 1) whose rule failed, or 0.
QString CheckSlots(int game, const QList<QuestionSlot>& questionSlots, const QString& gameFolder,
                   int* failedSlot = nullptr);

// Game 5, in this order: a passage is stored, the text box holds full-width characters only, and the
// preview movie answered exactly "true" for the background's "Bg._visible".
QString CheckPassage(const QString& passage, const QString& textBoxText, const QString& bgVisible);

// A rule the content breaks: the message the teacher sees and the page of the window that shows what
// it concerns (0 when it concerns the content as a whole).
struct Failure
{
    QString message;
    int page = 0;
    // Why the question named in the message fails, shown beneath it; empty for the content as a whole.
    QString reason;
};

// The rules of the document's game, in their order (game 1: CheckParts; games 2 to 4: CheckSlots;
// game 5: CheckPassage on the passage and the preview's answer kept in the document). None when the
// content may be exported.
std::optional<Failure> Check(const GameDocument& document);

// A "QuestionTime" value as a number: spaces, tabs and line feeds ignored, the longest leading decimal
// number taken (sign, digits, fraction), rounded half to even; 0 when there is none or it does not
// fit 16 bits.
int QuestionTimeFromText(const QString& value);

// The time limit of games 1 to 4 from the "QuestionTime" key of the section "GameN" of dataIniPath;
// 0 when it cannot be had (game 5 has none).
int GetQuestionTime(int game, const QString& dataIniPath);

} // namespace ExportRules
