#pragma once
#include <QPixmap>
#include <QString>

// Loads a window picture. When a raw form lies beside a compiled-in PNG (same name ending in ".raw":
// "LUMR" for RGB32 or "LUMA" for premultiplied ARGB32, width and height as little-endian 32-bit
// numbers, then the pixels), it is shown without decoding;
// otherwise the PNG is read without probing the image plugins. A null pixmap when neither exists.
QPixmap LoadPicture(const QString& path);
