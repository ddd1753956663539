/*
 * Feeds a text box through its setters, key events, input-method events and the clipboard, and
 * compares its text and change signals with what each data row expects. Most tests get their box
 * from shownBox, wait until the host window is active or exposed, and then work on the inner
 * widget that Field() returns, a LineField or a QPlainTextEdit depending on the mode. The log or
 * signal spy is attached after any starting text is set, so only the change under test is
 * recorded. Each test builds its own host or box; what they share is the application clipboard,
 * which the paste tests overwrite.
 */
#include "modaldriver.h"
#include "ui/advtextbox.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include "ui/linefield.h"
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The native text box: its change events in order, the character limit, the input method and the
// settings, on a real X screen.
class TestAdvTextBox : public QObject
{
    Q_OBJECT

    // Records every change event of a box as "Name(old,new)".
    struct EventLog
    {
        // Kept in order of arrival, so one comparison with the expected list checks the order, the
        // number and the arguments of the signals.
        QStringList entries;
        void attach(AdvTextBox* box)
        {
            // Builds one slot per signal name. The slots hold the address of this log, so it must
            // stay where it is after attach and outlive the last signal of the box.
            const auto add = [this](const char* name) {
                return [this, name](const QString& o, const QString& n) {
                    entries << QString::fromLatin1(name) + u'(' + o + u',' + n + u')';
                };
            };
            QObject::connect(box, &AdvTextBox::AttemptChange, box, add("AttemptChange"));
            QObject::connect(box, &AdvTextBox::BeforeChange, box, add("BeforeChange"));
            QObject::connect(box, &AdvTextBox::Change, box, add("Change"));
            QObject::connect(box, &AdvTextBox::AttemptedChange, box, add("AttemptedChange"));
        }
    };

    // Plays the part of an input method: an optional composing event with the pre-edit text, then
    // the event that commits. Both go through sendEvent, so the field has handled them when this
    // returns. An empty pre-edit skips the composing step.
    static void commit(QWidget* field, const QString& preedit, const QString& commitText)
    {
        if (!preedit.isEmpty()) {
            QInputMethodEvent composing(preedit, {});
            QApplication::sendEvent(field, &composing);
        }
        // A default-built event has an empty pre-edit, so sending it ends the composition as well
        // as inserting the commit string.
        QInputMethodEvent done;
        done.setCommitString(commitText);
        QApplication::sendEvent(field, &done);
    }

    // The host becomes the box's parent and deletes it, so the pointer is good only while the host
    // lives. A negative maxLength leaves the limit to the field itself. The window may not be
    // active yet on return, so callers that type or paste must first wait for it.
    static AdvTextBox* shownBox(QWidget* host, int maxLength)
    {
        auto* box = new AdvTextBox(host);
        box->setGeometry(10, 10, 300, 41);
        box->SetMaxLength(maxLength);
        host->show();
        // No window manager on the test screen: the window is activated by hand.
        host->activateWindow();
        box->setFocus();
        return box;
    }

private slots:
    void eventOrder_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("action"); // "set", "init", "type", "commit"
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("events");

