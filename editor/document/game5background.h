#pragma once
// Game 5's content, without widgets: the background picture in the content folder and the request
// that hands a picture to the preview movie.
#include "core/result.h"

#include <QString>

// GameFolder + "Bg.png" when it exists, else GameFolder + "Bg.jpg" when that exists, else empty.
QString BgPathIn(const QString& gameFolder);

// Makes source the background: deletes every "Bg.*" of gameFolder, then copies source there as "Bg."
// + its extension in lower case. Fails with the reason when either step fails.
Result ReplaceBackground(const QString& source, const QString& gameFolder);

// True for the picture kinds the preview accepts: the extension, in small letters, is "jpg" or "png".
bool IsBackgroundPicture(const QString& path);

// The player's external-interface request calling function with one argument:
// <invoke name="function" returntype="xml"><arguments><openType>value</closeType></arguments></invoke>,
// the value escaped as XML character data.
QString InvokeRequest(const QString& function, const QString& value, const QString& openType,
                      const QString& closeType);

// The size label for the preview's "Success" answer "width|height": "( width x height )".
QString ActualSizeText(const QString& answer);
