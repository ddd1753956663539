/*
 * Brings a folder of MP3 prompts in line with a list of questions, making only those whose text,
 * voice settings or encoder changed. BuildPrompts compares a digest per prompt with the one in the
 * state file, removes MP3 files no longer wanted, has Speaker write the WAV files one after
 * another, and then runs the encoder on them from several threads. The new state holds only
 * prompts that were kept or made, so one that failed is tried again on the next run. Helpers that
 * return a QString give an empty one on success and the reason otherwise.
 */
#include "promptbuild.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <atomic>
#include <espeak-ng/speak_lib.h>
#include <thread>
#include <vector>

namespace {

constexpr int ProcessTimeoutMs = 60000;

// An empty result means the file could not be opened. A real digest has 40 hex digits, so the two
// cannot be confused.
QByteArray fileDigest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&f);
    return hash.result().toHex();
}

// A file that cannot be opened, as on a first run, gives an empty state, and every prompt is then
// made anew. Lines without exactly two fields are ignored.
QHash<QString, QString> readState(const QString& path)
{
    QHash<QString, QString> state;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return state;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        if (fields.size() == 2)
            state.insert(QString::fromUtf8(fields.at(0)), QString::fromUtf8(fields.at(1)));
    }
    return state;
}

bool writeState(const QString& path, const QHash<QString, QString>& state, QString* error)
{
    // QHash has no fixed order; sorting makes equal states give equal files.
    QStringList names = state.keys();
    names.sort();
    QByteArray bytes;
    for (const QString& name : names)
        bytes += name.toUtf8() + '\t' + state.value(name).toUtf8() + '\n';
    // QSaveFile replaces the old file only in commit, so a failed write leaves the previous state
    // in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

// The merged channels put what the program wrote to stderr into the returned message. The waitFor
// calls need no event loop, which lets this run in a plain std::thread.
QString runProcess(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(ProcessTimeoutMs))
        return program + QStringLiteral(" did not start: ") + p.errorString();
    if (!p.waitForFinished(ProcessTimeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()).trimmed();
    }
    return QString();
}

// Samples of one synthesis, gathered by the library's callback.
int collectSamples(short* wav, int count, espeak_EVENT* events)
{
    // user_data is the vector that Speak passed to espeak_Synth. A null wav marks the end of the
    // synthesis, and returning 0 tells the library to go on.
    auto* samples = static_cast<std::vector<short>*>(events->user_data);
    if (wav && count > 0)
        samples->insert(samples->end(), wav, wav + count);
    return 0;
}

// espeak-ng in this process: its voice data is loaded once for all the prompts of a folder.
class Speaker
{
public:
    // espeak_Initialize returns the sample rate, or a negative value on failure, so m_rate also
    // tells whether the library is running. Without espeakINITIALIZE_DONT_EXIT the library would
    // end the whole process when its data is not found.
    Speaker() : m_rate(espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT))
    {
        if (m_rate > 0)
            espeak_SetSynthCallback(collectSamples);
    }
    ~Speaker()
    {
        if (m_rate > 0)
            espeak_Terminate();
    }
    // The library's state belongs to the process, so the destructor of a copy would shut it down
    // under the other object.
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    QString Setup(const PromptSettings& settings)
    {
        if (m_rate <= 0)
            return QStringLiteral("espeak-ng cannot start (is its data installed?)");
        if (espeak_SetVoiceByName(settings.Voice.toUtf8().constData()) != EE_OK)
            return QStringLiteral("espeak-ng has no voice ") + settings.Voice;
        espeak_SetParameter(espeakRATE, settings.WordsPerMinute, 0);
        espeak_SetParameter(espeakWORDGAP, settings.WordGap, 0);
        return QString();
    }

    // Speaks the text ("[[...]]" holds espeak-ng phonemes) into a 16-bit mono WAV file.
    QString Speak(const QString& text, const QString& wavPath)
    {
        std::vector<short> samples;
        const QByteArray utf8 = text.toUtf8();
        // The size includes the terminating zero. espeak_Synchronize has to return before samples
        // is used or goes out of scope, since the callback fills it until then.
        const espeak_ERROR rc =
            espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                         espeakCHARS_UTF8 | espeakPHONEMES | espeakENDPAUSE, nullptr, &samples);
        if (rc != EE_OK || espeak_Synchronize() != EE_OK)
            return QStringLiteral("espeak-ng could not speak it");
        if (samples.empty())
            return QStringLiteral("espeak-ng gave no sound");
        return writeWav(wavPath, samples);
    }

