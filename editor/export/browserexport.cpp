/*
 * Builds the web form of an exported game. WriteBrowserForms reads four template parts, has
 * BrowserPage merge them with the questions into one HTML text, saves that as index.html and then
 * has the learning-platform package written for the same folder. A failure at one step ends the
 * run, so the package step starts after index.html is in place.
 */
#include "export/browserexport.h"

#include "core/gametitles.h"
#include "export/scormpackage.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

Result ReadPart(const QString& path, QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(QStringLiteral("找不到檔案：%1").arg(QDir::toNativeSeparators(path)));
    text = QString::fromUtf8(file.readAll());
    return Result::success();
}

} // namespace

Result ReadBrowserParts(const QString& gameDataPath, BrowserParts& parts)
{
    // gameDataPath must already end in a separator, because "browser/" is appended as it is.
    const QString dir = gameDataPath + QStringLiteral("browser/");
    const std::pair<QString, QString*> wanted[] = {
        {QStringLiteral("game.html"), &parts.Game},
        {QStringLiteral("opening.html"), &parts.Opening},
        {QStringLiteral("ending.html"), &parts.Ending},
        {QStringLiteral("host.js"), &parts.Host},
    };
    // Stops at the first part that cannot be opened; parts read before it are already filled in.
    for (const auto& [name, text] : wanted) {
        if (Result r = ReadPart(dir + name, *text); !r)
            return r;
    }
    return Result::success();
}

QString BrowserPage(int game, const BrowserParts& parts, const QString& typingXml, int masteryScore)
{
    QJsonObject data;
    data[QStringLiteral("game")] = game;
    data[QStringLiteral("title")] = GameTitleOf(game);
    data[QStringLiteral("keys")] = game >= 1 && game <= 3;
    data[QStringLiteral("passage")] = game == 5;
    data[QStringLiteral("masteryScore")] = masteryScore;
    data[QStringLiteral("typing")] = typingXml;
    data[QStringLiteral("opening")] = parts.Opening;
    data[QStringLiteral("ending")] = parts.Ending;
    // "<" stands only inside the JSON strings: escaped there, no text can close the script element early.
    QString json = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    json.replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
    QString host = parts.Host;
    // Inside a JavaScript string "<\/script" means the same as "</script", but the HTML parser
    // does not see an end tag in it.
    host.replace(QStringLiteral("</script"), QStringLiteral("<\\/script"), Qt::CaseInsensitive);

    // The data element stands before the host script, so it is already in the page when that
    // script runs.
    const QString insert = QStringLiteral("<script type=\"application/json\" id=\"lumBrowserParts\">") +
                           json + QStringLiteral("</script>\n<script>\n") + host +
                           QStringLiteral("</script>\n");
    QString page = parts.Game;
    // The last "</body>" is taken, so an earlier one inside the movie's own scripts is passed
    // over. Without one, the insert goes at the end.
    const qsizetype end = page.lastIndexOf(QStringLiteral("</body>"), -1, Qt::CaseInsensitive);
    if (end < 0)
        return page + insert;
    return page.insert(end, insert);
}

Result WriteBrowserForms(int game, const QString& gameDataPath, const QString& typingXml,
                               const QString& folder)
{
    BrowserParts parts;
    if (Result r = ReadBrowserParts(gameDataPath, parts); !r)
        return r;
    const QString path = folder + QStringLiteral("index.html");
    // QSaveFile writes to a temporary file and replaces index.html on commit; a short write or
    // failed commit leaves an existing index.html as it was.
    QSaveFile file(path);
    const QByteArray bytes = BrowserPage(game, parts, typingXml, ScormMasteryScore).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Result::failure(
            QStringLiteral("未能寫入網頁版遊戲：%1").arg(QDir::toNativeSeparators(path)));
    return WriteScormPackage(game, folder);
}
