/*
 * Packs real folders with ZipFolder, unpacks them with UnzipArchive and compares both sides by
 * name and digest, with the command-line tools as a second opinion on the format. Archives that
 * must be refused are built with libzip or by patching finished bytes, and the checks then look at
 * what is left on disk. All files live in numbered folders below one temporary folder, so rows do
 * not meet each other's files. The replace question is shared state: tests that install one put an
 * empty one back after unpacking.
 */
#include "audio/wavfile.h"
#include "storage/modzip.h"
#include "zipentries.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <cmath>
#include <zip.h>

// The archive wrappers against real libzip and the Debian zip and unzip programs.
class TestModZip : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Counts up through the whole run and is not reset between tests, so the same stem gives
    // "work-1", then "work-2", and no folder is used twice.
    int m_serial = 0;

    // A fresh folder below the test's temporary folder.
    QString freshFolder(const QString& stem)
    {
        const QString path = m_tmp.path() + QStringLiteral("/%1-%2").arg(stem).arg(++m_serial);
        QDir().mkpath(path);
        return path;
    }

    // Creates missing parent folders first. A failed check in here marks the test as failed but
    // returns only from this helper; the caller carries on.
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // An unreadable or missing file gives the same empty result as an empty file.
    static QByteArray readBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Puts the three-byte UTF-8 mark before the text, so even an empty text gives a file of three
    // bytes.
    static QByteArray utf8Bom(const QString& text) { return QByteArray("\xEF\xBB\xBF") + text.toUtf8(); }

    // An 8-bit mono 44.1 kHz recording of a short tone, as the recorder writes them.
    static QByteArray wavTone(int milliseconds)
    {
        // One byte per sample: 300 ms gives 44100 * 300 / 1000 = 13230 bytes. The product is an
        // int, so lengths beyond about 48 seconds would overflow.
        const int samples = 44100 * milliseconds / 1000;
        QByteArray data(samples, Qt::Uninitialized);
        // 8-bit WAV samples are unsigned with silence at 128. A swing of 90 keeps them between 38
        // and 218, clear of wrapping round.
        for (int i = 0; i < samples; ++i)
            data[i] = char(128 + int(90 * std::sin(i * 2 * M_PI * 440 / 44100)));
        return MakeWavFile(data, 1, 44100, 8);
    }

    // A game-2 working folder: config.ini, extension-less Chinese text files, a recording with its MP3
    // and an empty sub-folder.
    QString makeWorkFolder()
    {
        const QString work = freshFolder(QStringLiteral("work"));
        writeBytes(work + QStringLiteral("/config.ini"), "[Main]\r\nGame=\"2\"\r\n");
        writeBytes(work + QStringLiteral("/game2/Text0000"), utf8Bom(QStringLiteral("日")));
        writeBytes(work + QStringLiteral("/game2/Ans0000"), utf8Bom(QStringLiteral("a")));
        writeBytes(work + QStringLiteral("/game2/Text0001"), utf8Bom(QStringLiteral("翠嵐")));
        writeBytes(work + QStringLiteral("/game2/Ans0001"), utf8Bom(QStringLiteral("ydl,yd")));
        writeBytes(work + QStringLiteral("/game2/Text0002"), utf8Bom(QString()));
        writeBytes(work + QStringLiteral("/game2/0002.wav"), wavTone(300));
        // The result of the encoder is not checked here; roundTripKeepsTheWholeTree verifies that
        // the MP3 exists.
        QProcess lame;
        lame.start(QStringLiteral("lame"),
                   {QStringLiteral("--quiet"), work + QStringLiteral("/game2/0002.wav"),
                    work + QStringLiteral("/game2/0002.mp3")});
        lame.waitForFinished(30000);
        // No file would bring this folder back when unpacking, so it survives only if the archive
        // has an entry for the folder itself.
        QDir().mkpath(work + QStringLiteral("/game2/empty"));
        return work;
    }

    // Every file and folder below root, relative, folders ending in "/", with a digest of each file.
    static QMap<QString, QByteArray> tree(const QString& root)
    {
        // The map sorts by name, so two trees are equal whatever order the file system lists them
        // in. Times and permissions are not part of the comparison. A missing or empty root gives
        // an empty map.
        QMap<QString, QByteArray> result;
        // Hidden entries are included so that a temporary file left behind shows up as a
        // difference.
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString name = QDir(root).relativeFilePath(it.filePath());
            if (it.fileInfo().isDir())
                result.insert(name + QLatin1Char('/'), QByteArray());
            else
                result.insert(name,
                              QCryptographicHash::hash(readBytes(it.filePath()), QCryptographicHash::Sha1));
        }
        return result;
    }

    // Returns the program's exit code, or -1 when it cannot start, takes longer than a minute or
    // crashes. The output is filled only when the program finished in time, and holds standard
    // output without the error stream.
    static int run(const QString& program, const QStringList& args, const QString& dir = QString(),
                   QByteArray* output = nullptr)
    {
        QProcess p;
        if (!dir.isEmpty())
            p.setWorkingDirectory(dir);
        p.start(program, args);
        if (!p.waitForFinished(60000))
            return -1;
        if (output)
            *output = p.readAllStandardOutput();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Archives another tool could hand the teacher: each built with libzip directly.
    enum Hostile
    {
        ParentEntry,
        NestedParent,
        BackslashParent,
        AbsoluteEntry,
        SymlinkEntry,
        AesEntry
    };

    // Only two kinds use outsideTarget: the absolute entry takes it as its name, the link entry as
    // the place it points to. The other kinds carry their way out in a relative name.
    QString makeHostileArchive(Hostile kind, const QString& outsideTarget)
    {
        const QString path = freshFolder(QStringLiteral("arch")) + QStringLiteral("/hostile.lum");
        zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        static const char good[] = "[Main]\r\nGame=\"2\"\r\n";
        static const char evil[] = "evil";
        // libzip does not copy the buffer; it reads it when the archive is closed. The data must
        // therefore live until zip_close, which is why the contents are static. The length passed
        // for the text arrays leaves out the terminating zero.
        auto add = [za](const QByteArray& name, const char* data, size_t size) {
            zip_source_t* src = zip_source_buffer(za, data, size, 0);
            const zip_int64_t index = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8);
            return index;
        };
        // A harmless entry first: the bad one later must still leave nothing behind.
        add("config.ini", good, sizeof good - 1);
        switch (kind) {
        case ParentEntry:
            add("../evil", evil, 4);
            break;
        // One folder down and two up: from ".../work/" this also ends at ".../evil", but the name
        // does not begin with the parent folder.
        case NestedParent:
            add("game2/../../evil", evil, 4);
            break;
        // To Linux this is one file name with backslashes in it; it climbs out only where
        // backslashes count as separators. It must be refused all the same.
        case BackslashParent:
            add("game2\\..\\..\\evil", evil, 4);
            break;
        case AbsoluteEntry:
            add(QFile::encodeName(outsideTarget), evil, 4);
            break;
        // A link entry stores its target as content. The Unix mode sits in the upper 16 bits of
        // the attributes: 0120000 marks a link and 0777 are its permissions. The static copy keeps
        // the bytes alive after this block, until the archive is closed.
        case SymlinkEntry: {
            const QByteArray target = QFile::encodeName(outsideTarget);
            static QByteArray keep;
            keep = target;
            const zip_int64_t i = add("game2/link", keep.constData(), size_t(keep.size()));
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
            break;
        }
        // The name is harmless and only the encryption is wrong: the test unpacks with an empty
        // password.
        case AesEntry: {
            const zip_int64_t i = add("game2/Text0000", evil, 4);
            zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_AES_256, "secret");
            break;
        }
        }
        // The file is written only here, so errors in the sources surface now. An empty path tells
        // the caller that there is no archive to test.
        if (zip_close(za) != 0)
            return QString();
        return path;
    }

