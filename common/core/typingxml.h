#pragma once
#include "core/inputscheme.h"

#include <QList>
#include <QString>

#include <optional>

// The game data file that every game movie reads. Both programs compose it here, whole, in memory;
// the caller writes the text with WriteTextFile(text, path, "W", "UTF-8", err) in one call.
namespace TypingXml {

// Who writes the file: the editor's export indents with tabs, the launcher with runs of spaces, and
// the two close their question lines differently. Readers accept both forms.
enum class Writer
{
    Editor,
    Launcher
};

// One question line: time, qn, then ans and audio when present, in that order.
struct Question
{
    int time = 0;
    QString qn;
    std::optional<QString> ans;
    std::optional<QString> audio;
};

// True when XML 1.0 can carry every character of text: no control character but tab and line breaks,
// no lone surrogate, no U+FFFE or U+FFFF.
bool XmlCanCarry(const QString& text);
// The text without the characters XML 1.0 cannot carry.
QString WithoutXmlUnfit(const QString& text);

// "&", "<", ">" and the double quote as entities; nothing else changes.
QString Escape(const QString& value);

// The question-list document of games 1 to 4. The game number decides how question lines close:
// the editor writes " />" for game 1 and "/>" for games 2 to 4, the launcher " />" for games 1 to 3
// and "/>" for game 4. With music the game element carries bgm="bgm.mp3" and vol="100" (the editor) or
// vol="30" (the launcher's quiet tune). A game asking for Quick codes says so with scheme="quick" on the
// game element; a Cangjie game's element stays as it always was, which every reader takes for Cangjie.
// A non-empty voice (the launcher's "cantonese", "mandarin" or "mute") follows as voice="…", so the start
// screen can say which voice the learner chose.
QString QuestionList(Writer writer, int game, bool hasBgm, const QList<Question>& questions,
                     InputScheme scheme = InputScheme::Cangjie, const QString& voice = QString());

// The passage document of game 5: the root game element names the background picture; the passage
// keeps its line breaks as CR LF. Music as in QuestionList.
QString Passage(Writer writer, const QString& graphic, bool hasBgm, const QString& passage);

} // namespace TypingXml
