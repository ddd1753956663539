#pragma once
// The launcher's question files: "prompt-name TAB text" lines, UTF-8 with a byte-order mark, CR LF.

#include <QList>
#include <QString>

struct QuestionLine
{
    QString Name; // base name of the prompt file, ASCII
    QString Text; // a character, a phrase or a sentence
};

// Reads every non-empty line; each must hold exactly two TAB-separated fields, both non-empty after
// trimming spaces. False with the file and line number in `error` otherwise, or when the file is
// not valid UTF-8.
bool ReadQuestionFile(const QString& path, QList<QuestionLine>* lines, QString* error);

// Writes the lines as the launcher reads them, replacing the file atomically.
bool WriteQuestionFile(const QString& path, const QList<QuestionLine>& lines, QString* error);

// A prompt name is 1 to 40 ASCII letters, digits, "_" or "-": safe as a file name everywhere.
bool IsPromptName(const QString& name);

// The characters of a text, a character outside the basic plane counting as one.
QStringList CharactersOf(const QString& text);

// Bytes decoded as strict UTF-8 (a leading byte-order mark dropped); false on any malformed sequence.
bool DecodeUtf8(const QByteArray& bytes, QString* text);
