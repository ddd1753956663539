// Draws game 1's stroke-shape pictures and game 5's default background at build time.
// Usage: lumstrokegen [--content FOLDER]... [--background FILE]... [--list]
// Every content folder receives the same pictures (pictures of earlier builds that are no longer in the
// set are removed); every background file receives the same PNG. --list prints the shapes.
#include "background.h"
#include "strokeshapes.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <QSet>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// DrawStrokeShape compares this with the family name the loaded font reports, so it must match
// that name exactly, or the run stops at the first shape.
const QString kFontFamily = u"Noto Sans CJK TC"_s;

// Returns an empty array when the writer fails, and the callers rely on that: main tests each JPG
// for it, and WriteFile refuses empty data. A quality of -1 leaves the choice to the format's
// default.
QByteArray Encode(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // Huffman tables fitted to the picture: the same picture in fewer bytes, for small exported games.
    writer.setOptimizedWrite(true);
    if (!writer.write(image))
        return {};
    return bytes;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    if (bytes.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile collects the bytes in a temporary file and puts it in place only at commit(), so a
    // failed or short write leaves an earlier picture as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

int Fail(const QString& message)
{
    std::fprintf(stderr, "lumstrokegen: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QStringList contentFolders;
    QStringList backgrounds;
    bool list = false;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == "--list"_L1) {
            list = true;
        } else if ((args[i] == "--content"_L1 || args[i] == "--background"_L1) && i + 1 < args.size()) {
            (args[i] == "--content"_L1 ? contentFolders : backgrounds) << args[i + 1];
            // Steps over the value just taken. An option with no value after it, such as a final
            // --content, falls through to the usage text.
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: lumstrokegen [--content FOLDER]... [--background FILE]... [--list]\n");
            return 2;
        }
    }

    if (list) {
        for (const StrokeShape& shape : StrokeShapes())
            std::printf("%s\t%c\t%s\n", qPrintable(shape.fileName), shape.fileName.at(1).toLatin1(),
                        qPrintable(shape.description));
    }

    // All pictures are drawn and encoded before a folder is touched, so a missing font or glyph
    // ends the run with the folders unchanged.
    QSet<QString> names;
    QList<QPair<QString, QByteArray>> pictures;
    for (const StrokeShape& shape : StrokeShapes()) {
        QString error;
        const QImage image = DrawStrokeShape(shape, kFontFamily, &error);
        if (image.isNull())
            return Fail(error);
        const QByteArray jpg = Encode(image, "jpg", 85);
        if (jpg.isEmpty())
            return Fail(u"cannot encode %1 as JPG"_s.arg(shape.fileName));
        names.insert(shape.fileName);
        pictures.append({shape.fileName, jpg});
    }
    for (const QString& folder : contentFolders) {
        const QDir dir(folder);
        for (const auto& [name, jpg] : pictures) {
            if (!WriteFile(dir.filePath(name), jpg))
                return Fail(u"cannot write %1"_s.arg(dir.filePath(name)));
        }
        // Any other .jpg goes, whoever put it there, so a content folder must hold no JPGs but
        // these. This runs after the new pictures are written: a failed write removes nothing from
        // this folder.
        for (const QString& old : dir.entryList({u"*.jpg"_s}, QDir::Files)) {
            if (!names.contains(old) && !QFile::remove(dir.filePath(old)))
                return Fail(u"cannot remove the old picture %1"_s.arg(dir.filePath(old)));
        }
    }

    if (!backgrounds.isEmpty()) {
        // Encoded once for all files. A failed encoding gives an empty array, which WriteFile
        // rejects.
        const QByteArray png = Encode(DrawDefaultBackground(), "png", -1);
        for (const QString& path : backgrounds) {
            if (!WriteFile(path, png))
                return Fail(u"cannot write %1"_s.arg(path));
        }
    }
    return 0;
}
