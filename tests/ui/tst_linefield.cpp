/*
 * Holds LineField to the behaviour of QLineEdit. The comparing tests put both in one window, give
 * them the same keys or input method events, and compare text, caret, selection, input method
 * answers and drawn pixels; their tables name no expected result, because what QLineEdit does is
 * the expectation. Pair::both runs the steps on our field first and on the line edit second, which
 * decides when each state can be read. The later tests use LineField without a comparison and
 * spell out what they expect of signals, read-only mode, clipboard, mouse, shortcuts and
 * accessibility.
 */
#include "ui/linefield.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTextCharFormat>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// What a field shows of its state, the same way for ours and for Qt's line edit.
struct Seen
{
    QString text;
    // Counted in UTF-16 units, as QLineEdit does, so a character outside the basic plane moves it
    // by two.
    int cursor;
    QString selected;
    bool operator==(const Seen&) const = default;
};

QDebug operator<<(QDebug debug, const Seen& seen)
{
    return debug << seen.text << seen.cursor << seen.selected;
}

Seen SeenIn(LineField* field)
{
    return {field->text(), field->cursorPosition(), field->selectedText()};
}

Seen SeenIn(QLineEdit* line)
{
    return {line->text(), line->cursorPosition(), line->selectedText()};
}

// Types text a character at a time, as a keyboard layout would hand it over (any script).
void Type(QWidget* widget, const QString& text)
{
    // Splitting by code point keeps a surrogate pair together in one key event; going through the
    // QString by QChar would send two halves. A combining accent still arrives as a key of its
    // own.
    for (const uint c : text.toUcs4()) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        // With Key_unknown the event's text alone says what is typed. sendEvent delivers straight
        // to the widget, so this also works on a field that was never shown or focused.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(widget, &release);
    }
}

// Plays steps into widget: "[Ctrl+Z]" is a key with its modifiers, anything else is typed.
void Play(QWidget* widget, const QStringList& steps)
{
    for (const QString& step : steps) {
        if (step.startsWith(u'[') && step.endsWith(u']')) {
            // Strips the brackets and takes the first key of the sequence: "[Ctrl+Z]" has 8
            // characters, mid(1, 6) leaves "Ctrl+Z", and that gives Key_Z with the control
            // modifier.
            const QKeyCombination key = QKeySequence::fromString(step.mid(1, step.size() - 2))[0];
            QTest::keyClick(widget, key.key(), key.keyboardModifiers());
        } else {
            Type(widget, step);
        }
    }
}

// Sends an unfinished composition. The caret counts from the start of the preedit text, not of the
// field's text: 2 in 日月 is behind both characters. The length of 1 in the cursor attribute makes
// the caret visible, since 0 would hide it.
void SendComposing(QWidget* widget, const QString& preedit, int caret)
{
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QInputMethodEvent event(preedit, {{QInputMethodEvent::TextFormat, 0, int(preedit.size()), underline},
                                      {QInputMethodEvent::Cursor, caret, 1, QVariant()}});
    QApplication::sendEvent(widget, &event);
}

