/*
 * Finds and replaces the background picture of a content folder, and builds and reads the texts
 * exchanged with the preview movie. BgPathIn looks for the names ReplaceBackground writes for
 * "png" and "jpg" sources.
 */
#include "document/game5background.h"

#include "core/modfso.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

QString BgPathIn(const QString& gameFolder)
{
    const QString folder = WithSlash(gameFolder);
    // The order decides: with both files present the PNG wins.
    for (const QString& name : {u"Bg.png"_s, u"Bg.jpg"_s}) {
        if (FileExists_FSO(folder + name))
            return folder + name;
    }
    return {};
}

Result ReplaceBackground(const QString& source, const QString& gameFolder)
{
    const QString folder = WithSlash(gameFolder);
    const QString extension = GetExtensionName_FSO(source).toLower();
    // Clearing every ending first keeps an old Bg.png from hiding a new Bg.jpg. The old picture is
    // therefore already gone if the copy fails.
    if (!DeleteFile_FSO(folder + u"Bg.*"_s))
        return Result::failure(u"無法刪除舊的背景圖片：%1"_s.arg(folder));
    const QString target = folder + u"Bg."_s + extension;
    if (!CopyFile_FSO(source, target))
        return Result::failure(u"無法把 %1 複製到 %2"_s.arg(source, target));
    return Result::success();
}

bool IsBackgroundPicture(const QString& path)
{
    const QString extension = GetExtensionName_FSO(path).toLower();
    return extension == "jpg"_L1 || extension == "png"_L1;
}

QString InvokeRequest(const QString& function, const QString& value, const QString& openType,
                      const QString& closeType)
{
    QString escaped = value;
    // The ampersand must go first, or the "&" of the later replacements would be escaped again and
    // "<" would end as "&amp;lt;".
    escaped.replace(u'&', u"&amp;"_s)
        .replace(u'<', u"&lt;"_s)
        .replace(u'>', u"&gt;"_s)
        .replace(u'"', u"&quot;"_s);
    return u"<invoke name=\""_s + function + u"\" returntype=\"xml\"><arguments><"_s + openType + u">"_s +
           escaped + u"</"_s + closeType + u"></arguments></invoke>"_s;
}

QString ActualSizeText(const QString& answer)
{
    const QStringList fields = answer.split(u'|');
    // value() gives an empty string for a missing field, so an answer without "|" still makes a
    // label: "640|480" gives "( 640 x 480 )".
    return u"( "_s + fields.value(0) + u" x "_s + fields.value(1) + u" )"_s;
}
