#include "textfile.h"

#include "regularfile.h"
#include "renameover.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QTemporaryFile>
#include <optional>

namespace {

// Question files and passages are far smaller; the bound keeps a stray huge file from exhausting memory.
constexpr qint64 MaxTextFileBytes = 256 * 1024 * 1024;

std::optional<QStringConverter::Encoding> encodingFor(const QString& charset)
{
    return QStringConverter::encodingForName(charset.toLatin1().constData());
}

bool isUtf8(const QString& charset)
{
    const QString c = charset.toUpper();
    return c == QLatin1String("UTF-8") || c == QLatin1String("UTF8");
}

// The whole file under a temporary name beside it, then renamed over the target, without waiting
// for the disk: the file is rebuilt before each use, so a crash can cost nothing worth keeping.
bool writeScratch(const QByteArray& bytes, const QString& path, QString& errText)
{
    const auto failed = [&](const QString& why) {
        errText = QStringLiteral("Failed to write \"") + path + QStringLiteral("\": ") + why;
        return false;
    };
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return failed(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failed(file.errorString());
    if (const Result renamed = RenameOver(file, path); !renamed)
        return failed(renamed.error);
    return true;
}

} // namespace

bool ReadTextFile(QString& text, const QString& path, const QString& charset, QString& errText)
{
    const FileReadResult read = ReadRegularFile(path, MaxTextFileBytes);
    if (!read.ok) {
        errText = QStringLiteral("Failed to open \"") + path + QLatin1Char('"');
        return false;
    }
    const auto encoding = encodingFor(charset);
    if (!encoding) {
        errText = QStringLiteral("Unknown character set ") + charset;
        return false;
    }
    QStringDecoder decoder(*encoding, QStringConverter::Flag::Default);
    // The decoder drops a leading byte-order mark; a second one would be content and stays.
    text = decoder.decode(read.bytes);
    return true;
}

bool WriteTextFile(const QString& text, const QString& path, const QString& mode, const QString& charset,
                   QString& errText, TextFileUse use)
{
    if (mode != QLatin1String("W") && mode != QLatin1String("A")) {
        errText = QStringLiteral("Write File: Invalid Mode.");
        return false;
    }
    const auto encoding = encodingFor(charset);
    if (!encoding) {
        errText = QStringLiteral("Unknown character set ") + charset;
        return false;
    }
    QByteArray bytes;
    if (isUtf8(charset)) {
        bytes = text.toUtf8();
    } else {
        QStringEncoder encoder(*encoding);
        bytes = encoder.encode(text);
    }
    // The mark is written even for an empty text: readers know the file's character set by it.
    const QByteArray mark = isUtf8(charset) ? QByteArray("\xEF\xBB\xBF") : QByteArray();

    const QFileInfo info(path);
    if (mode == QLatin1String("A") && info.exists()) {
        // The earlier bytes stay as they are, whatever they hold; only the new text is added after them.
        if (!info.isFile()) {
            errText = QStringLiteral("Failed to write \"") + path + QStringLiteral("\": not a regular file");
            return false;
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            errText =
                QStringLiteral("Failed to write \"") + path + QStringLiteral("\": ") + file.errorString();
            return false;
        }
        const qint64 oldSize = file.size();
        const QByteArray tail = oldSize == 0 ? mark + bytes : bytes;
        if (file.write(tail) != tail.size() || !file.flush()) {
            errText =
                QStringLiteral("Failed to write \"") + path + QStringLiteral("\": ") + file.errorString();
            file.resize(oldSize); // a part-written text is taken back
            return false;
        }
        return true;
    }

    bytes.prepend(mark);
    if (use == TextFileUse::Scratch)
        return writeScratch(bytes, path, errText);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        errText = QStringLiteral("Failed to write \"") + path + QStringLiteral("\": ") + file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        errText = QStringLiteral("Failed to write \"") + path + QStringLiteral("\": ") + file.errorString();
        return false;
    }
    return true;
}