// The event carries no preedit text, so it also ends a composition that is under way. replaceFrom
// is relative to the caret and may be negative: with the caret at 3 in abcd, -2 and 2 take out bc,
// and the commit goes in its place.
void SendCommit(QWidget* widget, const QString& text, int replaceFrom = 0, int replaceLength = 0)
{
    QInputMethodEvent event;
    event.setCommitString(text, replaceFrom, replaceLength);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Comparing tests come in pairs, a _data table and the slot that plays each row into a fresh Pair,
// so no row sees the text or undo history of another.
class tst_LineField : public QObject
{
    Q_OBJECT

private:
    // Our field and a Qt line edit in one window, with the same font, colours and size.
    struct Pair
    {
        // Owns both fields as their parent widget; the pointers below are borrowed and end with
        // the Pair.
        QWidget host;
        LineField* field;
        QLineEdit* line;
        explicit Pair(const QString& family = u"AR PL UKai TW"_s, Qt::Alignment alignment = Qt::AlignLeft,
                      int width = 300)
        {
            field = new LineField(&host);
            line = new QLineEdit(&host);
            QFont font(family);
            font.setPixelSize(26);
            font.setHintingPreference(QFont::PreferNoHinting);
            font.setStyleStrategy(QFont::PreferNoShaping);
            // Font and size must be equal for both, or the pixel comparison would fail for reasons
            // that have nothing to do with LineField.
            for (QWidget* w : {static_cast<QWidget*>(field), static_cast<QWidget*>(line)}) {
                w->setFont(font);
                w->resize(width, 40);
            }
            field->setAlignment(alignment | Qt::AlignVCenter);
            line->setAlignment(alignment | Qt::AlignVCenter);
            // Our field covers y 0 to 40 and the line edit 50 to 90, so they do not overlap inside
            // the host's height of 100.
            line->move(0, 50);
            host.resize(width, 100);
        }
        // Activating the window puts the focus in the first field: drawings are compared unfocused.
        bool show(bool activate = true)
        {
            host.show();
            if (!activate)
                return QTest::qWaitForWindowExposed(&host);
            host.activateWindow();
            return QTest::qWaitForWindowActive(&host);
        }
        // Plays the same steps into both fields, each with the focus; afterField sees ours before the
        // focus leaves it (which ends a selection and a composition).
        template <typename Step> void both(Step step, const std::function<void()>& afterField = {})
        {
            // setFocus() without a reason does not make QLineEdit select its text, as arriving by
            // Tab does. The steps therefore start from the caret and selection the test has set.
            field->setFocus();
            step(static_cast<QWidget*>(field));
            if (afterField)
                afterField();
            // The line edit comes last and keeps the focus, so callers can still read its
            // selection and composition after both() has returned. For our field that is too late;
            // use afterField.
            line->setFocus();
            step(static_cast<QWidget*>(line));
        }
    };

private slots:
    // The state column picks a branch in the test below; an empty one means the text is drawn as
    // it was set. Only "composing" sends events, the others set a property or a selection on both
    // fields.
    void drawsLikeQtsLineEdit_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("state");
        QTest::newRow("codes, left") << u"Liberation Sans"_s << int(Qt::AlignLeft) << u"hqi,abc"_s << 500
                                     << QString();
        QTest::newRow("a character, centred")
            << u"AR PL UKai TW"_s << int(Qt::AlignHCenter) << u"我"_s << 70 << QString();
        QTest::newRow("a sentence, right")
            << u"AR PL UKai TW"_s << int(Qt::AlignRight) << u"我們一起學習倉頡"_s << 400 << QString();
        // Twenty full-width characters at 26 pixels need about 520 pixels and the box has 200, so
        // the text must be scrolled, and by the same amount as in QLineEdit, for the pictures to
        // match.
        QTest::newRow("longer than the box scrolls to the caret")
            << u"AR PL UKai TW"_s << int(Qt::AlignLeft) << u"一二三四五六七八九十一二三四五六七八九十"_s
            << 200 << QString();
        QTest::newRow("empty") << u"Liberation Sans"_s << int(Qt::AlignLeft) << QString() << 200 << QString();
        QTest::newRow("selected") << u"AR PL UKai TW"_s << int(Qt::AlignLeft) << u"我們好"_s << 200
                                  << u"selected"_s;
        QTest::newRow("disabled") << u"Liberation Sans"_s << int(Qt::AlignLeft) << u"abc"_s << 200
                                  << u"disabled"_s;
        QTest::newRow("read-only") << u"Liberation Sans"_s << int(Qt::AlignLeft) << u"abc"_s << 200
                                   << u"read-only"_s;
        QTest::newRow("composing over text")
            << u"AR PL UKai TW"_s << int(Qt::AlignLeft) << u"我們"_s << 300 << u"composing"_s;
    }

    void drawsLikeQtsLineEdit()
    {
        QFETCH(QString, family);
        QFETCH(int, alignment);
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, state);
        Pair pair(family, Qt::Alignment(alignment), width);
        pair.field->setText(text);
        pair.line->setText(text);
        if (state == u"selected") {
            // Start 1 and length 1 select the middle character of 我們好, so the picture has
            // unselected text on both sides of the highlight.
            pair.field->setSelection(1, 1);
            pair.line->setSelection(1, 1);
        } else if (state == u"disabled") {
            pair.field->setEnabled(false);
            pair.line->setEnabled(false);
        } else if (state == u"read-only") {
            pair.field->setReadOnly(true);
            pair.line->setReadOnly(true);
        }
        QVERIFY(pair.show(false));
        if (state == u"composing") {
            // Composition is drawn underlined at the caret; unfocused, neither field draws a caret.
            pair.both([](QWidget* w) {
                // Home puts the caret at 0, so the composition is drawn in front of 我們 and has to
                // push the existing text to the right.
                QTest::keyClick(w, Qt::Key_Home);
                SendComposing(w, u"日月"_s, 2);
            });
            pair.field->clearFocus();
            pair.line->clearFocus();
        }
        // Compares whole images, so a shift of one pixel or a slightly different colour is enough
        // to fail the row.
        QCOMPARE(pair.field->grab().toImage(), pair.line->grab().toImage());
    }

    // Keys act as in Qt's own line edit: the same steps leave the same text, caret and selection.
    void editsLikeQtsLineEdit_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("typing at the end") << u"我"_s << QStringList{u"abc"_s};
        QTest::newRow("moving and typing inside")
            << u"abcd"_s << QStringList{u"[Left]"_s, u"[Left]"_s, u"XY"_s};
        // The text is three UTF-16 units long. Backspace must take both halves of the last
        // character and leave a; taking one unit would leave a broken surrogate.
        QTest::newRow("backspace takes a supplementary character whole")
            << (u"a"_s + QString::fromUcs4(U"𠀋")) << QStringList{u"[Backspace]"_s};
        // The accent is a separate code point after the e. Delete from the start has to remove the
        // two together and leave x.
        QTest::newRow("delete takes a letter with its accent")
            << u"e\u0301x"_s << QStringList{u"[Home]"_s, u"[Delete]"_s};
        QTest::newRow("shift selects, typing replaces")
            << u"甲乙丙"_s << QStringList{u"[Shift+Left]"_s, u"[Shift+Left]"_s, u"丁"_s};
        QTest::newRow("select all and delete") << u"甲乙丙"_s << QStringList{u"[Ctrl+A]"_s, u"[Delete]"_s};
        QTest::newRow("home and end with shift")
            << u"abcdef"_s << QStringList{u"[Home]"_s, u"[Right]"_s, u"[Shift+End]"_s};
        // Two steps with Shift select ef, from 6 back to 4. The plain Left then only drops the
        // selection and leaves the caret at 4; it does not go on to 3.
        QTest::newRow("left collapses a selection to its start")
            << u"abcdef"_s << QStringList{u"[Shift+Left]"_s, u"[Shift+Left]"_s, u"[Left]"_s};
        QTest::newRow("undo takes a run of typing back at once")
            << u"甲"_s << QStringList{u"abc"_s, u"[Ctrl+Z]"_s};
        // The text grows to 甲ab, then the caret moves and cd makes it 甲acdb. One undo takes back
        // cd alone and gives 甲ab, because the caret move closed the first run of typing.
        QTest::newRow("undo stops at a caret move")
            << u"甲"_s << QStringList{u"ab"_s, u"[Left]"_s, u"cd"_s, u"[Ctrl+Z]"_s};
        QTest::newRow("redo brings it again")
            << u"甲"_s << QStringList{u"abc"_s, u"[Ctrl+Z]"_s, u"[Ctrl+Shift+Z]"_s};
        // Removes back to the start of the last word: the space before three stays, which leaves
        // "one two " with the space at its end.
        QTest::newRow("words: ctrl+backspace") << u"one two three"_s << QStringList{u"[Ctrl+Backspace]"_s};
        // The caret goes from 13 to 8 and then to 4, each time to the start of a word, so the
        // result is "one Xtwo three".
        QTest::newRow("words: ctrl+left twice then type")
            << u"one two three"_s << QStringList{u"[Ctrl+Left]"_s, u"[Ctrl+Left]"_s, u"X"_s};
        QTest::newRow("control keys type nothing") << u"abc"_s << QStringList{u"[Ctrl+Q]"_s, u"[Escape]"_s};
    }

    void editsLikeQtsLineEdit()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, steps);
        Pair pair;
        // The window is activated before the texts are set. Whatever the arriving focus did to a
        // field is then replaced by setText, which leaves both with the caret at the end and no
        // selection.
        QVERIFY(pair.show());
        pair.field->setText(start);
        pair.line->setText(start);
        Seen field;
        pair.both([&steps](QWidget* w) { Play(w, steps); }, [&] { field = SeenIn(pair.field); });
        QCOMPARE(field, SeenIn(pair.line));
    }

    // The input method's events act as in Qt's line edit, and what it asks back is answered alike.
    void takesInputMethodEventsLikeQtsLineEdit_data()
    {
        // A row fills either commit or preedit, and an empty preedit means that the commit is
        // sent. caret is also the end of the selection when selectFrom is not -1: 3 and 1 select
        // the characters at 1 and 2.
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selectFrom"); // -1: no selection
        QTest::addColumn<QString>("commit");
        QTest::addColumn<int>("replaceFrom");
        QTest::addColumn<int>("replaceLength");
        QTest::addColumn<QString>("preedit");
        // The commit lands between the two characters and the caret follows it: 我好們 with the caret
        // at 2.
        QTest::newRow("a commit at the caret") << u"我們"_s << 1 << -1 << u"好"_s << 0 << 0 << QString();
        QTest::newRow("a commit replaces the selection")
            << u"甲乙丙"_s << 3 << 1 << u"丁"_s << 0 << 0 << QString();
        QTest::newRow("a commit replacing before the caret")
            << u"abcd"_s << 3 << -1 << u"倉"_s << -2 << 2 << QString();
        // Preedit text is not part of text(), so the field must still report 我們 and send no
        // textEdited.
        QTest::newRow("composing leaves the text as it is")
            << u"我們"_s << 2 << -1 << QString() << 0 << 0 << u"日月"_s;
        // The selection spans the whole text. Starting to compose deletes it at once, before
        // anything is committed, so text() is empty while 人 is being composed.
        QTest::newRow("composing over a selection removes it")
            << u"甲乙丙"_s << 3 << 0 << QString() << 0 << 0 << u"人"_s;
    }

    void takesInputMethodEventsLikeQtsLineEdit()
    {
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(int, selectFrom);
        QFETCH(QString, commit);
        QFETCH(int, replaceFrom);
        QFETCH(int, replaceLength);
        QFETCH(QString, preedit);
        Pair pair;
        QVERIFY(pair.show());
        // Watching starts before setText on purpose: text set by the program must not be counted
        // as an edit.
        QSignalSpy edited(pair.field, &LineField::textEdited);
        pair.field->setText(start);
        pair.line->setText(start);
        Seen field;
        QList<QVariant> answers;
        // These are the things an input method asks a focused widget for. The cursor rectangle is
        // in the widget's own coordinates, so the different positions of the two fields in the
        // window do not show in the answers.
        const QList<Qt::InputMethodQuery> queries{
            Qt::ImSurroundingText, Qt::ImCursorPosition,    Qt::ImAnchorPosition, Qt::ImCurrentSelection,
            Qt::ImEnabled,         Qt::ImMaximumTextLength, Qt::ImCursorRectangle};
        const auto answer = [&queries](QWidget* w) {
            QList<QVariant> answers;
            for (Qt::InputMethodQuery query : queries)
                answers << w->inputMethodQuery(query);
            return answers;
        };
        pair.both(
            [&](QWidget* w) {
                // both() hands over a plain QWidget, and the two classes share no base with these
                // setters, hence the casts. The selection length is positive here, which leaves
                // the caret at its end, where the row wants it.
                if (auto* field = qobject_cast<LineField*>(w))
                    selectFrom < 0 ? field->setCursorPosition(caret)
                                   : field->setSelection(selectFrom, caret - selectFrom);
                else if (auto* line = qobject_cast<QLineEdit*>(w))
                    selectFrom < 0 ? line->setCursorPosition(caret)
                                   : line->setSelection(selectFrom, caret - selectFrom);
                if (preedit.isEmpty())
                    SendCommit(w, commit, replaceFrom, replaceLength);
                else
                    SendComposing(w, preedit, int(preedit.size()));
            },
            [&] {
                // State and answers of our field are taken while it has the focus, as the line
                // edit's are further down.
                field = SeenIn(pair.field);
                answers = answer(pair.field);
            });
        QCOMPARE(field, SeenIn(pair.line));
        // A changed text must be reported exactly once, even where a commit removes something and
        // inserts something in one go; a composition that leaves the text alone must not be
        // reported.
        QCOMPARE(edited.count(), field.text == start ? 0 : 1);
        // The candidate window is placed at the caret as for Qt's line edit.
        QCOMPARE(answers, answer(pair.line));
    }

    void onlyTheUsersEditsAreEdits()
    {
        LineField field;
        QStringList heard;
        connect(&field, &LineField::textEdited, this,
                [&heard](const QString& t) { heard << u"edited "_s + t; });
        connect(&field, &LineField::textChanged, this,
                [&heard](const QString& t) { heard << u"changed "_s + t; });
        field.setText(u"甲"_s);
        // Setting the text it already has must send no signal, so this call leaves no entry in the
        // list below.
        field.setText(u"甲"_s);
        Type(&field, u"乙"_s);
        field.undo();
        // textEdited comes before textChanged for one edit, and undo counts as an edit of the
        // user. setText sends textChanged alone.
        QCOMPARE(heard, (QStringList{u"changed 甲"_s, u"edited 甲乙"_s, u"changed 甲乙"_s, u"edited 甲"_s,
                                     u"changed 甲"_s}));
        // The one undo step was the typed character. Text set by the program is not undoable, so
        // the user cannot get back to the empty field before it.
        QVERIFY(!field.isUndoAvailable());
    }

    // Tries the ways in one after the other: typed keys, Backspace, an input method commit and a
    // paste. Each would alter the text or raise the count if it got through.
    void readOnlyTakesNoEdits()
    {
        LineField field;
        field.setText(u"甲乙"_s);
        field.setReadOnly(true);
        QSignalSpy edited(&field, &LineField::textEdited);
        QTest::keyClicks(&field, u"abc"_s);
        QTest::keyClick(&field, Qt::Key_Backspace);
        SendCommit(&field, u"丙"_s);
        QApplication::clipboard()->setText(u"丁"_s);
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field.text(), u"甲乙"_s);
        QCOMPARE(edited.count(), 0);
        // Answering false tells the input method not to compose in this field at all.
        QCOMPARE(field.inputMethodQuery(Qt::ImEnabled).toBool(), false);
    }

    void clipboardCopiesCutsAndPastes_data()
    {
        QTest::addColumn<int>("echo");
        QTest::addColumn<QString>("clipboardAfterCopy");
        QTest::addColumn<QString>("textAfterCut");
        QTest::newRow("normal") << int(LineField::Normal) << u"乙丙"_s << u"甲"_s;
        // Cut must not delete what it may not copy, or the user would lose the text: the field
        // keeps all three characters and the clipboard keeps its old content.
        QTest::newRow("a password never leaves the field")
            << int(LineField::Password) << u"before"_s << u"甲乙丙"_s;
    }

    void clipboardCopiesCutsAndPastes()
    {
        QFETCH(int, echo);
        QFETCH(QString, clipboardAfterCopy);
        QFETCH(QString, textAfterCut);
        LineField field;
        field.setEchoMode(LineField::EchoMode(echo));
        field.setText(u"甲乙丙"_s);
        // A known content shows the difference between a copy that was refused and one that
        // worked.
        QApplication::clipboard()->setText(u"before"_s);
        field.setSelection(1, 2);
        QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
        // Polls, since the clipboard may need the event loop to run before it gives back the new
        // text.
        QTRY_COMPARE(QApplication::clipboard()->text(), clipboardAfterCopy);
        QTest::keyClick(&field, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(field.text(), textAfterCut);
        // Moves to the end without extending the selection. In the password row 乙丙 is still
        // selected after the refused cut, and pasting over it would give 甲丁 where 甲乙丙丁 is
        // expected. Pasting into a password field is allowed.
        field.end(false);
        QApplication::clipboard()->setText(u"丁"_s);
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field.text(), textAfterCut + u"丁"_s);
    }

    void tabSelectsAndClickPlacesTheCaret()
    {
        QWidget host;
        auto* before = new QLineEdit(&host);
        auto* field = new LineField(&host);
        before->setGeometry(0, 0, 200, 30);
        field->setGeometry(0, 40, 300, 36);
        field->setText(u"一二三四五"_s);
        host.resize(300, 80);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        // The focus has to arrive by a real Tab key, because the selection of the whole text
        // depends on that reason; setFocus() on the field would not show it. The field follows in
        // the tab order as it was created second.
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(field->selectedText(), u"一二三四五"_s);
        // A click left of the first character puts the caret at the start, right of the last at the end.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(3, 18));
        QCOMPARE(field->cursorPosition(), 0);
        QVERIFY(!field->hasSelectedText());
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(290, 18));
        QCOMPARE(field->cursorPosition(), 5);
        // Dragging from the start over the second character selects the first two.
        const int secondEnd = field->characterRect(1).right();
        QTest::mousePress(field, Qt::LeftButton, {}, QPoint(3, 18));
        // A move names no button as its cause and lists the left one as held down, which is what
        // makes it a drag. Its position is the right edge of the second character, so the
        // selection runs from 0 to 2.
        QMouseEvent move(QEvent::MouseMove, QPointF(secondEnd, 18),
                         field->mapToGlobal(QPointF(secondEnd, 18)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(field, &move);
        QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(secondEnd, 18));
        QCOMPARE(field->selectedText(), u"一二"_s);
    }

    // The window's shortcuts do not take the keys the field edits with.
    void editingKeysStayWithTheField()
    {
        QMainWindow window;
        auto* field = new LineField(&window);
        window.setCentralWidget(field);
        QAction deleteAction(u"delete"_s);
        deleteAction.setShortcut(QKeySequence::Delete);
        QAction undoAction(u"undo"_s);
        undoAction.setShortcut(QKeySequence::Undo);
        window.addAction(&deleteAction);
        window.addAction(&undoAction);
        QSignalSpy deletes(&deleteAction, &QAction::triggered);
        QSignalSpy undos(&undoAction, &QAction::triggered);
        window.show();
        window.activateWindow();
        // Window shortcuts work in an active window. Without this wait the actions might stay
        // silent for that reason, and the zero counts at the end would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTest::keyClicks(field, u"abc"_s);
        QTest::keyClick(field, Qt::Key_Home);
        // Qt first offers a key to the focused widget as a ShortcutOverride event. If the field
        // accepts it, the key comes back as an ordinary key press; otherwise the window's action
        // would take it and abc would stay as it is.
        QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->text(), u"bc"_s);
        // Undo brings back the deleted a and no more: the typing before it is a separate step.
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), u"abc"_s);
        QCOMPARE(deletes.count(), 0);
        QCOMPARE(undos.count(), 0);
    }

    // Assistive tools read the text, caret and selection, and their edits arrive as the user's.
    void assistiveToolsReadAndEdit()
    {
        QWidget host;
        auto* field = new LineField(&host);
        field->resize(300, 36);
        field->setText(u"我們好"_s);
        field->setSelection(1, 1);
        host.show();
        // Character rectangles are in screen coordinates, so the window has to be on the screen
        // before they are asked for.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Qt keeps the interface in its own cache and deletes it there; the test must not.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QCOMPARE(accessible->text(QAccessible::Value), u"我們好"_s);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), 3);
        int from = -1;
        int to = -1;
        text->selection(0, &from, &to);
        // The end offset is exclusive: one selected character at 1 is reported as 1 to 2.
        QCOMPARE(QPair(from, to), QPair(1, 2));
        QVERIFY(text->characterRect(2).isValid());
        // Goes there and back: the centre of the third character's rectangle must lead to offset 2
        // again, so both calls have to agree on coordinates.
        QCOMPARE(text->offsetAtPoint(text->characterRect(2).center()), 2);
        QSignalSpy edited(field, &LineField::textEdited);
        // Offset 3 is the end of the three characters, so this appends. It has to raise textEdited
        // once, as typing would.
        accessible->editableTextInterface()->insertText(3, u"嗎"_s);
        QCOMPARE(field->text(), u"我們好嗎"_s);
        QCOMPARE(edited.count(), 1);
        field->setEchoMode(LineField::Password);
        // The interface obtained earlier must follow the change of echo mode, so its state has to
        // be read from the field on each request.
        QVERIFY(accessible->state().passwordEdit);
        // A screen reader would speak this value aloud, so the real characters must not be in it.
        QVERIFY(!accessible->text(QAccessible::Value).contains(u"我"_s));
    }
};

QTEST_MAIN(tst_LineField)
#include "tst_linefield.moc"