private slots:
    // Qt Test runs this before the other tests and skips them all if it fails, so a missing tool
    // is reported once and by name.
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty(), "the zip tool is needed");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty(),
                 "the unzip tool is needed");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("lame")).isEmpty(),
                 "the lame tool is needed");
    }

    void roundTripKeepsTheWholeTree()
    {
        const QString work = makeWorkFolder();
        QVERIFY(QFileInfo::exists(work + QStringLiteral("/game2/0002.mp3")));
        const QString destFolder = freshFolder(QStringLiteral("dest"));
        const QString archive = destFolder + QStringLiteral("/week3.lum");
        QVERIFY(ZipFolder(work + QLatin1Char('/'), archive, QString()));
        // The parts the files were compressed in are gone with the save.
        QCOMPARE(QDir(destFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("week3.lum")});
        // The last folder does not exist yet, so unpacking has to create it. The trailing slash is
        // given here and on the source; other tests leave it out, and both forms must work.
        const QString target = freshFolder(QStringLiteral("unpacked")) + QStringLiteral("/work/");
        QVERIFY(UnzipArchive(archive, target, QString()));
        QCOMPARE(tree(target), tree(work));
        // Comparing the trees would also succeed if the empty folder were missing on both sides,
        // so it is checked on its own.
        QVERIFY(QFileInfo(target + QStringLiteral("game2/empty")).isDir());
    }

    void archiveHasRelativeNamesFolderEntriesAndLevel9Deflate()
    {
        const QString work = makeWorkFolder();
        const QString archive = freshFolder(QStringLiteral("dest")) + QStringLiteral("/a.lum");
        QVERIFY(ZipFolder(work, archive, QString()));
        // Names are relative to the packed folder, with "/" at the end of folders. A folder comes
        // before its contents, and here the files of game2 come before its sub-folder.
        const QStringList expected = {QStringLiteral("config.ini"),     QStringLiteral("game2/"),
                                      QStringLiteral("game2/0002.mp3"), QStringLiteral("game2/0002.wav"),
                                      QStringLiteral("game2/Ans0000"),  QStringLiteral("game2/Ans0001"),
                                      QStringLiteral("game2/Text0000"), QStringLiteral("game2/Text0001"),
                                      QStringLiteral("game2/Text0002"), QStringLiteral("game2/empty/")};
        // In the order of the folder's listing, although the files are compressed in parts.
        QCOMPARE(ZipEntryNames(archive), expected);

        zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr);
        QVERIFY(za);
        int length = -1;
        // An absent comment may be reported as a null pointer or as length zero; either is
        // accepted.
        QVERIFY(zip_get_archive_comment(za, &length, 0) == nullptr || length == 0);
        for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
            zip_stat_t st;
            QCOMPARE(zip_stat_index(za, zip_uint64_t(i), 0, &st), 0);
            QCOMPARE(st.encryption_method, zip_uint16_t(ZIP_EM_NONE));
            const QString name = QString::fromUtf8(st.name);
            // Entries without data tell nothing about compression. Text0002 is still looked at,
            // because its mark makes it three bytes long.
            if (name.endsWith(QLatin1Char('/')) || st.size == 0)
                continue;
            // The tone compresses well; the MP3 may be stored when deflate does not pay.
            if (name.endsWith(QLatin1String(".wav")))
                QCOMPARE(st.comp_method, zip_uint16_t(ZIP_CM_DEFLATE));
            QVERIFY(st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_STORE);
        }
        // Closes the archive without writing, as it was only read.
        zip_discard(za);
    }

    void unzipToolListsAndExtractsOurArchive()
    {
        const QString work = makeWorkFolder();
        const QString archive = freshFolder(QStringLiteral("dest")) + QStringLiteral("/b.lum");
        QVERIFY(ZipFolder(work, archive, QString()));
        QByteArray listing;
        QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-l"), archive}, QString(), &listing), 0);
        for (const char* name : {"config.ini", "game2/", "game2/Text0001", "game2/0002.mp3", "game2/empty/"})
            QVERIFY2(listing.contains(name), name);
        // Testing makes unzip decompress each entry and compare its checksum, which the listing
        // above does not do.
        QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}), 0);
        const QString target = freshFolder(QStringLiteral("unzip-tool"));
        QCOMPARE(run(QStringLiteral("unzip"), {QStringLiteral("-q"), archive, QStringLiteral("-d"), target}),
                 0);
        QCOMPARE(tree(target), tree(work));
    }

    void zipToolArchiveOpens()
    {
        const QString work = makeWorkFolder();
        const QString archive = freshFolder(QStringLiteral("dest")) + QStringLiteral("/c.lum");
        // The tool runs inside the work folder and packs ".", so the names come out relative to it
        // and the trees can be compared directly.
        QCOMPARE(run(QStringLiteral("zip"),
                     {QStringLiteral("-r"), QStringLiteral("-q"), archive, QStringLiteral(".")}, work),
                 0);
        const QString target = freshFolder(QStringLiteral("from-zip-tool"));
        QVERIFY(UnzipArchive(archive, target, QString()));
        QCOMPARE(tree(target), tree(work));
    }

    void zipRefuses_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("dest");
        // Several rows share this path, and each needs it to be absent afterwards. That works
        // because no row may create it.
        const QString dest = m_tmp.path() + QStringLiteral("/refused.lum");
        const QString empty = freshFolder(QStringLiteral("empty"));
        // A folder holding nothing but names that begin with a dot counts as empty, the same rule
        // folderChecks tests on IsFolderEmpty.
        const QString dotsOnly = freshFolder(QStringLiteral("dots"));
        writeBytes(dotsOnly + QStringLiteral("/.hidden"), "x");
        const QString full = makeWorkFolder();
        QTest::newRow("missingSourceFolder") << m_tmp.path() + QStringLiteral("/nowhere/") << dest;
        QTest::newRow("emptySourceFolder") << empty << dest;
        QTest::newRow("sourceWithOnlyDotEntries") << dotsOnly << dest;
        QTest::newRow("emptyArchivePath") << full << QString();
        QTest::newRow("archiveFolderMissing")
            << full << m_tmp.path() + QStringLiteral("/no/such/folder/x.lum");
    }

    void zipRefuses()
    {
        QFETCH(QString, source);
        QFETCH(QString, dest);
        QVERIFY(!ZipFolder(source, dest, QString()));
        if (!dest.isEmpty())
            QVERIFY(!QFileInfo::exists(dest));
    }

    // An archive whose directory lies about its sizes, made with libzip and then patched: one entry,
    // deflated, its uncompressed size in the local and the central header set to declaredSize.
    QString makeLyingArchive(const QString& name, const QByteArray& content, quint32 declaredSize)
    {
        const QString path = freshFolder(QStringLiteral("lying")) + QLatin1Char('/') + name;
        zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        if (!za)
            return QString();
        // A folder entry comes before the lying one, so the test can see whether anything unpacked
        // earlier is taken back.
        zip_dir_add(za, "game2", ZIP_FL_ENC_UTF_8);
        zip_source_t* src = zip_source_buffer(za, content.constData(), zip_uint64_t(content.size()), 0);
        const zip_int64_t i = zip_file_add(za, "game2/Voice0000.wav", src, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
        if (zip_close(za) != 0)
            return QString();
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite))
            return QString();
        QByteArray bytes = f.readAll();
        // The name appears first in the local header and last in the central directory. The fixed
        // part before it is 30 bytes in the first and 46 in the second, so stepping back reaches
        // each header's start. A name not found gives -1 - 30 = -31 and is caught by the test
        // below, as is a wrong signature.
        const qsizetype entryLocal = bytes.indexOf("game2/Voice0000.wav") - 30;
        const qsizetype entryCentral = bytes.lastIndexOf("game2/Voice0000.wav") - 46;
        if (entryLocal < 0 || entryCentral < 0 || !bytes.mid(entryLocal).startsWith("PK\x03\x04") ||
            !bytes.mid(entryCentral).startsWith("PK\x01\x02"))
            return QString();
        // The uncompressed size is a little-endian 32-bit field, at offset 22 in the local header
        // and 24 in the central one. Both must be changed, or the headers would contradict each
        // other. Compressed size and checksum stay true, so the data itself can still be inflated.
        qToLittleEndian<quint32>(declaredSize, bytes.data() + entryLocal + 22);
        qToLittleEndian<quint32>(declaredSize, bytes.data() + entryCentral + 24);
        // The patch keeps the length, so writing over the old bytes from the start is enough and
        // no offset in the archive moves.
        f.seek(0);
        f.write(bytes);
        return path;
    }

    void unpackingIsBounded_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<quint32>("declared");
        QTest::addColumn<QString>("reason");
        // The two rows lie in opposite directions. The first declares 2147483632 bytes for 1000
        // real ones and must fail on the declared total. The second declares 1 byte for 52428800,
        // so its total looks harmless and the lie shows only while inflating. The zeros compress
        // so well that the archive stays small.
        QTest::newRow("declared total beyond any project")
            << QByteArray(1000, 'a') << quint32(0x7FFFFFF0) << QStringLiteral("more than");
        QTest::newRow("entry holding more than it declares")
            << QByteArray(50 * 1024 * 1024, '\0') << quint32(1) << QStringLiteral("declares");
    }
    void unpackingIsBounded()
    {
        QFETCH(QByteArray, content);
        QFETCH(quint32, declared);
        QFETCH(QString, reason);
        const QString archive = makeLyingArchive(QStringLiteral("bomb.lum"), content, declared);
        QVERIFY(!archive.isEmpty());
        const QString work = freshFolder(QStringLiteral("bounded")) + QStringLiteral("/work/");
        QVERIFY(QDir().mkpath(work));
        const Result unpacked = UnzipArchive(archive, work, QString());
        QVERIFY(!unpacked);
        // The wording of the error tells which limit stopped the unpacking, so a refusal for some
        // unrelated reason does not pass.
        QVERIFY2(unpacked.error.contains(reason), qPrintable(unpacked.error));
        // Even the game2 folder, which comes before the bad entry in the archive, must be gone.
        QVERIFY(tree(work).isEmpty());
    }

    void hostileArchiveWritesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("parentFolderEntry") << int(ParentEntry);
        QTest::newRow("parentFolderInsideName") << int(NestedParent);
        QTest::newRow("parentFolderWithBackslashes") << int(BackslashParent);
        QTest::newRow("absolutePathEntry") << int(AbsoluteEntry);
        QTest::newRow("symbolicLinkEntry") << int(SymlinkEntry);
        QTest::newRow("encryptedEntry") << int(AesEntry);
    }

    void hostileArchiveWritesNothing()
    {
        QFETCH(int, kind);
        const QString root = freshFolder(QStringLiteral("hostile"));
        const QString work = root + QStringLiteral("/work/");
        QVERIFY(QDir().mkpath(work));
        // This is where "../evil" leads from the work folder, so an escape would show up beside
        // it.
        const QString outside = root + QStringLiteral("/evil");
        const QString archive = makeHostileArchive(Hostile(kind), outside);
        QVERIFY(!archive.isEmpty());
        bool asked = false;
        // Answers yes, so a wrongly asked question would let the writing go on and be noticed in
        // both ways.
        SetReplaceQuestion([&asked](const QString&) {
            asked = true;
            return ReplaceAnswer::Yes;
        });
        QVERIFY(!UnzipArchive(archive, work, QString()));
        SetReplaceQuestion({});
        QVERIFY(!asked);
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("work")});
        QVERIFY(tree(work).isEmpty());
        // One level higher still, for an entry that climbs further than its name suggests.
        QVERIFY(!QFileInfo::exists(m_tmp.path() + QStringLiteral("/evil")));
    }

    void unreadableFileFails_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::newRow("encryptedByZipTool") << QByteArray("encrypted");
        QTest::newRow("truncatedArchive") << QByteArray("truncated");
        QTest::newRow("damagedEntryData") << QByteArray("damaged");
        QTest::newRow("textFileNotZip") << QByteArray("text");
        QTest::newRow("emptyFile") << QByteArray("empty");
        QTest::newRow("missingFile") << QByteArray("missing");
    }

    void unreadableFileFails()
    {
        QFETCH(QByteArray, kind);
        const QString work = makeWorkFolder();
        const QString archive = freshFolder(QStringLiteral("bad")) + QStringLiteral("/bad.lum");
        // The kind "missing" matches no branch below, so the archive path is left without a file.
        if (kind == "encrypted") {
            // The tool's own password option uses the traditional zip encryption, not the AES of
            // the hostile archives.
            QCOMPARE(run(QStringLiteral("zip"),
                         {QStringLiteral("-r"), QStringLiteral("-q"), QStringLiteral("-P"),
                          QStringLiteral("secret"), archive, QStringLiteral(".")},
                         work),
                     0);
        } else if (kind == "truncated" || kind == "damaged") {
            QVERIFY(ZipFolder(work, archive, QString()));
            QByteArray bytes = readBytes(archive);
            // The central directory stands at the end of a zip file, so half a file has lost it
            // and cannot be opened as an archive.
            if (kind == "truncated") {
                bytes.truncate(bytes.size() / 2);
            } else {
                // Flip bytes inside the recording's compressed data; the names stay readable.
                const qsizetype at = bytes.indexOf("game2/0002.wav") + 40;
                // The first match is in the local header. The name has 14 characters, so 40 bytes
                // on is 26 past its end. XOR with a value other than zero changes each of the up
                // to 64 bytes. The directory at the end stays whole, so the archive opens and the
                // damage shows only when the entry is read.
                for (qsizetype i = at; i < at + 64 && i < bytes.size(); ++i)
                    bytes[i] = char(bytes[i] ^ 0x5A);
            }
            writeBytes(archive, bytes);
        } else if (kind == "text") {
            writeBytes(archive, "This is a note, not an archive.\r\n");
        } else if (kind == "empty") {
            writeBytes(archive, QByteArray());
        }
        bool asked = false;
        SetReplaceQuestion([&asked](const QString&) {
            asked = true;
            return ReplaceAnswer::Yes;
        });
        const QString root = freshFolder(QStringLiteral("bad-target"));
        QVERIFY(!UnzipArchive(archive, root + QStringLiteral("/work"), QString()));
        SetReplaceQuestion({});
        QVERIFY(!asked);
        // The target folder may or may not have been created; nothing else may appear next to it.
        const QStringList left = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QVERIFY(left.isEmpty() || left == QStringList{QStringLiteral("work")});
    }

    void entryNamedTwiceAsksBeforeReplacing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("questions");
        // Two names come twice, so yes and no each lead to two questions. Cancel settles the rest
        // as well: the first question is the only one, and b.txt keeps its old content unasked.
        QTest::newRow("yesReplacesEachFile")
            << int(ReplaceAnswer::Yes) << QByteArray("new-a") << QByteArray("new-b") << 2;
        QTest::newRow("noKeepsEachFile")
            << int(ReplaceAnswer::No) << QByteArray("old-a") << QByteArray("old-b") << 2;
        QTest::newRow("cancelKeepsEveryFile")
            << int(ReplaceAnswer::Cancel) << QByteArray("old-a") << QByteArray("old-b") << 1;
    }

    void entryNamedTwiceAsksBeforeReplacing()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(int, questions);
        // Four entries, renamed in place afterwards so that "a.txt" and "b.txt" each come twice.
        const QString archive = freshFolder(QStringLiteral("twice")) + QStringLiteral("/twice.zip");
        zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        QVERIFY(za);
        // libzip refuses to add a name that is already there, so the second pair differs in case
        // until the archive is written.
        const char* names[] = {"a.txt", "b.txt", "A.txt", "B.txt"};
        const char* data[] = {"old-a", "old-b", "new-a", "new-b"};
        for (int i = 0; i < 4; ++i)
            zip_file_add(za, names[i], zip_source_buffer(za, data[i], 5, 0), 0);
        QCOMPARE(zip_close(za), 0);
        QByteArray bytes = readBytes(archive);
        // The replacement has the same length and hits both the local header and the directory, so
        // all offsets stay right. Checksums cover the contents and not the names.
        bytes.replace("A.txt", "a.txt");
        bytes.replace("B.txt", "b.txt");
        writeBytes(archive, bytes);

        QStringList asked;
        SetReplaceQuestion([&asked, answer](const QString& name) {
            asked << name;
            return ReplaceAnswer(answer);
        });
        const QString target = freshFolder(QStringLiteral("twice-target"));
        // The target starts empty, so the first a.txt and b.txt are written without asking and
        // only their second copies raise the question. Unpacking counts as successful even after a
        // cancel.
        QVERIFY(UnzipArchive(archive, target, QString()));
        SetReplaceQuestion({});
        // The size is compared before the first name is read, since the list may not be empty
        // there.
        QCOMPARE(asked.size(), questions);
        QCOMPARE(asked.first(), QStringLiteral("a.txt"));
        QCOMPARE(readBytes(target + QStringLiteral("/a.txt")), first);
        QCOMPARE(readBytes(target + QStringLiteral("/b.txt")), second);
    }

    void failedSaveLeavesOldArchiveIntact()
    {
        const QString work = makeWorkFolder();
        const QString destFolder = freshFolder(QStringLiteral("keep"));
        const QString archive = destFolder + QStringLiteral("/week3.lum");
        QVERIFY(ZipFolder(work, archive, QString()));
        // The text added below makes the next archive differ from this one, so equal bytes
        // afterwards show that the old file was left alone.
        const QByteArray before = readBytes(archive);
        // The recording vanishes after it was listed: libzip fails while it writes the new archive.
        writeBytes(work + QStringLiteral("/game2/Text0003"), utf8Bom(QStringLiteral("新")));
        // The last argument is called during the save, which is how the file can disappear between
        // listing and reading.
        const Result saved = ZipFolder(work, archive, QString(),
                                       [work] { QFile::remove(work + QStringLiteral("/game2/0002.wav")); });
        QVERIFY(!saved);
        // The reason names the archive being written, for the message beneath the fixed text.
        QVERIFY2(saved.error.contains(archive), qPrintable(saved.error));
        QCOMPARE(readBytes(archive), before);
        // The failed attempt must also take its own temporary file away.
        QCOMPARE(QDir(destFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("week3.lum")});
    }

    // A save killed part-way leaves its hidden temporary file beside the project; the next save of that
    // project, or the editor's start in the projects' folder, removes exactly those and nothing else.
    void saveLeftoversAreRemoved_data()
    {
        // A leftover is named with a dot, the project's file name, eight lower-case hex digits and
        // ".tmp", optionally followed by an ending such as ".Xy12Ab". Saving week3.lum may remove
        // only week3's leftovers; the clean-up at the start covers those of any .lum project in
        // the folder. The rows that stay break one part of this form each.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("goesAtSave");
        QTest::addColumn<bool>("goesAtStart");
        const QString file = QStringLiteral("file");
        QTest::newRow("our temporary name")
            << QStringLiteral(".week3.lum.0a1b2c3d.tmp") << file << true << true;
        QTest::newRow("libzip's temporary name")
            << QStringLiteral(".week3.lum.0a1b2c3d.tmp.Xy12Ab") << file << true << true;
        QTest::newRow("another project's leftover")
            << QStringLiteral(".week4.lum.0a1b2c3d.tmp.Xy12Ab") << file << false << true;
        QTest::newRow("visible file of that form")
            << QStringLiteral("week3.lum.0a1b2c3d.tmp") << file << false << false;
        QTest::newRow("teacher's hidden copy") << QStringLiteral(".week3.lum.tmp") << file << false << false;
        QTest::newRow("other suffix")
            << QStringLiteral(".week3.lum.0a1b2c3d.tmp.txt") << file << false << false;
        QTest::newRow("not our hex") << QStringLiteral(".week3.lum.0A1B2C3D.tmp") << file << false << false;
        QTest::newRow("not a project") << QStringLiteral(".notes.txt.0a1b2c3d.tmp") << file << false << false;
        // These last two names fit the form as well as the Xy12Ab one does, so only being a link
        // or a folder spares them.
        QTest::newRow("link of that name")
            << QStringLiteral(".week3.lum.0a1b2c3d.tmp.Lk12Ab") << QStringLiteral("link") << false << false;
        QTest::newRow("folder of that name")
            << QStringLiteral(".week3.lum.0a1b2c3d.tmp.Dr12Ab") << QStringLiteral("folder") << false << false;
    }
    void saveLeftoversAreRemoved()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, goesAtSave);
        QFETCH(bool, goesAtStart);
        const QString work = makeWorkFolder();
        const QString destFolder = freshFolder(QStringLiteral("leftover"));
        // The link points here, into another folder. Reading this file at the end shows that no
        // clean-up followed the link and removed or changed its target.
        const QString target = freshFolder(QStringLiteral("target")) + QStringLiteral("/kept.lum");
        writeBytes(target, "the link's target");
        const QString archive = destFolder + QStringLiteral("/week3.lum");
        const QString path = destFolder + QLatin1Char('/') + name;
        // Used up to twice for the same name. The folder gets a sub-folder inside, so it is not
        // empty.
        auto plant = [&] {
            if (kind == QLatin1String("link"))
                QVERIFY(QFile::link(target, path));
            else if (kind == QLatin1String("folder"))
                QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
            else
                writeBytes(path, "half an archive");
        };
        plant();
        QVERIFY(ZipFolder(work, archive, QString()));
        // exists() follows links and would call a dangling one missing, so the link itself is
        // asked about too.
        QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !goesAtSave);

        // When the save has already removed the leftover it is planted again, so that the clean-up
        // at the start gets something to act on in each row.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            plant();
        RemoveSaveLeftovers(destFolder);
        QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !goesAtStart);
        QCOMPARE(readBytes(target), QByteArray("the link's target"));
        // The finished project lies in the same folder and must outlive both clean-ups.
        QVERIFY(QFileInfo(archive).isFile());
    }

    void savingAgainDropsDeletedFiles()
    {
        const QString work = makeWorkFolder();
        const QString archive = freshFolder(QStringLiteral("again")) + QStringLiteral("/week3.lum");
        QVERIFY(ZipFolder(work, archive, QString()));
        QVERIFY(ZipEntryNames(archive).contains(QStringLiteral("game2/0002.mp3")));
        // The old archive still holds this file. If saving merely updated it, the entry would stay
        // and come back at the next opening.
        QVERIFY(QFile::remove(work + QStringLiteral("/game2/0002.mp3")));
        QVERIFY(ZipFolder(work, archive, QString()));
        QVERIFY(!ZipEntryNames(archive).contains(QStringLiteral("game2/0002.mp3")));
        QVERIFY(ZipEntryNames(archive).contains(QStringLiteral("game2/0002.wav")));
    }

    void archiveInsideSourceIsNotPackedIntoItself()
    {
        const QString work = makeWorkFolder();
        const QString archive = work + QStringLiteral("/self.lum");
        QVERIFY(ZipFolder(work, archive, QString()));
        // The second save is the one that matters: only now does the archive lie in the folder
        // while it is being listed.
        QVERIFY(ZipFolder(work, archive, QString()));
        QVERIFY(!ZipEntryNames(archive).contains(QStringLiteral("self.lum")));
    }

    void passwordProtectsEntries()
    {
        const QString work = makeWorkFolder();
        const QString archive = freshFolder(QStringLiteral("pw")) + QStringLiteral("/pw.lum");
        QVERIFY(ZipFolder(work, archive, QStringLiteral("secret")));
        // Each attempt gets its own folder, so nothing a refused one might leave can disturb the
        // comparison after the right password.
        QVERIFY(!UnzipArchive(archive, freshFolder(QStringLiteral("pw-none")), QString()));
        QVERIFY(!UnzipArchive(archive, freshFolder(QStringLiteral("pw-wrong")), QStringLiteral("wrong")));
        const QString target = freshFolder(QStringLiteral("pw-right"));
        QVERIFY(UnzipArchive(archive, target, QStringLiteral("secret")));
        QCOMPARE(tree(target), tree(work));
    }

    void folderChecks_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("empty");
        const QString plain = freshFolder(QStringLiteral("plain"));
        writeBytes(plain + QStringLiteral("/Text0000"), "x");
        // A sub-folder counts as content even though there is no file in it.
        const QString onlySub = freshFolder(QStringLiteral("onlysub"));
        QDir().mkpath(onlySub + QStringLiteral("/game2"));
        const QString dots = freshFolder(QStringLiteral("dotsonly"));
        writeBytes(dots + QStringLiteral("/.keep"), "x");
        QTest::newRow("folderWithFile") << plain << true << false;
        QTest::newRow("folderWithSlash") << plain + QLatin1Char('/') << true << false;
        QTest::newRow("folderWithOnlySubFolder") << onlySub << true << false;
        QTest::newRow("folderWithOnlyDotEntries") << dots << true << true;
        QTest::newRow("emptyFolder") << freshFolder(QStringLiteral("void")) << true << true;
        // A missing folder, like a path that is really a file, is reported as not found and also
        // as empty. Empty alone therefore does not mean that the folder exists.
        QTest::newRow("missingFolder") << m_tmp.path() + QStringLiteral("/missing") << false << true;
        QTest::newRow("fileIsNoFolder") << plain + QStringLiteral("/Text0000") << false << true;
    }

    void folderChecks()
    {
        QFETCH(QString, folder);
        QFETCH(bool, found);
        QFETCH(bool, empty);
        QCOMPARE(FolderFound(folder), found);
        QCOMPARE(IsFolderEmpty(folder), empty);
    }

    void eventsRunWhileArchiving()
    {
        // A large recording of low entropy keeps deflate and inflate busy for many of the pump's
        // 15 ms steps, on a fast machine too (a stored copy of random bytes unpacks in a few ms).
        const QString work = freshFolder(QStringLiteral("big"));
        // 16 MiB with values from 0 to 15, which is 4 bits of information in each byte: deflate
        // can shrink it to about half but has to work for it. The fixed seed gives the same bytes
        // in each run.
        QByteArray noise(16 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(7);
        for (char& byte : noise)
            byte = char(generator.bounded(16));
        writeBytes(work + QStringLiteral("/game2/0001.wav"), noise);
        int ticks = 0;
        QTimer timer;
        timer.setInterval(1);
        // The timer can fire only while events are processed. The test runs no event loop of its
        // own, so each tick was let through by the archive call. The counter needs no lock, since
        // the timer fires in this same thread.
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start();
        const QString archive = freshFolder(QStringLiteral("big-dest")) + QStringLiteral("/big.lum");
        QElapsedTimer clock;
        clock.start();
        QVERIFY(ZipFolder(work, archive, QString()));
        // Reads the time and starts the clock again in one step, so the unpacking is measured on
        // its own.
        const qint64 zipMs = clock.restart();
        const int duringZip = ticks;
        // Without this the ticks from packing would hide an unpacking that blocks.
        ticks = 0;
        QVERIFY(UnzipArchive(archive, freshFolder(QStringLiteral("big-out")), QString()));
        const qint64 unzipMs = clock.elapsed();
        const int duringUnzip = ticks;
        timer.stop();
        // The bounds are low because the number of ticks depends on the machine. The time in the
        // message tells a call that was too quick for a tick from one that kept events waiting.
        QVERIFY2(
            duringZip > 2,
            qPrintable(QStringLiteral("no events ran while the archive was written (%1 ms)").arg(zipMs)));
        QVERIFY2(
            duringUnzip > 0,
            qPrintable(QStringLiteral("no events ran while the archive was unpacked (%1 ms)").arg(unzipMs)));
    }
};

// The application object made here gives the timer its event dispatcher without needing a display.
QTEST_GUILESS_MAIN(TestModZip)
#include "tst_modzip.moc"
