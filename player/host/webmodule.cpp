#include "host/webmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

const WebModuleApi* s_api = nullptr;

} // namespace

const WebModuleApi* LoadWebModule(const QString& folder, QString* reason)
{
    if (s_api)
        return s_api;
    const QString path = QDir(folder).filePath(QLatin1String(kWebModuleFile));
    // The engine shares its OpenGL context with the windows; asked for before the module's libraries
    // come, it keeps their start from warning that they were loaded late.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QLibrary library(path);
    using Entry = const WebModuleApi* (*)();
    auto entry = reinterpret_cast<Entry>(library.resolve(kWebModuleEntry));
    const WebModuleApi* api = entry ? entry() : nullptr;
    if (!api || api->version != kWebModuleVersion) {
        if (reason) {
            *reason = QStringLiteral("無法載入播放元件：") + QDir::toNativeSeparators(path);
            if (!library.errorString().isEmpty() && !entry)
                *reason += QLatin1Char('\n') + library.errorString();
        }
        return nullptr;
    }
    // The module stays loaded for the rest of the program: its players and windows come and go.
    s_api = api;
    return s_api;
}

bool WebModuleLoaded()
{
    return s_api != nullptr;
}

Result ShowHelpPageLoaded(QWidget* owner, const QString& pagePath, const QString& moduleFolder)
{
    if (!QFileInfo(pagePath).isFile())
        return Result::failure(QStringLiteral("找不到說明檔案：") + QDir::toNativeSeparators(pagePath));
    QString reason;
    const WebModuleApi* api = LoadWebModule(moduleFolder, &reason);
    if (!api)
        return Result::failure(reason);
    return api->showHelpPage(owner, pagePath);
}
