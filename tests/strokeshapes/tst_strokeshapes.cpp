// The pictures as installed in the staging tree: what the editor offers, the exported game and the
// launcher show, and what the learner must read.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kStage = QStringLiteral(LUM_STAGE);

QString EditorParts()
{
    return kStage + u"/LUMcreator/data/game1/data/content/"_s;
}

QString LauncherParts()
{
    return kStage + u"/data/game1/data/content/"_s;
}

bool IsInk(QRgb pixel)
{
    return qGray(pixel) < 110;
}

// The width in CSS pixels at which the games show a question's picture, read from their style sheet.
int ShownPictureWidth()
{
    QFile css(QStringLiteral(LUM_SOURCE_DIR) + u"/movies/games/src/engine.css"_s);
    if (!css.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromUtf8(css.readAll());
    const QRegularExpressionMatch m =
        QRegularExpression(u"\\.prompt-pic\\s*\\{[^}]*\\bwidth:\\s*(\\d+)px"_s).match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class tst_StrokeShapes : public QObject
{
    Q_OBJECT
private slots:
    void picturesAreReadableShapes_data();
    void picturesAreReadableShapes();
    void everyKeyHasAShapeAndNamesSortByKey();
    void editorAndLauncherHoldTheSameSet();
    void defaultBackgroundIsCalm_data();
    void defaultBackgroundIsCalm();
};

void tst_StrokeShapes::picturesAreReadableShapes_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("editor") << EditorParts();
    QTest::newRow("launcher") << LauncherParts();
}

void tst_StrokeShapes::picturesAreReadableShapes()
{
    QFETCH(QString, folder);
    const QDir dir(folder);
    QVERIFY2(dir.exists(), qPrintable(folder));
    // The launcher counts every file of the folder as a question picture.
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    QVERIFY2(files.size() >= 60, qPrintable(u"%1 pictures"_s.arg(files.size())));
    const int shownWidth = ShownPictureWidth();
    QVERIFY2(shownWidth > 0, "the games' style sheet names no picture width");
    for (const QString& name : files) {
        QVERIFY2(name.endsWith(u".jpg"_s), qPrintable(name));
        QVERIFY2(name.size() >= 2 && name.at(1) >= u'a' && name.at(1) <= u'y', qPrintable(name));
        QImageReader reader(dir.filePath(name));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(name + u": "_s + reader.errorString()));
        QCOMPARE(image.width(), image.height());
        // Drawn at twice the size the games show it: sharp there, even on a screen of double density.
        QVERIFY2(image.width() >= 2 * shownWidth,
                 qPrintable(u"%1: %2 px, shown at %3"_s.arg(name).arg(image.width()).arg(shownWidth)));

        // The shape is dark ink, large and centred in the picture (measured in the editor's 121-pixel
        // box).
        const int size = image.width();
        int left = size, top = size, right = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (IsInk(image.pixel(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        QVERIFY2(right >= 0, qPrintable(name + u" has no ink"_s));
        const double unit = size / 121.0;
        const double extent = (std::max(right - left, bottom - top) + 1) / unit;
        QVERIFY2(extent >= 30 && extent <= 100, qPrintable(u"%1: ink %2 px"_s.arg(name).arg(extent)));
        QVERIFY2(std::abs((left + right) / 2.0 / unit - 60) <= 4 &&
                     std::abs((top + bottom) / 2.0 / unit - 60) <= 4,
                 qPrintable(
                     u"%1: ink box %2,%3 - %4,%5 is off centre"_s.arg(name).arg(left).arg(top).arg(right).arg(
                         bottom)));
    }
}

void tst_StrokeShapes::everyKeyHasAShapeAndNamesSortByKey()
{
    // The editor lists the parts in plain character-code order of their names; the keys then follow
    // the keyboard's letters a to y.
    QStringList names = QDir(EditorParts()).entryList({u"*.jpg"_s}, QDir::Files);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    QString keys;
    for (const QString& name : names)
        keys += name.at(1);
    QString sortedKeys = keys;
    std::sort(sortedKeys.begin(), sortedKeys.end());
    QCOMPARE(keys, sortedKeys);
    for (char16_t key = u'a'; key <= u'y'; ++key)
        QVERIFY2(keys.contains(QChar(key)), qPrintable(u"no shape for key %1"_s.arg(QChar(key))));
}

void tst_StrokeShapes::editorAndLauncherHoldTheSameSet()
{
    const QStringList editor = QDir(EditorParts()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(QDir(LauncherParts()).entryList(QDir::Files, QDir::Name), editor);
    for (const QString& name : editor) {
        QFile a(EditorParts() + name), b(LauncherParts() + name);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(name));
    }
}

void tst_StrokeShapes::defaultBackgroundIsCalm_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("editor default") << kStage + u"/LUMcreator/data/game5/bg.png"_s;
    QTest::newRow("launcher game 5") << kStage + u"/data/game5/data/Bg.png"_s;
}

void tst_StrokeShapes::defaultBackgroundIsCalm()
{
    QFETCH(QString, path);
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(800, 600));
    // Where the passage lies the picture is light and even, so dark text stays readable.
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = 60; y < 480; y += 3) {
        for (int x = 60; x < 740; x += 3) {
            const int g = qGray(image.pixel(x, y));
            sum += g;
            squares += double(g) * g;
            ++n;
        }
    }
    const double mean = sum / n;
    const double spread = std::sqrt(squares / n - mean * mean);
    QVERIFY2(mean > 195, qPrintable(QString::number(mean)));
    QVERIFY2(spread < 25, qPrintable(QString::number(spread)));
}

QTEST_GUILESS_MAIN(tst_StrokeShapes)
#include "tst_strokeshapes.moc"
