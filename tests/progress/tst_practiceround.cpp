// A practice round of game 2 as the preparation makes it: the missed items that are due come first, with
// their prompts in the chosen voice, then new items; an item no longer installed is asked without a prompt.
#include "../launcher/launcherfixture.h"
#include "preparation/gamepreparation.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_practiceround : public QObject
{
    Q_OBJECT
private slots:
    void dueItemsFirstThenNew_data();
    void dueItemsFirstThenNew();
};

void tst_practiceround::dueItemsFirstThenNew_data()
{
    QTest::addColumn<QStringList>("due");
    QTest::addColumn<QStringList>("expectedFirst");
    QTest::addColumn<int>("errors");

    const QStringList chars = LauncherFixture::characters(30);
    // Position 7 stands before position 3, so the row also shows that the due order is kept
    // instead of the order in the question file.
    QTest::newRow("due items lead, with their prompts")
        << QStringList{chars.at(7), chars.at(3)} << QStringList{chars.at(7), chars.at(3)} << 0;
    QTest::newRow("nothing due: twenty new items") << QStringList() << QStringList() << 0;
    QTest::newRow("an item no longer installed is asked without a prompt")
        << QStringList{u"龘"_s, chars.at(2)} << QStringList{u"龘"_s, chars.at(2)} << 0;
}

void tst_practiceround::dueItemsFirstThenNew()
{
    QFETCH(QStringList, due);
    QFETCH(QStringList, expectedFirst);
    QFETCH(int, errors);

    LauncherFixture fx;
    fx.questionFile(2, LauncherFixture::characters(30));
    fx.characterDatabase(30);
    fx.prompts(u"game2_cant"_s, 30);
    QStringList messages;
    PreparationHooks hooks;
    // The texts are collected by reference, so the list has to outlive the preparation that holds
    // this hook.
    hooks.message = [&messages](MessageIcon, const QString& text, const QString&) { messages << text; };
    hooks.progress = [](int, int) {};
    GamePreparation preparation(fx.app, fx.scratch, 7, hooks);
    // The due items are handed over before PrepareGame, which leaves the typing.xml read below.
    preparation.SetPracticeItems(due);
    const PreparationResult result = preparation.PrepareGame(2, Voice::Cantonese);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(messages.size(), errors);

    QStringList asked, audio;
    // The space before each attribute name keeps the pattern from matching the end of a longer
    // name.
    const QRegularExpression qn(u" qn=\"([^\"]*)\""_s), sound(u" audio=\"([^\"]*)\""_s);
    for (const QString& line :
         QString::fromUtf8(fx.read(result.gameFolder + u"data/typing.xml"_s)).split(u"\r\n"_s)) {
        if (!line.trimmed().startsWith(u"<question "_s))
            continue;
        asked << qn.match(line).captured(1);
        audio << sound.match(line).captured(1);
    }
    QCOMPARE(asked.size(), 20);
    // Twenty different items: a due item is not drawn a second time among the new ones.
    QCOMPARE(QSet<QString>(asked.begin(), asked.end()).size(), 20);
    // With nothing due both sides are empty lists, so that row rests on the count and the
    // distinctness checked above.
    QCOMPARE(asked.mid(0, expectedFirst.size()), expectedFirst);
    for (int i = 0; i < expectedFirst.size(); ++i) {
        const int installedAt = LauncherFixture::characters(30).indexOf(expectedFirst.at(i));
        // Both sides must agree. For 龘 indexOf gives -1, so the audio has to be empty or the bare
        // folder; for the character at position 7 it gives 7, so a prompt must be named.
        QCOMPARE(audio.at(i).isEmpty() || audio.at(i) == u"content/"_s, installedAt < 0);
    }
}

QTEST_GUILESS_MAIN(tst_practiceround)
#include "tst_practiceround.moc"
