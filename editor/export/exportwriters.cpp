/*
 * Turns an open document into a playable game folder. Export picks the writer from the document's
 * dynamic type. ExportParts and ExportSlots copy nothing themselves: they queue one QuestionMaker
 * per written question, and ExportQuestionList runs the queue once the folders, movies and program
 * are in place. ExportPassage keeps the same order of steps without a queue. A failed Result goes
 * straight back to the caller, so the order of steps decides what is already on disk at that
 * point. The text written to data/typing.xml is also what WriteBrowserForms receives at the end.
 */
#include "export/exportwriters.h"

#include "core/modfso.h"
#include "core/textfile.h"
#include "core/typingxml.h"
#include "document/game1parts.h"
#include "document/game5background.h"
#include "document/questionslotfiles.h"
#include "export/browserexport.h"
#include "export/exportrules.h"
#include "export/scormpackage.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <filesystem>

namespace {

using QuestionMaker = std::function<Result(TypingXml::Question& question)>;

// For messages only; file operations keep the "/" form of the path.
QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The busy window's bar: shown at 0 of its maximum, then moved on step by step.
class ProgressBar
{
public:
    // Reports at once, so the sink sees position 0 before any work starts.
    ProgressBar(const ExportProgress& sink, int maximum) : m_sink(sink), m_maximum(maximum) { Report(); }
    void Advance()
    {
        ++m_position;
        Report();
    }
    // Sets the position instead of adding one, so the bar ends full however many steps were
    // advanced before. Called just before success is returned; a failed export leaves the bar
    // where it stopped.
    void Finish()
    {
        m_position = m_maximum;
        Report();
    }

private:
    void Report() const
    {
        // An empty std::function throws when called, so an export without a progress sink skips
        // the call.
        if (m_sink)
            m_sink(m_position, m_maximum);
    }
    // A reference, not a copy: the caller's function must outlive the bar. The writers meet this
    // by keeping the bar local to the call that received the sink.
    const ExportProgress& m_sink;
    int m_maximum;
    int m_position = 0;
};

// Existence is looked at only after creation has failed, and only to choose the message. Both
// outcomes stop the export, so its files are not mixed into a folder that could not be created.
Result MakeFolder(const QString& folder)
{
    if (CreateFolder_FSO(folder))
        return Result::success();
    if (FolderExists_FSO(folder))
        return Result::failure(QStringLiteral("資料夾已經存在：%1").arg(Shown(folder)));
    return Result::failure(QStringLiteral("未能建立資料夾：%1").arg(Shown(folder)));
}

// One file into the new folder, copied by the kernel. The paths are the export's own, so they are taken as
// they are, without the general file helpers' resolving of every path component (a dozen calls a file).
Result Copy(const QString& source, const QString& destination)
{
    // With an error_code the copy reports file errors here instead of throwing, which lets them
    // become a Result like the other steps' failures.
    std::error_code ec;
    std::filesystem::copy_file(QFile::encodeName(source).toStdString(),
                               QFile::encodeName(destination).toStdString(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec)
        return Result::success();
    // The source is looked up only after a failed copy, to tell a missing file from a destination
    // that cannot be written. A successful copy costs no extra lookup.
    if (!FileExists_FSO(source))
        return Result::failure(QStringLiteral("找不到檔案：%1").arg(Shown(source)));
    return Result::failure(QStringLiteral("未能複製檔案至：%1").arg(Shown(destination)));
}

// what is the kind of file as the teacher reads it in the message. The detail from WriteTextFile
// is added in brackets only when there is one.
Result WriteDocument(const QString& text, const QString& path, const QString& what)
{
    QString error;
    if (WriteTextFile(text, path, QStringLiteral("W"), QStringLiteral("UTF-8"), error))
        return Result::success();
    QString reason = QStringLiteral("未能寫入%1：%2").arg(what, Shown(path));
    if (!error.isEmpty())
        reason += QStringLiteral("（%1）").arg(error);
    return Result::failure(reason);
}

// The game data file as written, read back the way a strict XML reader reads it: a text with a character
// XML cannot carry would make the exported game refuse to start, so the export must not call it done.
Result CheckWrittenXml(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(QStringLiteral("未能讀回遊戲資料檔：%1").arg(Shown(path)));
    QXmlStreamReader reader(&file);
    // atEnd also becomes true on a parse error, so the loop ends at the first bad character and
    // hasError then tells the two endings apart.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return Result::failure(QStringLiteral("遊戲資料檔格式不正確：%1（第 %2 行：%3）")
                                         .arg(Shown(path))
                                         .arg(reader.lineNumber())
                                         .arg(reader.errorString()));
    return Result::success();
}

// The check reads the file from disk, not the string, so it also covers what encoding and writing
// did to the text. A file that fails the check stays in the folder.
Result WriteGameData(const QString& document, const QString& path)
{
    if (Result r = WriteDocument(document, path, QStringLiteral("遊戲資料檔")); !r)
        return r;
    return CheckWrittenXml(path);
}

// The steps after the data file: the music, then the note on how to start the game.
Result FinishFolder(int game, const ExportSources& sources, bool hasBgm, const QString& folder)
{
    // hasBgm is the answer already written into the data file, not a new lookup. If the music has
    // vanished since, the copy fails and the export stops, instead of leaving a game that
    // announces music it lacks.
    if (hasBgm) {
        if (Result r = Copy(sources.BgmPath, folder + QStringLiteral("data/bgm.mp3")); !r)
            return r;
    }
    // The package name comes from the same function WriteScormPackage uses, so the README names
    // the file under which the package is saved.
    return WriteDocument(ExportReadme(game, ScormPackageName(folder), sources.Scheme),
                         folder + QStringLiteral("README.txt"), QStringLiteral("說明檔"));
}

// The plan of games 1 to 4: folders, movies, program, one maker per written question in order (each
// copies its own file and fills its line), the data file, the music.
Result ExportQuestionList(int game, const ExportSources& sources, const QList<QuestionMaker>& makers,
                                const QString& target, const ExportProgress& progress)
{
    const QString folder = WithSlash(target);
    // The three extra steps are the movies, the program and everything after the questions. With 4
    // questions the maximum is 7: two advances, four more for the questions make 6, and Finish
    // sets 7.
    ProgressBar bar(progress, int(makers.size()) + 3);
    // Parents come before their children, and content/ has to exist before a maker copies a
    // picture or recording into it.
    for (const QString& made :
         {folder, folder + QStringLiteral("data/"), folder + QStringLiteral("data/content/")}) {
        if (Result r = MakeFolder(made); !r)
            return r;
    }
    for (const QString& movie : {QStringLiteral("data/ending.swf"), QStringLiteral("data/opening.swf")}) {
        if (Result r = Copy(sources.GameDataPath + movie, folder + movie); !r)
            return r;
    }
    bar.Advance();
    const QString program = GameProgramName(game);
    if (Result r = Copy(sources.GameDataPath + program, folder + program); !r)
        return r;
    bar.Advance();

    // Looked up once, so the data file and the later copying of the music work from the same
    // answer.
    const bool hasBgm = FileExists_FSO(sources.BgmPath);
    QList<TypingXml::Question> questions;
    questions.reserve(makers.size());
    for (const QuestionMaker& make : makers) {
        TypingXml::Question question;
        // The time limit is set before the maker runs; the makers here fill only the text, answer
        // and audio.
        question.time = sources.TimeLimit;
        if (Result r = make(question); !r)
            return r;
        // Appended only after its maker succeeded, so the data file lists the questions in the
        // order of the makers and names no picture or recording whose copy failed.
        questions << question;
        bar.Advance();
    }
    const QString document =
        TypingXml::QuestionList(TypingXml::Writer::Editor, game, hasBgm, questions, sources.Scheme);
    if (Result r = WriteGameData(document, folder + QStringLiteral("data/typing.xml")); !r)
        return r;
    if (Result r = FinishFolder(game, sources, hasBgm, folder); !r)
        return r;
    if (Result r = WriteBrowserForms(game, sources.GameDataPath, document, folder); !r)
        return r;
    bar.Finish();
    return Result::success();
}

// Folder values as the writers join them: ending in "/".
ExportSources Normalised(const ExportSources& sources)
{
    // Works on a copy, so the caller's struct is untouched. BgmPath names a file, not a folder,
    // and gets no slash.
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
    // remove edits in place, hence the copy. Codes of ",," become empty and the slot is left out;
    // "A,,B" becomes "AB" and the slot is written.
    QString codes = slot.Ans;
    return !codes.remove(QLatin1Char(',')).isEmpty();
}

Result ExportParts(const ExportSources& given, const QList<bool>& partSelected, const QString& folder,
                         const ExportProgress& progress)
{
    const ExportSources sources = Normalised(given);
    const QString pictures = sources.GameDataPath + QStringLiteral("data/content/");
    const QString content = WithSlash(folder) + QStringLiteral("data/content/");
    QList<QuestionMaker> makers;
    // The flag at index i stands for picture i + 1. Flags of false, true, true queue makers for
    // pictures 2 and 3, which become the first and second question.
    for (qsizetype i = 0; i < partSelected.size(); ++i) {
        if (!partSelected.at(i))
            continue;
        const int nth = int(i) + 1;
        // The maker runs after this loop has ended, so it holds its own copy of nth.
        makers << [pictures, content, nth](TypingXml::Question& question) {
            // The name is looked up when the maker runs. A missing picture therefore shows up only
            // after the folders, program and earlier pictures have been written.
            const QString name = GetNthFile_FSO(pictures, QStringLiteral("jpg"), nth);
            if (name.isEmpty())
                return Result::failure(
                    QStringLiteral("找不到第 %1 張筆形圖片：%2").arg(nth).arg(Shown(pictures)));
            if (Result r = Copy(pictures + name, content + name); !r)
                return r;
            // The path is relative to data/, where typing.xml lies, while the picture itself was
            // copied to data/content/.
            question.qn = QStringLiteral("content/") + name;
            question.ans = PartKey(name);
            return Result::success();
        };
    }
    // An empty selection is not refused here: it would give a game without questions. Refusing it
    // is the task of ExportRules::CheckParts.
    return ExportQuestionList(1, sources, makers, folder, progress);
}

Result ExportSlots(int game, const ExportSources& given, const QList<QuestionSlot>& questionSlots,
                         const QString& folder, const ExportProgress& progress)
{
    const ExportSources sources = Normalised(given);
    const QString content = WithSlash(folder) + QStringLiteral("data/content/");
    QList<QuestionMaker> makers;
    for (qsizetype i = 0; i < questionSlots.size(); ++i) {
        if (!SlotQualifies(game, questionSlots.at(i)))
            continue;
        const QuestionSlot slot = questionSlots.at(i);
        // The recording follows the slot's place, not the question's. If only slots 1 and 3 are
        // written, the second question still takes the recording of slot 3.
        const QString recording = RecordingName(int(i) + 1);
        makers << [game, sources, content, slot, recording](TypingXml::Question& question) {
            const QString source = sources.GameFolder + recording;
            // A recording is optional: without one the question's audio stays as it was
            // constructed and the export goes on.
            if (FileExists_FSO(source)) {
                if (Result r = Copy(source, content + recording); !r)
                    return r;
                question.audio = QStringLiteral("content/") + recording;
            }
            question.qn = slot.Text;
            // The slot separates alternative codes with commas, the data file with bars: "A,B"
            // becomes "A|B". Game 4 has no codes, so its answer stays unset.
            if (game != 4)
                question.ans = QString(slot.Ans).replace(QLatin1Char(','), QLatin1Char('|'));
            return Result::success();
        };
    }
    return ExportQuestionList(game, sources, makers, folder, progress);
}

Result ExportPassage(const ExportSources& given, const QString& passage, const QString& target,
                           const ExportProgress& progress)
{
    const ExportSources sources = Normalised(given);
    const QString folder = WithSlash(target);
    // Three steps: the folders, the program, and all the rest, which Finish reports.
    ProgressBar bar(progress, 3);
    for (const QString& made : {folder, folder + QStringLiteral("data/")}) {
        if (Result r = MakeFolder(made); !r)
            return r;
    }
    bar.Advance();
    const QString program = GameProgramName(5);
    if (Result r = Copy(sources.GameDataPath + program, folder + program); !r)
        return r;
    bar.Advance();

    const bool hasBgm = FileExists_FSO(sources.BgmPath);
    const QString background = BgPathIn(sources.GameFolder);
    const QString graphic = GetFileName_FSO(background);
    // Checked before the data file is written, because that file names the picture. The folders
    // and the program already exist by then.
    if (graphic.isEmpty())
        return Result::failure(QStringLiteral("找不到背景圖片：%1").arg(Shown(sources.GameFolder)));
    const QString document = TypingXml::Passage(TypingXml::Writer::Editor, graphic, hasBgm, passage);
    if (Result r = WriteGameData(document, folder + QStringLiteral("data/typing.xml")); !r)
        return r;
    // The picture goes directly into data/ under its own name, the same name given to the data
    // file above.
    if (Result r = Copy(background, folder + QStringLiteral("data/") + graphic); !r)
        return r;
    if (Result r = FinishFolder(5, sources, hasBgm, folder); !r)
        return r;
    if (Result r = WriteBrowserForms(5, sources.GameDataPath, document, folder); !r)
        return r;
    bar.Finish();
    return Result::success();
}

Result Export(const GameDocument& document, const QString& folder, const ExportProgress& progress)
{
    ExportSources sources;
    sources.GameDataPath = document.GameDataPath;
    sources.GameFolder = document.GameFolder;
    sources.BgmPath = document.BgmPath();
    sources.TimeLimit = document.TimeLimit;
    if (const auto* parts = dynamic_cast<const PartsDocument*>(&document))
        return ExportParts(sources, parts->PartSelected, folder, progress);
    if (const auto* questions = dynamic_cast<const QuestionDocument*>(&document)) {
        // Without answers the scheme stays at the default of ExportSources, whatever the document
        // holds.
        if (questions->HasAnswers())
            sources.Scheme = questions->Scheme;
        return ExportSlots(document.Game(), sources, questions->QuestionSlots, folder, progress);
    }
    if (const auto* passage = dynamic_cast<const PassageDocument*>(&document))
        return ExportPassage(sources, passage->Passage, folder, progress);
    // Reached by a document that is none of the three kinds above; nothing has been created yet.
    return Result::failure(QStringLiteral("這個遊戲沒有匯出功能。"));
}
