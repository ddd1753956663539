#pragma once
#include <QString>

// The encoder program below the editor's folder.
QString Mp3EncoderPath(const QString& appFolder);
// Starts the encoder on its own, turning wavPath into mp3Path, and returns at once; it is never
// waited for. True when the program could be started.
bool StartMp3Encoder(const QString& appFolder, const QString& wavPath, const QString& mp3Path);
