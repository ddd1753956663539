#include "export/exportwriters.h"

#include "core/modfso.h"
#include "core/textfile.h"
#include "core/typingxml.h"
#include "export/browserexport.h"
#include "export/exportrules.h"
#include "export/scormpackage.h"

#include <QDir>

namespace {

using QuestionMaker = std::function<ExportResult(TypingXml::Question& question)>;

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The busy window's bar: shown at 0 of its maximum, then moved on step by step.
class ProgressBar
{
public:
    ProgressBar(const ExportProgress& sink, int maximum) : m_sink(sink), m_maximum(maximum) { Report(); }
    void Advance()
    {
        ++m_position;
        Report();
    }
    void Finish()
    {
        m_position = m_maximum;
        Report();
    }

private:
    void Report() const
    {
        if (m_sink)
            m_sink(m_position, m_maximum);
    }
    const ExportProgress& m_sink;
    int m_maximum;
    int m_position = 0;
};

ExportResult MakeFolder(const QString& folder)
{
    if (CreateFolder_FSO(folder))
        return ExportResult::success();
    if (FolderExists_FSO(folder))
        return ExportResult::failure(QStringLiteral("資料夾已經存在：%1").arg(Shown(folder)));
    return ExportResult::failure(QStringLiteral("未能建立資料夾：%1").arg(Shown(folder)));
}

ExportResult Copy(const QString& source, const QString& destination)
{
    if (!FileExists_FSO(source))
        return ExportResult::failure(QStringLiteral("找不到檔案：%1").arg(Shown(source)));
    if (!CopyFile_FSO(source, destination))
        return ExportResult::failure(QStringLiteral("未能複製檔案至：%1").arg(Shown(destination)));
    return ExportResult::success();
}

ExportResult WriteDocument(const QString& text, const QString& path, const QString& what)
{
    QString error;
    if (WriteTextFile(text, path, QStringLiteral("W"), QStringLiteral("UTF-8"), error))
        return ExportResult::success();
    QString reason = QStringLiteral("未能寫入%1：%2").arg(what, Shown(path));
    if (!error.isEmpty())
        reason += QStringLiteral("（%1）").arg(error);
    return ExportResult::failure(reason);
}

// The steps after the data file: the music, then the note on how to start the game.
ExportResult FinishFolder(int game, const ExportSources& sources, bool hasBgm, const QString& folder)
{
    if (hasBgm) {
        if (ExportResult r = Copy(sources.BgmPath, folder + QStringLiteral("data/bgm.mp3")); !r)
            return r;
    }
    return WriteDocument(ExportReadme(game, ScormPackageName(folder)), folder + QStringLiteral("README.txt"),
                         QStringLiteral("說明檔"));
}

// The plan of games 1 to 4: folders, movies, program, one maker per written question in order (each
// copies its own file and fills its line), the data file, the music.
ExportResult ExportQuestionList(int game, const ExportSources& sources, const QList<QuestionMaker>& makers,
                                const QString& target, const ExportProgress& progress)
{
    const QString folder = WithSlash(target);
    ProgressBar bar(progress, int(makers.size()) + 3);
    for (const QString& made :
         {folder, folder + QStringLiteral("data/"), folder + QStringLiteral("data/content/")}) {
        if (ExportResult r = MakeFolder(made); !r)
            return r;
    }
    for (const QString& movie : {QStringLiteral("data/ending.swf"), QStringLiteral("data/opening.swf")}) {
        if (ExportResult r = Copy(sources.GameDataPath + movie, folder + movie); !r)
            return r;
    }
    bar.Advance();
    const QString program = GameProgramName(game);
    if (ExportResult r = Copy(sources.GameDataPath + program, folder + program); !r)
        return r;
    bar.Advance();

    const bool hasBgm = FileExists_FSO(sources.BgmPath);
    QList<TypingXml::Question> questions;
    questions.reserve(makers.size());
    for (const QuestionMaker& make : makers) {
        TypingXml::Question question;
        question.time = sources.TimeLimit;
        if (ExportResult r = make(question); !r)
            return r;
        questions << question;
        bar.Advance();
    }
    const QString document = TypingXml::QuestionList(TypingXml::Writer::Editor, game, hasBgm, questions);
    if (ExportResult r =
            WriteDocument(document, folder + QStringLiteral("data/typing.xml"), QStringLiteral("遊戲資料檔"));
        !r)
        return r;
    if (ExportResult r = FinishFolder(game, sources, hasBgm, folder); !r)
        return r;
    if (ExportResult r = WriteBrowserForms(game, sources.GameDataPath, document, folder); !r)
        return r;
    bar.Finish();
    return ExportResult::success();
}

// Folder values as the writers join them: ending in "/".
ExportSources Normalised(const ExportSources& sources)
{
    ExportSources s = sources;
    s.GameDataPath = WithSlash(s.GameDataPath);
    s.GameFolder = WithSlash(s.GameFolder);
    return s;
}

} // namespace

