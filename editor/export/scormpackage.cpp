/*
 * Packs an exported game folder into one ZIP file for a learning platform. WriteScormPackage lists
 * the files once and uses that list both for the manifest and for the archive entries, so the two
 * name the same files. The manifest exists only in memory; the other entries are read from disk by
 * WriteStoredZip, so index.html and data/ must be finished first. Names are appended directly to
 * the folder, which must therefore end in "/".
 */
#include "export/scormpackage.h"

#include "core/gametitles.h"
#include "export/storedzip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUrl>

namespace {

// The HTML escapes for <, >, & and the double quote are valid in XML too. Apostrophes stay, which
// is harmless because the manifest puts its attributes in double quotes.
QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// Percent-encodes the UTF-8 bytes but keeps "/", so "data/a b.mp3" becomes "data/a%20b.mp3". The
// result is plain ASCII, so the Latin-1 conversion loses nothing. The archive entries keep the
// unencoded name.
QString Href(const QString& relative)
{
    return Escaped(QString::fromLatin1(QUrl::toPercentEncoding(relative, "/")));
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString ScormPackageName(const QString& folder)
{
    // QDir ignores the closing slash: "/x/Game/" gives "Game.zip".
    return QDir(folder).dirName() + QStringLiteral(".zip");
}

QStringList ScormPackageFiles(const QString& folder)
{
    // Listed first without looking for it on disk; if it is missing, WriteStoredZip fails when it
    // tries to open it.
    QStringList files{QStringLiteral("index.html")};
    const QDir root(folder);
    QStringList media;
    QDirIterator it(folder + QStringLiteral("data"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = root.relativeFilePath(it.next());
        const QString name = QFileInfo(rel).fileName();
        // Movies are left out at any depth and in any letter case, the data file only at this
        // exact path.
        if (name.endsWith(QStringLiteral(".swf"), Qt::CaseInsensitive) || rel == u"data/typing.xml")
            continue;
        media << rel;
    }
    // The iterator promises no order; sorting gives the same folder the same manifest each time.
    media.sort();
    return files + media;
}

QString ScormManifest(int game, const QString& title, const QStringList& files, int masteryScore)
{
    // Identifiers are XML names: letters, digits and dashes, the same for the same folder.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    // The title may hold spaces or Chinese characters, which the identifier avoids by using the
    // first 12 hex digits of the title's SHA-1. The suffixes -ORG, -ITEM and -SCO then tell the
    // manifest's elements apart.
    const QString id = QStringLiteral("LUM-GAME%1-%2").arg(game).arg(digest);
    QStringList lines;
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
          << QStringLiteral("<manifest identifier=\"%1\" version=\"1.0\"").arg(id)
          << QStringLiteral("  xmlns=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2\"")
          << QStringLiteral("  xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_rootv1p2\">")
          << QStringLiteral("  <metadata>") << QStringLiteral("    <schema>ADL SCORM</schema>")
          << QStringLiteral("    <schemaversion>1.2</schemaversion>") << QStringLiteral("  </metadata>")
          << QStringLiteral("  <organizations default=\"%1-ORG\">").arg(id)
          << QStringLiteral("    <organization identifier=\"%1-ORG\">").arg(id)
          << QStringLiteral("      <title>%1</title>").arg(Escaped(title))
          << QStringLiteral("      <item identifier=\"%1-ITEM\" identifierref=\"%1-SCO\" isvisible=\"true\">")
                 .arg(id)
          << QStringLiteral("        <title>%1</title>").arg(Escaped(GameTitleOf(game)))
          << QStringLiteral("        <adlcp:masteryscore>%1</adlcp:masteryscore>").arg(masteryScore)
          << QStringLiteral("      </item>") << QStringLiteral("    </organization>")
          << QStringLiteral("  </organizations>") << QStringLiteral("  <resources>")
          << QStringLiteral("    <resource identifier=\"%1-SCO\" type=\"webcontent\" adlcp:scormtype=\"sco\" "
                            "href=\"index.html\">")
                 .arg(id);
    for (const QString& file : files)
        lines << QStringLiteral("      <file href=\"%1\"/>").arg(Href(file));
    lines << QStringLiteral("    </resource>") << QStringLiteral("  </resources>")
          << QStringLiteral("</manifest>");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

Result WriteScormPackage(int game, const QString& folder)
{
    // The package lies in the folder's root, outside data/, so a package from an earlier run is
    // not listed as content.
    const QString target = folder + ScormPackageName(folder);
    const QStringList files = ScormPackageFiles(folder);
    // Every entry is stored as it is: the media are compressed already, and deflating the page would save
    // a few dozen kilobytes of an upload for a good part of the export's time.
    QList<StoredZipEntry> entries;
    entries.reserve(files.size() + 1);
    // The empty path tells WriteStoredZip to take the bytes given here instead of opening a file.
    entries.append({QByteArrayLiteral("imsmanifest.xml"), QString(),
                    ScormManifest(game, QDir(folder).dirName(), files, ScormMasteryScore).toUtf8()});
    for (const QString& file : files)
        entries.append({file.toUtf8(), folder + file, QByteArray()});
    if (const Result written = WriteStoredZip(target, entries); !written)
        return Result::failure(
            QStringLiteral("未能寫入學習平台套件：%1\n%2").arg(Shown(target), written.error));
    return Result::success();
}
