#pragma once
#include "core/result.h"
#include "progress/roundrecord.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The history as two spreadsheet files: one line per round and one line per question, UTF-8 with a
// byte-order mark (so spreadsheet programs read the Chinese), CR LF line ends, fields quoted as needed.
QByteArray RoundsCsv(const QList<RoundRecord>& rounds);
QByteArray AnswersCsv(const QList<RoundRecord>& rounds);

// The files' names for a day: "打字成績_YYYYMMDD.csv" and "打字成績_題目_YYYYMMDD.csv".
QString RoundsCsvName(const QDate& day);
QString AnswersCsvName(const QDate& day);

// Writes both files into a folder (each whole or not at all); an earlier file of the same day is replaced
// by the newer, fuller history.
Result WriteProgressCsv(const QList<RoundRecord>& rounds, const QString& folder, const QDate& day);
