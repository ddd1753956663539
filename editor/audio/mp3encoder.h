#pragma once
#include "core/result.h"

#include <QString>

// The encoder program below the editor's folder.
QString Mp3EncoderPath(const QString& appFolder);
// Starts the encoder on its own, turning wavPath into mp3Path, and returns at once; it is never
// waited for. Fails, naming the program and the system's reason, when it could not be started.
Result StartMp3Encoder(const QString& appFolder, const QString& wavPath, const QString& mp3Path);
