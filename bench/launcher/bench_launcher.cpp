// Times the preparation of a game-2 game with a voice (folder, database, fixed data folder, movie, 20
// prompts, codes, typing.xml; the fixed 2000 ms pause of the window is not part of it) against copying
// the same fixed data folder, movie and 20 prompts in the same process. Prints the medians, the median
// of the paired ratios and the load average; exit status 1 when that ratio exceeds 2.0.
#include "benchreport.h"
#include "preparation/gamepreparation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace {

constexpr int Runs = 31;
constexpr int Lines = 600;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool copyTree(const QString& from, const QString& to)
{
    return QProcess::execute(u"cp"_s, {u"-r"_s, from, to}) == 0;
}

// The anchor: the same files copied by this process with the standard library's copy.
bool copyFolder(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::copy(from.toStdString(), to.toStdString(), std::filesystem::copy_options::recursive,
                          error);
    return !error;
}

bool copyFile(const QString& from, const QString& to)
{
    std::error_code error;
    return std::filesystem::copy_file(from.toStdString(), to.toStdString(), error) && !error;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString stage = QStringLiteral(LUM_STAGE) + u"/"_s;
    QTemporaryDir dir;
    const QString appFolder = dir.path() + u"/app/"_s;
    const QString scratch = dir.path() + u"/lumtemp/"_s;
    QDir().mkpath(scratch);

    // The installed game 2: its fixed data folder (the launcher's, else the editor's template), movie,
    // the real character database, a question file and one voice's prompts of a typical size.
    QString fixed = stage + u"data/game2/data"_s;
    if (!QFileInfo(fixed).isDir())
        fixed = stage + u"LUMcreator/data/game2/data"_s;
    QDir().mkpath(appFolder + u"data/game2"_s);
    if (!copyTree(fixed, appFolder + u"data/game2/data"_s) ||
        !QFile::copy(stage + u"data/game2/typing02.swf"_s, appFolder + u"data/game2/typing02.swf"_s) ||
        !QFile::copy(stage + u"data/lum_char.db"_s, appFolder + u"data/lum_char.db"_s) ||
        !QFile::copy(stage + u"data/dbkey.ini"_s, appFolder + u"data/dbkey.ini"_s)) {
        std::fprintf(stderr, "bench_launcher: the staging tree lacks game 2 or the databases\n");
        return 2;
    }
    QByteArray questions("\xEF\xBB\xBF");
    QByteArray prompt(12 * 1024, '\0');
    for (char& c : prompt)
        c = char(QRandomGenerator::global()->bounded(256));
    for (int i = 1; i <= Lines; ++i) {
        const QString name = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        questions += (name + u"\t"_s + QString(QChar(0x4E00 + i * 7)) + u"\r\n"_s).toUtf8();
        writeFile(appFolder + u"data/GameData/game2_cant/"_s + name + u".mp3"_s, prompt);
    }
    writeFile(appFolder + u"data/GameData/game2.txt"_s, questions);

    std::vector<double> prepared, copied, ratios;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        GamePreparation preparation(appFolder, scratch, std::uint64_t(run + 1), {});
        const PreparationResult result = preparation.PrepareGame(2, Voice::Cantonese);
        const double prepareMs = double(timer.nsecsElapsed()) / 1e6;
        if (!result.ok) {
            std::fprintf(stderr, "bench_launcher: preparation failed: %s\n", qPrintable(result.error));
            return 2;
        }
        // The same files copied in this process: the fixed data folder, the movie and 20 prompts.
        const QString target = dir.path() + u"/cp%1"_s.arg(run);
        timer.restart();
        bool ok = QDir().mkpath(target) &&
                  copyFolder(appFolder + u"data/game2/data"_s, target + u"/data"_s) &&
                  copyFile(appFolder + u"data/game2/typing02.swf"_s, target + u"/start.swf"_s) &&
                  QDir().mkpath(target + u"/data/content"_s);
        for (int i = 0; ok && i < 20; ++i) {
            const QString name = u"%1.mp3"_s.arg(i * 29 + 1, 4, 10, QLatin1Char('0'));
            ok = copyFile(appFolder + u"data/GameData/game2_cant/"_s + name,
                          target + u"/data/content/"_s + name);
        }
        const double copyMs = double(timer.nsecsElapsed()) / 1e6;
        if (!ok) {
            std::fprintf(stderr, "bench_launcher: the reference copy failed\n");
            return 2;
        }
        prepared.push_back(prepareMs);
        copied.push_back(copyMs);
        ratios.push_back(prepareMs / copyMs);
    }
    const double ratio = median(ratios);
    std::printf(
        "preparation median %.2f ms, in-process copy median %.2f ms, median paired ratio %.2f (limit 2.00)\n",
        median(prepared), median(copied), ratio);
    const bool met =
        ReportResult("launcher: prepare game 2", QStringLiteral("%1 ms").arg(median(prepared), 0, 'f', 2),
                     QStringLiteral("%1 ms (copy of the files)").arg(median(copied), 0, 'f', 2), ratio, 2.0);
    return met ? 0 : 1;
}
