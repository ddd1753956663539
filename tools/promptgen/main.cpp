// promptgen: the spoken prompts of one voice folder of the launcher, one MP3 per line of a question file.

#include "promptbuild.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>
#include <algorithm>

// Checks the options, reads the two input files and leaves the work to BuildPrompts. Exit status 2
// means that a required option was not given, 1 that reading or building failed.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Speaks the prompts of one question file into a folder."));
    parser.addHelpOption();
    // The parser keeps its own copy of the option; the one returned here is used later to look up
    // the value by name.
    auto option = [&](const char* name, const char* help, const QString& value = QString()) {
        QCommandLineOption o(QLatin1String(name), QLatin1String(help), QStringLiteral("value"), value);
        parser.addOption(o);
        return o;
    };
    const auto questions = option("questions", "question file");
    const auto voice = option("voice", "espeak-ng voice");
    const auto speed = option("speed", "words per minute", QStringLiteral("120"));
    const auto gap = option("gap", "pause between words, 10 ms units", QStringLiteral("8"));
    const auto repeat = option("repeat", "times each prompt is said", QStringLiteral("1"));
    const auto readings = option("readings", "reading overrides");
    const auto encoder = option("encoder", "mp3enc");
    const auto out = option("out", "voice folder");
    const auto stateOpt = option("state", "file remembering what each prompt was made from");
    const auto jobs =
        option("jobs", "prompts made at the same time", QString::number(QThread::idealThreadCount()));
    parser.process(app);

    QTextStream err(stderr);
    // Only options without a default are tested, because isSet is false for an option left at its
    // default.
    for (const auto& o : {questions, voice, readings, encoder, out, stateOpt}) {
        if (!parser.isSet(o)) {
            err << "promptgen: --" << o.names().first() << " is required" << Qt::endl;
            return 2;
        }
    }
    PromptSettings settings;
    settings.Voice = parser.value(voice);
    settings.WordsPerMinute = parser.value(speed).toInt();
    settings.WordGap = parser.value(gap).toInt();
    // Text that is not a number gives 0 and so one repetition; 5 is cut to 3.
    settings.Repeat = std::clamp(parser.value(repeat).toInt(), 1, 3);
    settings.Encoder = parser.value(encoder);
    settings.Jobs = std::max(1, parser.value(jobs).toInt());

    QString error;
    QList<QuestionLine> lines;
    QHash<QString, QString> overrides;
    // The overrides are filtered by voice, so settings.Voice must be filled in before this call.
    if (!ReadQuestionFile(parser.value(questions), &lines, &error) ||
        !ReadReadingOverrides(parser.value(readings), settings.Voice, &overrides, &error)) {
        err << "promptgen: " << error << Qt::endl;
        return 1;
    }
    // The clock starts after the input files are read, so the time reported covers BuildPrompts
    // alone.
    QElapsedTimer clock;
    clock.start();
    PromptRun run;
    if (!BuildPrompts(lines, overrides, settings, parser.value(out), parser.value(stateOpt), &run, &error)) {
        err << "promptgen: " << error << Qt::endl;
        return 1;
    }
    // The counts are printed only when every prompt succeeded; otherwise the error message is the
    // whole report.
    QTextStream(stdout) << "promptgen: " << parser.value(out) << ": " << run.Made << " made, " << run.Kept
                        << " kept, " << run.Removed << " removed in " << clock.elapsed() << " ms" << Qt::endl;
    return 0;
}