private:
    QString writeWav(const QString& path, const std::vector<short>& samples) const
    {
        const quint32 dataBytes = quint32(samples.size() * 2);
        QByteArray wav;
        auto u32 = [&](quint32 v) {
            char b[4];
            qToLittleEndian(v, b);
            wav.append(b, 4);
        };
        auto u16 = [&](quint16 v) {
            char b[2];
            qToLittleEndian(v, b);
            wav.append(b, 2);
        };
        wav.append("RIFF");
        // The RIFF size counts everything after its own field: 4 bytes for WAVE, 24 for the format
        // chunk, 8 for the data header, then the sound. For 1000 samples dataBytes is 2000 and
        // this is 2036.
        u32(36 + dataBytes);
        wav.append("WAVEfmt ");
        u32(16);
        u16(1); // PCM
        u16(1); // mono
        u32(quint32(m_rate));
        u32(quint32(m_rate) * 2);
        u16(2);
        u16(16);
        wav.append("data");
        u32(dataBytes);
        for (short v : samples)
            u16(quint16(v));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(wav) != wav.size())
            return path + QStringLiteral(": ") + f.errorString();
        return QString();
    }

    int m_rate;
};

} // namespace

bool ReadReadingOverrides(const QString& path, const QString& voice, QHash<QString, QString>* spoken,
                          QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    QString text;
    if (!DecodeUtf8(f.readAll(), &text)) {
        *error = path + QStringLiteral(": not valid UTF-8");
        return false;
    }
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            continue;
        // Skipping empty parts allows several tabs between columns. Fields after the third are
        // ignored, and lines for other voices must have the same form.
        const QStringList f = line.trimmed().split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (f.size() < 3) {
            *error = path + QStringLiteral(": expected \"text TAB voice TAB spoken\": ") + line;
            return false;
        }
        // A later line for the same text replaces an earlier one.
        if (f.at(1) == voice)
            spoken->insert(f.at(0), f.at(2));
    }
    return true;
}

// An override applies only when it matches the whole text; otherwise the text is spoken as it
// stands.
QString SpokenText(const QString& text, const QHash<QString, QString>& overrides)
{
    return overrides.value(text, text);
}

