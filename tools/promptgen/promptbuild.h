#pragma once
// Spoken prompts of one voice folder: one MP3 per question line, spoken by the espeak-ng library and
// encoded by the mp3enc program. Only prompts whose spoken text, voice settings or encoder changed are made
// again.

#include "questionfile.h"

#include <QHash>
#include <QString>

struct PromptSettings
{
    QString Voice;          // espeak-ng voice name
    int WordsPerMinute = 0; // a pace a child follows
    int WordGap = 0;        // pause between words, in units of 10 ms
    int Repeat = 1;         // times each prompt is said, with a pause between (a lone character twice)
    QString Encoder;        // path of mp3enc
    int Jobs = 1;           // prompts made at the same time
};

// Spoken text per question text of one voice, for the readings espeak-ng gets wrong: lines
// "text TAB voice TAB spoken", "#" starting a comment line.
bool ReadReadingOverrides(const QString& path, const QString& voice, QHash<QString, QString>* spoken,
                          QString* error);

// What espeak-ng is given for a question text: its override when the table has one for the whole
// text, else the text itself. Whole texts only: a character's reading inside a word is espeak-ng's,
// which knows the word (社會 and 不會 read 會 differently).
QString SpokenText(const QString& text, const QHash<QString, QString>& overrides);

struct PromptRun
{
    int Made = 0;    // prompts spoken and encoded in this run
    int Kept = 0;    // prompts already up to date
    int Removed = 0; // MP3 files of names no longer in the question file
};

// Brings `folder` up to date with `lines`: `stateFile` remembers what each MP3 was made from, so an
// unchanged prompt is left alone. False with a message when a prompt cannot be made; the prompts
// made so far are remembered all the same.
bool BuildPrompts(const QList<QuestionLine>& lines, const QHash<QString, QString>& overrides,
                  const PromptSettings& settings, const QString& folder, const QString& stateFile,
                  PromptRun* run, QString* error);
