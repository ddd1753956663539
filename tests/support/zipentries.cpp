/*
 * Reads ZIP archives through libzip. Each call opens the file read-only and ends with zip_discard,
 * which closes the handle without writing anything back.
 */
#include "zipentries.h"

#include <QFile>
#include <zip.h>

QStringList ZipEntryNames(const QString& archive)
{
    QStringList names;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr);
    if (!za)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    zip_discard(za);
    return names;
}

std::optional<QByteArray> ZipEntryData(const QString& archive, const QString& entryName)
{
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr);
    if (!za)
        return std::nullopt;
    std::optional<QByteArray> data;
    if (zip_file_t* f = zip_fopen(za, entryName.toUtf8().constData(), 0)) {
        QByteArray content;
        char buffer[8192];
        zip_int64_t n;
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
            content.append(buffer, qsizetype(n));
        // zip_fread gives 0 at the end of the entry and -1 on an error, so an empty entry yields
        // an empty array while a read that breaks off yields no value.
        if (n == 0)
            data = content;
        zip_fclose(f);
    }
    zip_discard(za);
    return data;
}
