#pragma once
#include <QString>

// The MP3 conversions the question rows started in this run, so that Play can tell a recording whose
// encoder is still at work from one whose conversion failed.

// Starts the encoder on wavPath (never awaited) and notes the start; false when it could not start.
bool StartConversion(const QString& appFolder, const QString& wavPath, const QString& mp3Path);
// True while the conversion to mp3Path was started recently and its MP3 is not there yet.
bool IsConversionRunning(const QString& mp3Path);
// True when a conversion to mp3Path was started in this run.
bool WasConversionStarted(const QString& mp3Path);
// Forgets the conversion to mp3Path (the slot is being recorded again).
void ForgetConversion(const QString& mp3Path);
// How long an encoder is given before its missing MP3 counts as a failed conversion.
constexpr qint64 ConversionTimeoutMs = 60000;
