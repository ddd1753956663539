/*
 * Loads a picture by trying the uncompressed raw resource first and the file itself second. A null
 * pixmap from rawPicture means "no usable raw form" and sends LoadPicture on to the image reader.
 */
#include "ui/pictures.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QResource>
#include <QtEndian>
#include <cstring>

namespace {

QPixmap rawPicture(const QString& pngPath)
{
    if (!pngPath.startsWith(QLatin1Char(':')) || !pngPath.endsWith(QLatin1String(".png")))
        return QPixmap();
    const QResource raw(pngPath.chopped(4) + QStringLiteral(".raw"));
    constexpr qint64 headerSize = 12;
    // For a compressed resource data() would point at the packed bytes, not at pixels.
    if (!raw.isValid() || raw.compressionAlgorithm() != QResource::NoCompression || raw.size() < headerSize)
        return QPixmap();
    QImage::Format format;
    if (std::memcmp(raw.data(), "LUMR", 4) == 0)
        format = QImage::Format_RGB32;
    else if (std::memcmp(raw.data(), "LUMA", 4) == 0)
        format = QImage::Format_ARGB32_Premultiplied;
    else
        return QPixmap();
    quint32 size[2];
    // Copied out rather than read through a cast pointer, as the resource data need not be
    // aligned.
    std::memcpy(size, raw.data() + 4, sizeof size);
    const int width = int(qFromLittleEndian(size[0]));
    const int height = int(qFromLittleEndian(size[1]));
    // The size must match exactly, or the image would read past the data: 2 x 3 pixels need 12 +
    // 24 = 36 bytes.
    if (raw.size() != headerSize + qint64(width) * height * 4)
        return QPixmap();
    // The image only borrows the resource's bytes; the pixmap takes its own copy.
    const QImage image(raw.data() + headerSize, width, height, width * 4, format);
    return QPixmap::fromImage(image);
}

} // namespace

QPixmap LoadPicture(const QString& path)
{
    const QPixmap raw = rawPicture(path);
    if (!raw.isNull())
        return raw;
    if (!QFile::exists(path))
        return QPixmap();
    QImageReader reader(path);
    // A known format: probing the image plugins would load every one of them first.
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        reader.setFormat("png");
        reader.setAutoDetectImageFormat(false);
    }
    return QPixmap::fromImageReader(&reader);
}