        QTest::newRow("setting the same text raises only the first and last")
            << u"甲"_s << u"set"_s << u"甲"_s
            << QStringList{u"AttemptChange(甲,甲)"_s, u"AttemptedChange(甲,甲)"_s};
        QTest::newRow("setting a new text raises all four with the previous text first")
            << u"甲"_s << u"set"_s << u"乙"_s
            << QStringList{u"AttemptChange(甲,乙)"_s, u"BeforeChange(甲,乙)"_s, u"Change(甲,乙)"_s,
                           u"AttemptedChange(甲,乙)"_s};
        // The old value in both events is already the new text, which is how the row proves that
        // the text was stored before the first event went out.
        QTest::newRow("TextInit stores first, so the hosts see no change")
            << u"甲"_s << u"init"_s << u"乙"_s
            << QStringList{u"AttemptChange(乙,乙)"_s, u"AttemptedChange(乙,乙)"_s};
        // The value is a single letter because keyClicks sends one key per character, and each key
        // would log its own set of events.
        QTest::newRow("a typed key is one change")
            << u"ab"_s << u"type"_s << u"c"_s
            << QStringList{u"AttemptChange(ab,abc)"_s, u"BeforeChange(ab,abc)"_s, u"Change(ab,abc)"_s,
                           u"AttemptedChange(ab,abc)"_s};
        QTest::newRow("an input-method commit is one change, the pre-edit none")
            << u"我"_s << u"commit"_s << u"們"_s
            << QStringList{u"AttemptChange(我,我們)"_s, u"BeforeChange(我,我們)"_s, u"Change(我,我們)"_s,
                           u"AttemptedChange(我,我們)"_s};
    }

    void eventOrder()
    {
        QFETCH(QString, start);
        QFETCH(QString, action);
        QFETCH(QString, value);
        QFETCH(QStringList, events);
        QWidget host;
        host.resize(400, 100);
        AdvTextBox* box = shownBox(&host, -1);
        box->SetText(start);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        auto* line = qobject_cast<LineField*>(box->Field());
        QVERIFY(line);
        // Puts the cursor behind the starting text, so typed or committed text is appended: "ab"
        // and "c" must give "abc".
        line->end(false);
        EventLog log;
        log.attach(box);
        // The commit case composes with 人 but commits another character, so a pre-edit that leaked
        // into the text or the events would show up in the comparison.
        if (action == u"set")
            box->SetText(value);
        else if (action == u"init")
            box->SetTextInit(value);
        else if (action == u"type")
            QTest::keyClicks(line, value);
        else
            commit(line, u"人"_s, value);
        QCOMPARE(log.entries, events);
        QCOMPARE(box->Text(), action == u"set" || action == u"init" ? value : start + value);
        // TextInit must follow the text after typing and commits too, not just after a setter.
        QCOMPARE(box->TextInit(), box->Text());
    }

    void limitCountsCharactersAsSeen_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("commitText");
        QTest::addColumn<QString>("expected");

        // Takes two UTF-16 units in a QString, so a limit that counted units instead of characters
        // would fail the rows that use it.
        const QString rare = QString::fromUcs4(U"𠀋"); // a character of the supplementary planes
        QTest::newRow("one character of the supplementary planes counts once")
            << 1 << QString() << rare << rare;
        QTest::newRow("a full box takes nothing more") << 1 << u"我"_s << u"們"_s << u"我"_s;
        // Two characters are there and six are allowed, so four of the six committed ones fit.
        QTest::newRow("a long commit is cut to the room left")
            << 6 << u"一二"_s << u"三四五六七八"_s << u"一二三四五六"_s;
        // One of three places is taken, so two of the three characters fit. The result is five
        // UTF-16 units long, and a cut by units would leave half a surrogate pair.
        QTest::newRow("supplementary characters are never split")
            << 3 << u"甲"_s << (rare + rare + rare) << (u"甲"_s + rare + rare);
        QTest::newRow("the field's own limit when negative")
            << -1 << QString() << u"一二三四五六七八"_s << u"一二三四五六七八"_s;
    }

    void limitCountsCharactersAsSeen()
    {
        QFETCH(int, limit);
        QFETCH(QString, start);
        QFETCH(QString, commitText);
        QFETCH(QString, expected);
        QWidget host;
        host.resize(400, 100);
        AdvTextBox* box = shownBox(&host, limit);
        box->SetText(start);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        auto* line = qobject_cast<LineField*>(box->Field());
        line->end(false);
        QSignalSpy changes(box, &AdvTextBox::Change);
        commit(line, QString(), commitText);
        QCOMPARE(box->Text(), expected);
        QCOMPARE(box->TextInit(), expected);
        // A commit that is cut still counts as one change, while a full box that takes nothing
        // must raise no Change at all.
        QCOMPARE(changes.count(), expected == start ? 0 : 1);
    }

    // The room is counted from the whole text, not from the cursor: two of six characters are
    // used, so four of the seven pasted ones go in between 甲 and 乙. The cursor ends behind them,
    // at 1 + 4 = 5.
    void pasteIsCutAsTyping()
    {
        QWidget host;
        host.resize(400, 100);
        AdvTextBox* box = shownBox(&host, 6);
        box->SetText(u"甲乙"_s);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        auto* line = qobject_cast<LineField*>(box->Field());
        line->setCursorPosition(1);
        QApplication::clipboard()->setText(u"一二三四五六七"_s);
        QSignalSpy changes(box, &AdvTextBox::Change);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(box->Text(), u"甲一二三四乙"_s);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(line->cursorPosition(), 5);
    }

    // Characters the game data file cannot carry never enter a box, whether committed or pasted; tab and
    // line breaks stay where the box takes them.
    void charactersXmlCannotCarryAreDropped_data()
    {
        QTest::addColumn<bool>("multiline");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("kept");
        // Holds two control characters, the noncharacter U+FFFF and a high surrogate without its
        // partner. The 丁 after the lone surrogate must survive, so a filter may not swallow the
        // next unit as if it completed a pair.
        const QString hostile =
            u"甲"_s + QChar(1) + u"乙"_s + QChar(0x1B) + QChar(0xFFFF) + u"丙"_s + QChar(0xD800) + u"丁"_s;
        QTest::newRow("committed into one line") << false << false << hostile << u"甲乙丙丁"_s;
        QTest::newRow("pasted into one line") << false << true << hostile << u"甲乙丙丁"_s;
        QTest::newRow("committed into several lines") << true << false << hostile << u"甲乙丙丁"_s;
        // Here only the NUL goes; the tab and the line feed are legal in XML and must stay in a
        // box of several lines.
        QTest::newRow("pasted into several lines")
            << true << true << u"床前\t明月光\n"_s + QChar(0) + u"疑是地上霜"_s
            << u"床前\t明月光\n疑是地上霜"_s;
    }
    void charactersXmlCannotCarryAreDropped()
    {
        QFETCH(bool, multiline);
        QFETCH(bool, paste);
        QFETCH(QString, given);
        QFETCH(QString, kept);
        QWidget host;
        host.resize(400, 200);
        AdvTextBox* box = shownBox(&host, -1);
        // Switching to several lines puts a different widget behind Field(), so the focus given in
        // shownBox no longer serves and is set again below on the current field.
        box->SetMultiline(multiline);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        host.activateWindow();
        box->Field()->setFocus();
        if (paste) {
            // The clipboard takes ownership of the mime data, so it is not deleted here.
            auto* mime = new QMimeData;
            mime->setText(given);
            QApplication::clipboard()->setMimeData(mime);
            QTest::keyClick(box->Field(), Qt::Key_V, Qt::ControlModifier);
        } else {
            commit(box->Field(), QString(), given);
        }
        QTRY_COMPARE(box->Text(), kept);
    }

    // The limit of 2 is set before the switch to several lines and must then have no effect: all
    // five characters go in, as one change.
    void multilineIsNeverLimited()
    {
        QWidget host;
        host.resize(400, 200);
        AdvTextBox* box = shownBox(&host, 2);
        box->SetMultiline(true);
        auto* plain = qobject_cast<QPlainTextEdit*>(box->Field());
        QVERIFY(plain);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        host.activateWindow();
        plain->setFocus();
        QSignalSpy changes(box, &AdvTextBox::Change);
        commit(plain, QString(), u"床前明月光"_s);
        QCOMPARE(box->Text(), u"床前明月光"_s);
        QCOMPARE(changes.count(), 1);
    }

    // Changing the mode replaces the inner field, and the text has to be carried over each time.
    // With both modes on, the password setting decides, so the field is a single line again.
    void reloadKeepsTextAndPasswordWins()
    {
        QWidget host;
        AdvTextBox box(&host);
        QSignalSpy loaded(&box, &AdvTextBox::PageLoaded);
        // The first load is signalled from the event loop after construction, so a spy attached
        // afterwards still catches it.
        QVERIFY(loaded.wait(2000));
        box.SetText(u"秘密"_s);
        box.SetMultiline(true);
        QVERIFY(qobject_cast<QPlainTextEdit*>(box.Field()));
        QCOMPARE(box.Text(), u"秘密"_s);
        box.SetPassword(true);
        auto* line = qobject_cast<LineField*>(box.Field());
        QVERIFY(line);
        QCOMPARE(line->echoMode(), LineField::Password);
        QCOMPARE(box.PageName(), u"data/tb_password"_s);
        QCOMPARE(box.Text(), u"秘密"_s);
        // One load after construction, one for SetMultiline and one for SetPassword. There is no
        // wait before this check, so both setters must have signalled by the time they return.
        QCOMPARE(loaded.count(), 3);
        QVERIFY(box.isElement(u"tbox\u3000"_s));
        QVERIFY(!box.isElement(u"loadScript"_s));
    }

    // Only the first letter is raised and the rest is kept as given, so "center" becomes "Center"
    // while "CENTER" stays. An unknown word leaves the box at "Left".
    void alignIsStoredAsGiven_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("alignment");
        QTest::newRow("lower case gets a capital") << u"center"_s << u"Center"_s << int(Qt::AlignHCenter);
        QTest::newRow("capitals stay") << u"CENTER"_s << u"CENTER"_s << int(Qt::AlignHCenter);
        QTest::newRow("right") << u"right"_s << u"Right"_s << int(Qt::AlignRight);
        QTest::newRow("anything else is left") << u"middle"_s << u"Left"_s << int(Qt::AlignLeft);
    }

    void alignIsStoredAsGiven()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        QFETCH(int, alignment);
        AdvTextBox box;
        box.SetAlign(given);
        QCOMPARE(box.Align(), stored);
        auto* line = qobject_cast<LineField*>(box.Field());
        // The mask removes the vertical flags, which alignment() returns in the same value.
        QCOMPARE(int(line->alignment() & Qt::AlignHorizontal_Mask), alignment);
    }

    void blockedRightClickShowsTheMessage()
    {
        QWidget host;
        host.resize(400, 100);
        AdvTextBox* box = shownBox(&host, -1);
        box->SetBlockRightClick(true);
        box->SetRightClickMsg(u"請勿使用右鍵。"_s);
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The answer has to be queued before the event is sent, because the message box is modal
        // and sendEvent does not return until it is closed. That is also why the result can be
        // checked straight afterwards.
        ModalDriver driver;
        driver.answer(QMessageBox::Ok);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                box->Field()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(box->Field(), &event);
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(driver.seen.first().text, u"請勿使用右鍵。"_s);
        QCOMPARE(driver.seen.first().icon, QMessageBox::NoIcon);
        // An accepted event is not passed on to the parent widgets.
        QVERIFY(event.isAccepted());
    }

    // The same keys are sent while locked and again after both settings are undone, so the test
    // also shows that neither leaves the field closed to typing.
    void disabledAndLockedTakeNoInput()
    {
        QWidget host;
        host.resize(400, 100);
        AdvTextBox* box = shownBox(&host, -1);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        box->SetLocked(true);
        QTest::keyClicks(box->Field(), u"ab"_s);
        QCOMPARE(box->Text(), QString());
        box->SetLocked(false);
        box->SetEnabled(false);
        QVERIFY(!box->Field()->isEnabled());
        box->SetEnabled(true);
        QTest::keyClicks(box->Field(), u"ab"_s);
        QCOMPARE(box->Text(), u"ab"_s);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its moc output has to be included below
// it.
QTEST_MAIN(TestAdvTextBox)
#include "tst_advtextbox.moc"
