/*
 * Builds Qt's own file and folder dialogs, runs them modally and returns the first chosen path, or
 * an empty string on cancel. Filter entries pass through QtNameFilter on their way into the file
 * dialog. A start folder that is empty or does not exist is ignored, leaving Qt's default
 * directory.
 */
#include "dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

QString QtNameFilter(const FileFilter& filter)
{
    // For example, "Pictures (*.bmp)" with "*.bmp; *.jpg" becomes "Pictures (*.bmp *.jpg)": the
    // old brackets go, and the trimmed patterns are joined by spaces.
    QString description = filter.description;
    // A description that already names its patterns keeps them for display only.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    description.remove(trailingPatterns);
    QStringList patterns;
    for (QString p : filter.pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        p = p.trimmed();
        patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    }
    return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString ShowFileDialog(QWidget* owner, int kind, const QString& title, const QString& fileName,
                       const QList<FileFilter>& filter, const QString& folder, const QString& defaultExt)
{
    QFileDialog dialog(owner, title);
    dialog.setObjectName(QStringLiteral("fileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    QStringList names;
    for (const FileFilter& f : filter)
        names << QtNameFilter(f);
    if (!names.isEmpty())
        dialog.setNameFilters(names);
    if (!folder.isEmpty() && QDir(folder).exists())
        dialog.setDirectory(folder);
    if (!defaultExt.isEmpty())
        dialog.setDefaultSuffix(defaultExt);
    if (kind == OpenDialog) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    // Follows setDirectory because a bare file name is resolved against the dialog's current
    // directory.
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

QString BrowseForFolder(QWidget* owner, const QString& prompt, const QString& folder)
{
    QFileDialog dialog(owner, prompt);
    dialog.setObjectName(QStringLiteral("folderBrowser"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::LookIn, prompt);
    if (!folder.isEmpty() && QDir(folder).exists()) {
        // To preselect the folder, the dialog opens in its parent: "/data/games" opens "/data"
        // with "games" selected. The name is read first because cdUp changes the QDir itself.
        QDir parent(folder);
        const QString name = parent.dirName();
        if (parent.cdUp()) {
            dialog.setDirectory(parent);
            dialog.selectFile(name);
        } else {
            // A root folder has no parent to open, so it is shown directly.
            dialog.setDirectory(folder);
        }
    }
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}