bool BuildPrompts(const QList<QuestionLine>& lines, const QHash<QString, QString>& overrides,
                  const PromptSettings& settings, const QString& folder, const QString& stateFile,
                  PromptRun* run, QString* error)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create ") + folder;
        return false;
    }
    const QByteArray encoderId = fileDigest(settings.Encoder);
    if (encoderId.isEmpty()) {
        *error = QStringLiteral("cannot read the encoder ") + settings.Encoder;
        return false;
    }

    struct Job
    {
        QString Name, Spoken, Key;
    };
    QHash<QString, QString> old = readState(stateFile);
    QHash<QString, QString> state;
    std::vector<Job> jobs;
    for (const QuestionLine& q : lines) {
        QStringList said;
        for (int i = 0; i < std::max(1, settings.Repeat); ++i)
            said.append(SpokenText(q.Text, overrides));
        const QString spoken = said.join(QStringLiteral("，"));
        // The key covers what shapes the sound, including the encoder's contents, so a change in
        // any of it makes the prompt again. The line breaks keep values apart: speed 12 with gap 0
        // and speed 1 with gap 20 would otherwise both read 120.
        const QString key = QString::fromLatin1(
            QCryptographicHash::hash((settings.Voice + QLatin1Char('\n') +
                                      QString::number(settings.WordsPerMinute) + QLatin1Char('\n') +
                                      QString::number(settings.WordGap) + QLatin1Char('\n') + spoken)
                                             .toUtf8() +
                                         '\n' + encoderId,
                                     QCryptographicHash::Sha1)
                .toHex());
        // The key alone is not enough, because an MP3 deleted from the folder has to be made
        // again.
        if (old.value(q.Name) == key && QFile::exists(dir.filePath(q.Name + QStringLiteral(".mp3")))) {
            state.insert(q.Name, key);
            ++run->Kept;
        } else {
            jobs.push_back({q.Name, spoken, key});
        }
    }

    // Names no longer asked for: their prompts go.
    for (const QString& mp3 : dir.entryList({QStringLiteral("*.mp3")}, QDir::Files)) {
        const QString name = mp3.chopped(4);
        const bool wanted =
            std::any_of(lines.cbegin(), lines.cend(), [&](const QuestionLine& q) { return q.Name == name; });
        if (!wanted && dir.remove(mp3))
            ++run->Removed;
    }

    // The spoken WAV files wait beside the state file, outside the installed folder.
    QTemporaryDir scratch(QFileInfo(stateFile).absolutePath() + QStringLiteral("/promptgen-XXXXXX"));
    if (!scratch.isValid()) {
        *error = QStringLiteral("cannot create a scratch folder beside ") + stateFile;
        return false;
    }
    // Speaking is quick once the voice is loaded and the library runs one synthesis at a time, so all
    // WAV files are spoken here first; the encoder processes then run side by side.
    Speaker speaker;
    // With nothing to speak, Setup is skipped, so an up-to-date folder does not fail for want of
    // espeak-ng or the voice.
    QString firstError = jobs.empty() ? QString() : speaker.Setup(settings);
    std::vector<bool> spoken(jobs.size(), false);
    // Speaking stops at the first failure. Prompts spoken before it are still encoded, and the
    // rest keep false in spoken and are skipped by the workers.
    for (size_t i = 0; i < jobs.size() && firstError.isEmpty(); ++i) {
        const QString why =
            speaker.Speak(jobs[i].Spoken, scratch.filePath(jobs[i].Name + QStringLiteral(".wav")));
        if (!why.isEmpty())
            firstError = jobs[i].Name + QStringLiteral(" (") + jobs[i].Spoken + QStringLiteral("): ") + why;
        spoken[i] = why.isEmpty();
    }

    std::atomic<size_t> next{0};
    QMutex lock;
    auto worker = [&]() {
        // The atomic counter gives each index to exactly one worker.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            if (!spoken[i])
                continue;
            const Job& job = jobs[i];
            const QString wav = scratch.filePath(job.Name + QStringLiteral(".wav"));
            const QString why =
                runProcess(settings.Encoder, {wav, dir.filePath(job.Name + QStringLiteral(".mp3"))});
            QFile::remove(wav);
            // Taken only after the encoder has ended, so the processes overlap. It guards state,
            // the run counters and firstError, which the workers share.
            QMutexLocker locked(&lock);
            if (why.isEmpty()) {
                state.insert(job.Name, job.Key);
                ++run->Made;
            } else if (firstError.isEmpty()) {
                firstError = job.Name + QStringLiteral(" (") + job.Spoken + QStringLiteral("): ") + why;
            }
        }
    };
    std::vector<std::thread> threads;
    // No more threads than prompts: 8 allowed jobs and 3 prompts start 3 threads.
    const int count = std::max(1, std::min(settings.Jobs, int(jobs.size())));
    for (int t = 0; t < count && !jobs.empty(); ++t)
        threads.emplace_back(worker);
    for (std::thread& t : threads)
        t.join();

    // The state is written even after a failure, so the prompts that did succeed are not made
    // again next time.
    if (!writeState(stateFile, state, error))
        return false;
    if (!firstError.isEmpty()) {
        *error = firstError;
        return false;
    }
    return true;
}
