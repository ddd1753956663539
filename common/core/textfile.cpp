#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <optional>

namespace {

std::optional<QStringConverter::Encoding> encodingFor(const QString& charset)
{
    return QStringConverter::encodingForName(charset.toLatin1().constData());
}

bool isUtf8(const QString& charset)
{
    const QString c = charset.toUpper();
    return c == QLatin1String("UTF-8") || c == QLatin1String("UTF8");
}

} // namespace

bool ReadTextFile(QString& text, const QString& path, const QString& charset, QString& errText)
{
    const QString failedOpen = QStringLiteral("Failed to open \"") + path + QLatin1Char('"');
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        errText = failedOpen;
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        errText = failedOpen;
        return false;
    }
    const auto encoding = encodingFor(charset);
    if (!encoding) {
        errText = QStringLiteral("Unknown character set ") + charset;
        return false;
    }
    QStringDecoder decoder(*encoding, QStringConverter::Flag::Default);
    QString decoded = decoder.decode(bytes);
    // The decoder drops a leading byte-order mark; a second one would be content and stays.
    text = decoded;
    return true;
}

bool WriteTextFile(const QString& text, const QString& path, const QString& mode, const QString& charset,
                   QString& errText)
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

    QString prefix;
    if (mode == QLatin1String("A") && QFileInfo(path).isFile()) {
        QString ignored;
        if (!ReadTextFile(prefix, path, charset, ignored))
            prefix.clear();
    }

    QByteArray bytes;
    if (isUtf8(charset)) {
        // The mark is written even for an empty text: readers know the file's character set by it.
        bytes = QByteArray("\xEF\xBB\xBF") + (prefix + text).toUtf8();
    } else {
        QStringEncoder encoder(*encoding);
        bytes = encoder.encode(prefix + text);
    }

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