QString GameProgramName(int game)
{
#ifdef Q_OS_WIN
    return QStringLiteral("typing0%1.exe").arg(game);
#else
    return QStringLiteral("typing0%1").arg(game);
#endif
}

bool SlotQualifies(int game, const QuestionSlot& slot)
{
    if (slot.Text.isEmpty())
        return false;
    if (game == 4)
        return true;
    QString codes = slot.Ans;
    return !codes.remove(QLatin1Char(',')).isEmpty();
}

ExportResult ExportParts(const ExportSources& given, const QList<bool>& partSelected, const QString& folder,
                         const ExportProgress& progress)
{
    const ExportSources sources = Normalised(given);
    const QString pictures = sources.GameDataPath + QStringLiteral("data/content/");
    const QString content = WithSlash(folder) + QStringLiteral("data/content/");
    QList<QuestionMaker> makers;
    for (qsizetype i = 0; i < partSelected.size(); ++i) {
        if (!partSelected.at(i))
            continue;
        const int nth = int(i) + 1;
        makers << [pictures, content, nth](TypingXml::Question& question) {
            const QString name = GetNthFile_FSO(pictures, QStringLiteral("jpg"), nth);
            if (name.isEmpty())
                return ExportResult::failure(
                    QStringLiteral("找不到第 %1 張筆形圖片：%2").arg(nth).arg(Shown(pictures)));
            if (ExportResult r = Copy(pictures + name, content + name); !r)
                return r;
            question.qn = QStringLiteral("content/") + name;
            question.ans = name.mid(1, 1);
            return ExportResult::success();
        };
    }
    return ExportQuestionList(1, sources, makers, folder, progress);
}

ExportResult ExportSlots(int game, const ExportSources& given, const QList<QuestionSlot>& questionSlots,
                         const QString& folder, const ExportProgress& progress)
{
    const ExportSources sources = Normalised(given);
    const QString content = WithSlash(folder) + QStringLiteral("data/content/");
    QList<QuestionMaker> makers;
    for (qsizetype i = 0; i < questionSlots.size(); ++i) {
        if (!SlotQualifies(game, questionSlots.at(i)))
            continue;
        const QuestionSlot slot = questionSlots.at(i);
        const QString recording = ExportRules::RecordingName(int(i) + 1);
        makers << [game, sources, content, slot, recording](TypingXml::Question& question) {
            const QString source = sources.GameFolder + recording;
            if (FileExists_FSO(source)) {
                if (ExportResult r = Copy(source, content + recording); !r)
                    return r;
                question.audio = QStringLiteral("content/") + recording;
            }
            question.qn = slot.Text;
            if (game != 4)
                question.ans = QString(slot.Ans).replace(QLatin1Char(','), QLatin1Char('|'));
            return ExportResult::success();
        };
    }
    return ExportQuestionList(game, sources, makers, folder, progress);
}

ExportResult ExportPassage(const ExportSources& given, const QString& passage, const QString& target,
                           const ExportProgress& progress)
{
    const ExportSources sources = Normalised(given);
    const QString folder = WithSlash(target);
    ProgressBar bar(progress, 3);
    for (const QString& made : {folder, folder + QStringLiteral("data/")}) {
        if (ExportResult r = MakeFolder(made); !r)
            return r;
    }
    bar.Advance();
    const QString program = GameProgramName(5);
    if (ExportResult r = Copy(sources.GameDataPath + program, folder + program); !r)
        return r;
    bar.Advance();

    const bool hasBgm = FileExists_FSO(sources.BgmPath);
    QString background;
    for (const QString& name : {QStringLiteral("Bg.png"), QStringLiteral("Bg.jpg")}) {
        if (FileExists_FSO(sources.GameFolder + name)) {
            background = sources.GameFolder + name;
            break;
        }
    }
    const QString graphic = GetFileName_FSO(background);
    if (graphic.isEmpty())
        return ExportResult::failure(QStringLiteral("找不到背景圖片：%1").arg(Shown(sources.GameFolder)));
    const QString document = TypingXml::Passage(TypingXml::Writer::Editor, graphic, hasBgm, passage);
    if (ExportResult r =
            WriteDocument(document, folder + QStringLiteral("data/typing.xml"), QStringLiteral("遊戲資料檔"));
        !r)
        return r;
    if (ExportResult r = Copy(background, folder + QStringLiteral("data/") + graphic); !r)
        return r;
    if (ExportResult r = FinishFolder(5, sources, hasBgm, folder); !r)
        return r;
    if (ExportResult r = WriteBrowserForms(5, sources.GameDataPath, document, folder); !r)
        return r;
    bar.Finish();
    return ExportResult::success();
}
