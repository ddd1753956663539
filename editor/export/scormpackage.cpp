#include "export/scormpackage.h"

#include "core/gametitles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <zip.h>

namespace {

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString Href(const QString& relative)
{
    return Escaped(QString::fromLatin1(QUrl::toPercentEncoding(relative, "/")));
}

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What is already compressed is stored as it is: deflating it again costs time and saves nothing.
bool Stored(const QString& name)
{
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == u"mp3" || suffix == u"jpg" || suffix == u"jpeg" || suffix == u"png";
}

bool AddEntry(zip_t* archive, const QByteArray& name, zip_source_t* source, bool stored)
{
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, zip_uint64_t(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                    stored ? 0 : 6) == 0;
}

} // namespace

QString ScormPackageName(const QString& folder)
{
    return QDir(folder).dirName() + QStringLiteral(".zip");
}

QStringList ScormPackageFiles(const QString& folder)
{
    QStringList files{QStringLiteral("index.html")};
    const QDir root(folder);
    QStringList media;
    QDirIterator it(folder + QStringLiteral("data"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = root.relativeFilePath(it.next());
        const QString name = QFileInfo(rel).fileName();
        if (name.endsWith(QStringLiteral(".swf"), Qt::CaseInsensitive) || rel == u"data/typing.xml")
            continue;
        media << rel;
    }
    media.sort();
    return files + media;
}

QString ScormManifest(int game, const QString& title, const QStringList& files, int masteryScore)
{
    // Identifiers are XML names: letters, digits and dashes, the same for the same folder.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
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
          << QStringLiteral("      <item identifier=\"%1-ITEM\" identifierref=\"%1-SCO\" isvisible=\"true\">").arg(id)
          << QStringLiteral("        <title>%1</title>").arg(Escaped(GameTitleOf(game)))
          << QStringLiteral("        <adlcp:masteryscore>%1</adlcp:masteryscore>").arg(masteryScore)
          << QStringLiteral("      </item>") << QStringLiteral("    </organization>")
          << QStringLiteral("  </organizations>") << QStringLiteral("  <resources>")
          << QStringLiteral("    <resource identifier=\"%1-SCO\" type=\"webcontent\" adlcp:scormtype=\"sco\" "
                            "href=\"index.html\">")
                 .arg(id);
    for (const QString& file : files)
        lines << QStringLiteral("      <file href=\"%1\"/>").arg(Href(file));
    lines << QStringLiteral("    </resource>") << QStringLiteral("  </resources>") << QStringLiteral("</manifest>");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

ExportResult WriteScormPackage(int game, const QString& folder)
{
    const QString target = folder + ScormPackageName(folder);
    const QString passing = target + QStringLiteral(".part");
    const QStringList files = ScormPackageFiles(folder);
    const QByteArray manifest = ScormManifest(game, QDir(folder).dirName(), files, ScormMasteryScore).toUtf8();
    const auto failed = [&](zip_t* archive) {
        if (archive)
            zip_discard(archive);
        QFile::remove(passing);
        return ExportResult::failure(QStringLiteral("未能寫入學習平台套件：%1").arg(Shown(target)));
    };

    QFile::remove(passing);
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(passing).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return failed(nullptr);
    // libzip reads the buffer at closing time: manifest lives until then.
    if (!AddEntry(archive, "imsmanifest.xml",
                  zip_source_buffer(archive, manifest.constData(), zip_uint64_t(manifest.size()), 0), false))
        return failed(archive);
    for (const QString& file : files) {
        const QByteArray path = QFile::encodeName(folder + file);
        if (!AddEntry(archive, file.toUtf8(), zip_source_file(archive, path.constData(), 0, -1), Stored(file)))
            return failed(archive);
    }
    if (zip_close(archive) != 0)
        return failed(archive);
    QFile::remove(target);
    if (!QFile::rename(passing, target)) {
        QFile::remove(passing);
        return ExportResult::failure(QStringLiteral("未能寫入學習平台套件：%1").arg(Shown(target)));
    }
    return ExportResult::success();
}
