#include "export/scormpackage.h"

#include "core/gametitles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <filesystem>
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

// Every entry is stored as it is: the media are compressed already, and deflating the page would save
// a few dozen kilobytes of an upload for a good part of the export's time.
bool AddEntry(zip_t* archive, const QByteArray& name, zip_source_t* source)
{
    if (!source)
        return false;
    const zip_int64_t index =
        zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) == 0;
}

// Where libzip writes the package: a passing file behind a large buffer, renamed to the package's name
// once whole. libzip's own file output writes a few kilobytes per call, which on its own made the package
// cost as much as the rest of the export. Like the export's other files, made again from the project by
// the next export, the package is not forced to disk: that sync took about a third of the package's time.
class PackageOutput
{
public:
    explicit PackageOutput(const QString& path)
        : m_path(path), m_file(QFileInfo(path).absolutePath() + QStringLiteral("/.package-XXXXXX"))
    {
        zip_error_init(&m_error);
    }
    ~PackageOutput() { zip_error_fini(&m_error); }
    PackageOutput(const PackageOutput&) = delete;
    PackageOutput& operator=(const PackageOutput&) = delete;

    static zip_int64_t Callback(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        return static_cast<PackageOutput*>(self)->Command(data, len, cmd);
    }

    bool Committed() const { return m_committed; }

private:
    static constexpr qsizetype kFlushBytes = qsizetype(1) << 20;

    zip_int64_t Fail(int code)
    {
        zip_error_set(&m_error, code, 0);
        return -1;
    }

    bool Flush()
    {
        if (m_pending.isEmpty())
            return true;
        const bool ok = m_file.seek(m_pendingAt) && m_file.write(m_pending) == m_pending.size();
        m_pending.clear();
        return ok;
    }

    zip_int64_t Command(void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
                ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE,
                ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
        // The archive before writing: always new and empty.
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_READ:
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_TELL:
        case ZIP_SOURCE_FREE:
        case ZIP_SOURCE_REMOVE:
            return 0;
        case ZIP_SOURCE_STAT: {
            if (len < sizeof(zip_stat_t))
                return Fail(ZIP_ER_INVAL);
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = 0;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, len);
        case ZIP_SOURCE_BEGIN_WRITE:
            m_pending.clear();
            m_position = m_size = m_pendingAt = 0;
            return m_file.open() ? 0 : Fail(ZIP_ER_OPEN);
        case ZIP_SOURCE_WRITE:
            if (m_pending.isEmpty())
                m_pendingAt = m_position;
            m_pending.append(static_cast<const char*>(data), qsizetype(len));
            m_position += qint64(len);
            m_size = qMax(m_size, m_position);
            if (m_pending.size() >= kFlushBytes && !Flush())
                return Fail(ZIP_ER_WRITE);
            return zip_int64_t(len);
        case ZIP_SOURCE_SEEK_WRITE: {
            if (!Flush())
                return Fail(ZIP_ER_WRITE);
            const zip_int64_t to = zip_source_seek_compute_offset(zip_uint64_t(m_position),
                                                                  zip_uint64_t(m_size), data, len, &m_error);
            if (to < 0)
                return -1;
            m_position = to;
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
            return m_position;
        case ZIP_SOURCE_COMMIT_WRITE:
            if (!Flush() || !m_file.flush() || !Rename())
                return Fail(ZIP_ER_WRITE);
            m_committed = true;
            return 0;
        case ZIP_SOURCE_ROLLBACK_WRITE:
            m_pending.clear();
            m_file.remove();
            return 0;
        default:
            return Fail(ZIP_ER_OPNOTSUPP);
        }
    }

    // Replaces a package of the same name, as a save does; the passing file goes with the object otherwise.
    bool Rename()
    {
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(m_file.fileName()).toStdString(),
                                QFile::encodeName(m_path).toStdString(), ec);
        if (ec)
            return false;
        m_file.setAutoRemove(false);
        // A passing file is the owner's only; the package is read by whoever serves or uploads it.
        return QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }

    QString m_path;
    QTemporaryFile m_file;
    zip_error_t m_error;
    QByteArray m_pending;
    qint64 m_pendingAt = 0;
    qint64 m_position = 0;
    qint64 m_size = 0;
    bool m_committed = false;
};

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
    const QString target = folder + ScormPackageName(folder);
    const QStringList files = ScormPackageFiles(folder);
    const QByteArray manifest =
        ScormManifest(game, QDir(folder).dirName(), files, ScormMasteryScore).toUtf8();
    const auto failed = [&target](zip_t* archive) {
        if (archive)
            zip_discard(archive);
        return Result::failure(QStringLiteral("未能寫入學習平台套件：%1").arg(Shown(target)));
    };

    // Saved whole or not at all: the saving file replaces the package only when libzip commits it.
    PackageOutput output(target);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(&PackageOutput::Callback, &output, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (source)
            zip_source_free(source);
        return failed(nullptr);
    }
    // libzip reads the buffer at closing time: manifest lives until then.
    if (!AddEntry(archive, "imsmanifest.xml",
                  zip_source_buffer(archive, manifest.constData(), zip_uint64_t(manifest.size()), 0)))
        return failed(archive);
    for (const QString& file : files) {
        const QByteArray path = QFile::encodeName(folder + file);
        if (!AddEntry(archive, file.toUtf8(), zip_source_file(archive, path.constData(), 0, -1)))
            return failed(archive);
    }
    if (zip_close(archive) != 0)
        return failed(archive);
    if (!output.Committed())
        return failed(nullptr);
    return Result::success();
}
