/*
 * Draws and edits a single line of text in a Qt widget, with selection, undo, masking, input
 * method composition, clipboard and drag and drop. Edits from keys, input methods, paste and drops
 * meet in replaceSelection(), which records an undo state, changes the text and hands the old
 * values to changed(). That step marks the cached layout stale, asks for a repaint, informs
 * accessibility and then emits the signals. Painting and hit testing rebuild the layout on demand
 * and share one scroll offset. Positions are UTF-16 indexes into the stored text, which does not
 * include a composition still in progress.
 */
#include "ui/linefield.h"

#include "ui/linefieldaccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <functional>

namespace {

// Qt's line edit keeps this much room around its text inside the frame.
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 1;
// Edits kept for undo; each keeps the text it replaced (shared until changed).
constexpr qsizetype UndoDepth = 200;

// True when the event matches the platform's binding for at least one of the keys. Taking a list
// lets a movement and its selecting twin share one branch in keyPressEvent().
bool Matches(const QKeyEvent* event, std::initializer_list<QKeySequence::StandardKey> keys)
{
    return std::any_of(keys.begin(), keys.end(),
                       [event](QKeySequence::StandardKey key) { return event->matches(key); });
}

// Keys that would type text rather than command something.
bool TypesText(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    // Surrogates and the zero width joiner (U+200D) do not count as printable, so they are let
    // through by name; otherwise emoji could not be typed. Control characters such as the tab or
    // the carriage return of Enter fail the test.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.isPrint() || c.isSurrogate() || c == QChar(0x200d); });
}

} // namespace

LineField::LineField(QWidget* parent) : QWidget(parent)
{
    // The static initialiser runs once per process, so the accessibility factory is registered
    // with the first field and not again for later ones.
    static const bool accessible = (QAccessible::installFactory(&LineFieldAccessible::create), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_MacShowFocusRect);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);
    // The layout is drawn repeatedly between edits, so it keeps its shaped glyphs after
    // endLayout() instead of working them out for each paint.
    m_layout.setCacheEnabled(true);
}

LineField::~LineField() = default;

// Gives one mask character per UTF-16 unit, not per visible character, so positions in the mask
// and in m_text stay interchangeable. An emoji stored as a surrogate pair shows as two.
QString LineField::maskedText() const
{
    const QChar mask(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, this));
    return QString(m_text.size(), mask);
}

QString LineField::displayText() const
{
    if (m_echoMode == Password)
        return maskedText();
    // Replacements below are one for one: the shown text must keep the length of m_text, because
    // caret and selection positions index both.
    QString shown = m_text;
    // Control characters and separators would be drawn as boxes: they show as spaces.
    for (QChar& c : shown) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x09) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
            c == QChar::ObjectReplacementCharacter)
            c = QLatin1Char(' ');
    }
    return shown;
}

// Replaces the whole text from code: the undo history is dropped, the caret goes to the end, and
// textChanged is emitted without textEdited. It works in a read-only field too, unlike
// replaceSelection().
void LineField::setText(const QString& text)
{
    const QString oldText = m_text;
    const int oldCursor = m_cursor;
    const bool oldSelection = hasSelectedText();
    QString kept = text.left(m_maxLength);
    // If the length limit cuts through a surrogate pair, the stray first half goes as well. With a
    // limit of 3, "ab" plus an emoji has 4 units; left(3) keeps half the emoji, and the chop
    // leaves "ab".
    if (kept.size() && kept.back().isHighSurrogate() && kept.size() < text.size())
        kept.chop(1);
    m_undo.clear();
    m_redo.clear();
    m_lastEditTyping = false;
    m_text = kept;
    m_cursor = m_anchor = int(m_text.size());
    changed(oldText, oldCursor, oldSelection, false);
}

// A negative length counts as 0. Shortening goes through setText(), so when the present text is
// too long the undo history is lost and the caret moves to the end.
void LineField::setMaxLength(int length)
{
    m_maxLength = std::max(0, length);
    if (m_text.size() > m_maxLength)
        setText(m_text);
}

void LineField::setEchoMode(EchoMode mode)
{
    if (mode == m_echoMode)
        return;
    m_echoMode = mode;
    const Qt::InputMethodHints hidden =
        Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
    // These hints follow the echo mode: entering Password adds them and leaving it takes them
    // away, while other hints stay as they are.
    setInputMethodHints(mode == Password ? inputMethodHints() | hidden : inputMethodHints() & ~hidden);
    // The shown characters differ between the modes although m_text does not, so the layout has to
    // be rebuilt.
    m_layoutDirty = true;
    update();
    updateMicroFocus();
}

void LineField::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    // Must be set before restartBlink(), which does nothing while the field is read-only. For the
    // same reason the timer is stopped directly when the field becomes read-only.
    m_readOnly = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
    if (readOnly)
        m_blink.stop();
    else
        restartBlink();
    update();
    updateMicroFocus();
    QEvent change(QEvent::ReadOnlyChange);
    QCoreApplication::sendEvent(this, &change);
}

void LineField::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QString LineField::selectedText() const
{
    if (!hasSelectedText())
        return {};
    return m_text.mid(selectionStart(), selectionEnd() - selectionStart());
}

// Returns -1 without a selection, as selectionEnd() does, so callers test hasSelectedText() before
// using the value as an index.
int LineField::selectionStart() const
{
    return hasSelectedText() ? std::min(m_cursor, m_anchor) : -1;
}

int LineField::selectionEnd() const
{
    return hasSelectedText() ? std::max(m_cursor, m_anchor) : -1;
}

// Sets both ends of the selection; the caret may lie before the anchor, and equal values mean no
// selection. It leaves m_lastEditTyping alone, so callers that should end a typing run clear it
// themselves.
void LineField::select(int anchor, int cursor)
{
    const int size = int(m_text.size());
    const int oldCursor = m_cursor;
    const bool oldSelection = hasSelectedText();
    m_anchor = std::clamp(anchor, 0, size);
    m_cursor = std::clamp(cursor, 0, size);
    changed(m_text, oldCursor, oldSelection, false);
}

// The length may be negative: start 5 with length -2 puts the anchor at 5 and the caret at 3.
// select() clamps the far end.
void LineField::setSelection(int start, int length)
{
    start = std::clamp(start, 0, int(m_text.size()));
    m_lastEditTyping = false;
    select(start, start + length);
}

void LineField::selectAll()
{
    setSelection(0, int(m_text.size()));
}

void LineField::deselect()
{
    if (hasSelectedText())
        select(m_cursor, m_cursor);
}

// Caret moves from keys and mouse come through here. With mark the anchor stays and the selection
// grows or shrinks; without it the anchor follows the caret and the selection is dropped.
void LineField::moveCursor(int position, bool mark)
{
    position = std::clamp(position, 0, int(m_text.size()));
    // Moving the caret ends the typing run, so text typed at the new place gets its own undo step.
    // A move to the same place does not split the run.
    if (position != m_cursor)
        m_lastEditTyping = false;
    select(mark ? m_anchor : position, position);
}

void LineField::setCursorPosition(int position)
{
    moveCursor(position, false);
}

void LineField::home(bool mark)
{
    moveCursor(0, mark);
}

void LineField::end(bool mark)
{
    moveCursor(int(m_text.size()), mark);
}

// Has to run before m_text changes, as it stores the text, caret and anchor that undo will bring
// back.
void LineField::pushUndo(EditKind kind)
{
    const bool typing = kind == EditKind::Typing;
    // A run of typed characters is undone as one edit, as in Qt's own fields.
    if (!(typing && m_lastEditTyping)) {
        // Only the first edit of a typing run is stored: typing "abc" into an empty field adds one
        // state holding the empty text, so a single undo removes all three letters.
        m_undo.append(State{m_text, m_cursor, m_anchor});
        if (m_undo.size() > UndoDepth)
            m_undo.removeFirst();
    }
    // A new edit starts a new branch of history, so the undone states can no longer be reapplied.
    // This holds even when the edit joined a typing run.
    m_redo.clear();
    m_lastEditTyping = typing;
}

// Puts text in place of the selection, or at the caret when there is none, and leaves the caret
// behind it. An empty text just deletes the selection. Nothing happens in a read-only field.
void LineField::replaceSelection(const QString& text, EditKind kind)
{
    if (m_readOnly)
        return;
    const int from = std::min(m_cursor, m_anchor);
    const int to = std::max(m_cursor, m_anchor);
    QString inserted = text;
    // The selected part is about to go, so its length counts as free. With a limit of 10, 8 units
    // of text and 3 of them selected, the room is 10 - (8 - 3) = 5.
    const qsizetype room = std::max<qsizetype>(0, m_maxLength - (m_text.size() - (to - from)));
    if (inserted.size() > room) {
        // What does not fit is cut off rather than the whole insertion refused; a surrogate pair
        // split by the cut loses its remaining half too.
        inserted.truncate(room);
        if (!inserted.isEmpty() && inserted.back().isHighSurrogate())
            inserted.chop(1);
    }
    // Nothing to insert and nothing to delete: returning before pushUndo() avoids an undo step
    // without effect and keeps the redo list.
    if (inserted.isEmpty() && from == to)
        return;
    pushUndo(kind);
    const QString oldText = m_text;
    const int oldCursor = m_cursor;
    const bool oldSelection = from != to;
    m_text.replace(from, to - from, inserted);
    m_cursor = m_anchor = from + int(inserted.size());
    changed(oldText, oldCursor, oldSelection, true);
}

// Deletes a range by selecting it and replacing the selection with nothing. The undo state, if one
// is stored, therefore holds the range as selected.
void LineField::removeRange(int from, int to, EditKind kind)
{
    from = std::clamp(from, 0, int(m_text.size()));
    to = std::clamp(to, 0, int(m_text.size()));
    // The read-only test cannot be left to replaceSelection(), since the caret and anchor would
    // already have moved by then.
    if (from >= to || m_readOnly)
        return;
    m_anchor = from;
    m_cursor = to;
    replaceSelection(QString(), kind);
}

void LineField::insert(const QString& text)
{
    replaceSelection(text, EditKind::Other);
}

void LineField::cut()
{
    // Checks the echo mode itself because copy() does nothing for hidden text; without this the
    // text would be deleted without reaching the clipboard.
    if (!hasSelectedText() || m_echoMode != Normal || m_readOnly)
        return;
    copy();
    insert(QString());
}

void LineField::copy() const
{
    // A password never leaves the field.
    if (hasSelectedText() && m_echoMode == Normal)
        QGuiApplication::clipboard()->setText(selectedText());
}

void LineField::paste()
{
    const QString clip = QGuiApplication::clipboard()->text();
    // With an empty clipboard and a selection, pasting deletes the selection.
    if (!clip.isEmpty() || hasSelectedText())
        insert(clip);
}

void LineField::undo()
{
    stepHistory(m_undo, m_redo);
}

void LineField::redo()
{
    stepHistory(m_redo, m_undo);
}

// Serves undo and redo alike: the present state goes onto one list and the last state of the other
// replaces it. Calling it with the lists swapped reverses the step.
void LineField::stepHistory(QList<State>& from, QList<State>& to)
{
    if (from.isEmpty() || m_readOnly)
        return;
    to.append(State{m_text, m_cursor, m_anchor});
    const State state = from.takeLast();
    const QString oldText = m_text;
    const int oldCursor = m_cursor;
    const bool oldSelection = hasSelectedText();
    m_text = state.text;
    m_cursor = state.cursor;
    m_anchor = state.anchor;
    // Typing after an undo or redo must store a fresh state instead of joining the run that came
    // before.
    m_lastEditTyping = false;
    changed(oldText, oldCursor, oldSelection, true);
}

// The common end of text, caret and selection changes. Callers modify the members first and pass
// the values from before, so each notification can be decided by comparison. A caller that only
// moves the caret passes m_text itself as the old text.
void LineField::changed(const QString& oldText, int oldCursor, bool oldSelection, bool edited)
{
    const bool textDiffers = m_text != oldText;
    // The composition is laid out at the caret, so while there is one, moving the caret changes
    // the laid out string even if m_text is the same.
    if (textDiffers || (!m_preedit.isEmpty() && m_cursor != oldCursor))
        m_layoutDirty = true;
    restartBlink();
    update();
    // What an edit or a caret move changes for the input method; whether it is on stays as it was.
    updateMicroFocus(Qt::ImQueryInput);
    if (QAccessible::isActive()) {
        // At most one accessibility event is sent, for the most telling change: text before
        // selection before caret. Hidden text is reported as asterisks of the same length.
        if (textDiffers) {
            QAccessibleTextUpdateEvent event(
                this, 0, m_echoMode == Normal ? oldText : QString(oldText.size(), QLatin1Char('*')),
                m_echoMode == Normal ? m_text : QString(m_text.size(), QLatin1Char('*')));
            QAccessible::updateAccessibility(&event);
        } else if (hasSelectedText() || oldSelection) {
            QAccessibleTextSelectionEvent event(this, std::min(m_cursor, m_anchor),
                                                std::max(m_cursor, m_anchor));
            event.setCursorPosition(m_cursor);
            QAccessible::updateAccessibility(&event);
        } else if (m_cursor != oldCursor) {
            QAccessibleTextCursorEvent event(this, m_cursor);
            QAccessible::updateAccessibility(&event);
        }
    }
    // In the order of Qt's line edit: a listener may set the text again from textEdited.
    if (textDiffers) {
        // A copy, because a listener that sets the text changes m_text while the signals are still
        // being emitted; both signals then still carry the text of this edit.
        const QString now = m_text;
        if (edited)
            emit textEdited(now);
        emit textChanged(now);
    }
    if (m_cursor != oldCursor)
        emit cursorPositionChanged(oldCursor, m_cursor);
    // Also emitted when a selection has just gone, so listeners can disable actions that depend on
    // one.
    if (hasSelectedText() || oldSelection)
        emit selectionChanged();
}

// Shows the caret at once and makes sure the timer runs. Without focus or in a read-only field it
// does nothing.
void LineField::restartBlink()
{
    if (!hasFocus() || m_readOnly)
        return;
    m_blinkOn = true;
    // After an edit the caret stays shown for a whole beat; the running timer is kept, since starting
    // one again costs more than the rest of a keystroke.
    m_blinkHold = true;
    // The period covers a full on and off cycle, so each phase lasts half: 1000 ms gives a tick
    // every 500 ms. A period below 2, as when the desktop turns flashing off, starts no timer and
    // the caret stays visible.
    if (!m_blink.isActive() && m_blinkPeriod >= 2)
        m_blink.start(m_blinkPeriod / 2, this);
}

// Steps by grapheme, so the caret does not stop between a letter and its combining accent or
// inside an emoji sequence. At the end of the text the finder returns -1, which becomes the text's
// length.
int LineField::nextCharacter(int position) const
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text);
    finder.setPosition(position);
    const int next = int(finder.toNextBoundary());
    return next < 0 ? int(m_text.size()) : next;
}

int LineField::previousCharacter(int position) const
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text);
    finder.setPosition(position);
    const int previous = int(finder.toPreviousBoundary());
    return previous < 0 ? 0 : previous;
}

// Goes to the start of the next word. In "one two" from 0, the boundary at 3 only ends a word and
// is passed over, so the result is 4; from 4 it is the end, 7.
int LineField::nextWord(int position) const
{
    // A password counts as a single word, so that word movement does not give away where its
    // spaces are.
    if (m_echoMode == Password)
        return int(m_text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, m_text);
    finder.setPosition(position);
    int next;
    while ((next = int(finder.toNextBoundary())) >= 0 && next < m_text.size()) {
        if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
            return next;
    }
    return int(m_text.size());
}

// The mirror of nextWord(): in "one two", 7 leads to 4, and 4 leads past the boundary at 3 to 0.
int LineField::previousWord(int position) const
{
    if (m_echoMode == Password)
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, m_text);
    finder.setPosition(position);
    int previous;
    while ((previous = int(finder.toPreviousBoundary())) > 0) {
        if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
            return previous;
    }
    return 0;
}

// ---- drawing and geometry ----

void LineField::initStyleOption(QStyleOptionFrame* option) const
{
    option->initFrom(this);
    // initFrom() sets the rectangle to the whole widget; this narrows it to the area inside the
    // contents margins.
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    if (m_readOnly)
        option->state |= QStyle::State_ReadOnly;
    option->features = QStyleOptionFrame::None;
}

// Rebuilds the cached layout only when m_layoutDirty is set, so whatever alters the shown text,
// font, direction or composition has to set that flag. Geometry methods call this rather than
// using m_layout directly.
const QTextLayout& LineField::layout() const
{
    if (m_layoutDirty) {
        QString shown = displayText();
        QList<QTextLayout::FormatRange> formats;
        if (!m_preedit.isEmpty()) {
            // The composition is shown at the caret without being part of m_text. For "abcd" with
            // the caret at 2 and composition "xy", the layout holds "abxycd", and a format
            // starting at 0 in the composition starts at 2 here.
            shown.insert(m_cursor, m_preedit);
            for (QTextLayout::FormatRange range : m_preeditFormats) {
                range.start += m_cursor;
                formats << range;
            }
        }
        m_layout.setText(shown);
        m_layout.setFont(font());
        QTextOption option = m_layout.textOption();
        option.setTextDirection(layoutDirection());
        // Trailing spaces count towards the line's width, so a caret placed after them can be
        // aligned and scrolled into view.
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        m_layout.setTextOption(option);
        m_layout.setFormats(formats);
        m_layout.beginLayout();
        // One line with no width set takes the full text without wrapping, which is why the other
        // methods can rely on lineAt(0).
        m_layout.createLine();
        m_layout.endLayout();
        m_layoutDirty = false;
    }
    return m_layout;
}

// Turns the caret into a position in the layout, which includes the composition: caret 2 with the
// composition's own caret at 1 gives 3.
int LineField::displayCursor() const
{
    if (m_preedit.isEmpty())
        return m_cursor;
    return m_cursor + m_preeditCursor;
}

// The strip in which the line is drawn: the style's contents area less the margins, one font
// height tall, placed by the vertical alignment.
QRect LineField::lineRect() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const int height = fontMetrics().height();
    int top;
    switch (m_alignment & Qt::AlignVertical_Mask) {
    case Qt::AlignBottom:
        top = r.y() + r.height() - height - VerticalMargin;
        break;
    case Qt::AlignTop:
        top = r.y() + VerticalMargin;
        break;
    default:
        // An odd spare pixel goes above the text: 24 high with a 15 high font leaves 9, and (9 +
        // 1) / 2 puts 5 above and 4 below.
        top = r.y() + (r.height() - height + 1) / 2;
        break;
    }
    return {r.x() + HorizontalMargin, top, r.width() - 2 * HorizontalMargin, height};
}

// Gives the point at which the layout is drawn and brings m_hscroll up to date on the way.
// Painting, caret rectangles and hit testing all call it, so they agree on the scroll position.
QPoint LineField::textOrigin() const
{
    const QRect line = lineRect();
    const QTextLine text = layout().lineAt(0);
    const QFontMetrics metrics = fontMetrics();
    const int cursorX = qRound(text.cursorToX(displayCursor()));
    // The extra pixel leaves room for a caret standing behind the last character.
    const int widthUsed = qRound(text.naturalTextWidth()) + 1;
    // Left and right swap in right-to-left layouts. Stripping the absolute and vertical flags
    // leaves a value that can be compared with a single flag below.
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), m_alignment) &
                                     ~(Qt::AlignAbsolute | Qt::AlignVertical_Mask);
    // Short text sits where the alignment puts it; longer text scrolls just enough to show the caret.
    if (widthUsed <= line.width()) {
        // A negative scroll pushes short text to the right: 50 pixels used in a line of 200 gives
        // -149 when aligned right and -75 when centred.
        if (horizontal == Qt::AlignRight)
            m_hscroll = widthUsed - line.width() + 1;
        else if (horizontal == Qt::AlignHCenter)
            m_hscroll = (widthUsed - line.width()) / 2;
        else
            m_hscroll = 0;
    } else if (cursorX - m_hscroll >= line.width()) {
        m_hscroll = cursorX - line.width() + 1;
    } else if (cursorX - m_hscroll < 0 && m_hscroll < widthUsed) {
        // The caret is past the left edge, so the view starts exactly at it.
        m_hscroll = cursorX;
    } else if (widthUsed - m_hscroll < line.width()) {
        // After a deletion the text may end before the right edge; scrolling back fills the gap.
        // With 120 used, a width of 100 and a scroll of 51, only 69 would be filled, so the scroll
        // becomes 21.
        m_hscroll = widthUsed - line.width() + 1;
    } else {
        // Drops a negative scroll left from when the text was short and aligned right or centred.
        m_hscroll = std::max(0, m_hscroll);
    }
    // Fallback fonts can make the line's ascent larger than the field font's. Taking off the
    // difference keeps the baseline still: ascents of 14 and 12 move the origin up by 2.
    return line.topLeft() - QPoint(m_hscroll, qRound(text.ascent()) - metrics.ascent());
}

void LineField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    // Set after the frame is drawn, so that scrolled text is cut at the contents area and does not
    // run over the frame.
    painter.setClipRect(contents);
    const QPoint origin = textOrigin();
    const QPalette colours = palette();
    painter.setPen(colours.text().color());
    QList<QTextLayout::FormatRange> selections;
    // Selection positions refer to m_text and would be off in a layout that has a composition
    // inserted, so no highlight is drawn during one.
    if (hasSelectedText() && m_preedit.isEmpty()) {
        QTextLayout::FormatRange selection;
        selection.start = selectionStart();
        selection.length = selectionEnd() - selectionStart();
        selection.format.setBackground(colours.brush(QPalette::Highlight));
        selection.format.setForeground(colours.brush(QPalette::HighlightedText));
        selections << selection;
    }
    layout().draw(&painter, origin, selections, contents);
    const int cursorWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel, this);
    // The drop position takes the caret's place during a drag and is shown steadily, without
    // regard to focus or blinking.
    if (m_dropCursor >= 0) {
        layout().drawCursor(&painter, origin, m_dropCursor, cursorWidth);
    } else if (hasFocus() && !m_readOnly && m_blinkOn && !hasSelectedText() &&
               (m_preedit.isEmpty() || m_preeditCursorVisible)) {
        layout().drawCursor(&painter, origin, displayCursor(), cursorWidth);
    }
}

// The caret's area with some room around it: a caret 1 pixel wide at x = 40 gives a rectangle from
// 35, 10 pixels wide. Blinking repaints just this part.
QRect LineField::cursorRect() const
{
    const QPoint origin = textOrigin();
    const QTextLine line = layout().lineAt(0);
    const int x = qRound(line.cursorToX(displayCursor()));
    const int cursorWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
    return {origin.x() + x - 5, lineRect().y(), cursorWidth + 9, qRound(line.height()) + 1};
}

// Takes a position in m_text, clamped to its range. The end of the text has no character, so it
// gives a rectangle of zero width.
QRect LineField::characterRect(int position) const
{
    position = std::clamp(position, 0, int(m_text.size()));
    const QPoint origin = textOrigin();
    const QTextLine line = layout().lineAt(0);
    // Characters from the caret onwards are drawn behind the composition: with the caret at 2 and
    // two composed characters, position 2 is found at 4 in the layout.
    const int shownPosition =
        !m_preedit.isEmpty() && position >= m_cursor ? position + int(m_preedit.size()) : position;
    const int left = qRound(line.cursorToX(shownPosition));
    const int right = position < m_text.size() ? qRound(line.cursorToX(shownPosition + 1)) : left;
    // In right-to-left text the next position lies further left, hence the smaller x as the left
    // edge and the absolute width.
    return {origin.x() + std::min(left, right), lineRect().y(), std::abs(right - left),
            qRound(line.height())};
}

// Maps a widget x coordinate to a position in m_text, taking out the composition. With the caret
// at 2 and three composed characters, layout position 4 gives 2 and layout position 6 gives 3.
int LineField::positionAt(int x) const
{
    const QPoint origin = textOrigin();
    int position = layout().lineAt(0).xToCursor(x - origin.x());
    // A click inside the pre-edit lands where the pre-edit sits in the text.
    if (!m_preedit.isEmpty() && position > m_cursor)
        position = std::max(m_cursor, position - int(m_preedit.size()));
    return std::clamp(position, 0, int(m_text.size()));
}

QSize LineField::sizeHint() const
{
    // The style and font must be in their final state before they are measured.
    ensurePolished();
    const QFontMetrics metrics(font());
    // Asks for a width of 17 times the letter x and at least 14 pixels of height before margins,
    // so a tiny font still gives a usable field. The style then adds its frame.
    const int height = std::max(metrics.height(), 14) + 2 * VerticalMargin;
    const int width = metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * HorizontalMargin;
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

QSize LineField::minimumSizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics(font());
    const int height = metrics.height() + 2 * VerticalMargin;
    // Wide enough for the font's widest character; unlike sizeHint() there is no lower limit on
    // the height.
    const int width = metrics.maxWidth() + 2 * HorizontalMargin;
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, height), this);
}

// ---- input ----

QVariant LineField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled() && !m_readOnly;
    case Qt::ImCursorRectangle:
        return cursorRect();
    case Qt::ImAnchorRectangle:
        return characterRect(m_anchor);
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return m_cursor;
    case Qt::ImAnchorPosition:
        return m_anchor;
    // Surrounding text, selection and the text on either side of the caret are given only in
    // Normal mode; otherwise the input method gets empty strings, though the positions are still
    // reported.
    case Qt::ImSurroundingText:
        return m_echoMode == Normal ? m_text : QString();
    case Qt::ImCurrentSelection:
        return m_echoMode == Normal ? selectedText() : QString();
    case Qt::ImTextBeforeCursor:
        return m_echoMode == Normal ? m_text.left(m_cursor) : QString();
    case Qt::ImTextAfterCursor:
        return m_echoMode == Normal ? m_text.mid(m_cursor) : QString();
    case Qt::ImMaximumTextLength:
        return m_maxLength;
    case Qt::ImReadOnly:
        return m_readOnly;
    case Qt::ImHints:
        return int(inputMethodHints());
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// Takes over the new composition first, then applies the committed text, and last a selection
// asked for by the input method. The composition stays outside m_text and the undo history until
// it is committed.
void LineField::inputMethodEvent(QInputMethodEvent* event)
{
    if (m_readOnly) {
        event->ignore();
        return;
    }
    const QString commit = event->commitString();
    // Has to be worked out before m_preedit is overwritten, since it compares the new composition
    // with the old one.
    const bool input =
        !commit.isEmpty() || event->replacementLength() > 0 || event->preeditString() != m_preedit;
    const bool hadPreedit = !m_preedit.isEmpty();
    m_preedit = event->preeditString();
    // Without a Cursor attribute the caret sits visibly at the end of the composition.
    m_preeditCursor = int(m_preedit.size());
    m_preeditCursorVisible = true;
    m_preeditFormats.clear();
    bool formatted = false;
    int selectionFrom = -1;
    int selectionLength = 0;
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            m_preeditCursor = std::clamp(attribute.start, 0, int(m_preedit.size()));
            m_preeditCursorVisible = attribute.length != 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = attribute.value.value<QTextFormat>().toCharFormat();
            if (format.isValid()) {
                m_preeditFormats << QTextLayout::FormatRange{attribute.start, attribute.length, format};
                formatted = true;
            }
        } else if (attribute.type == QInputMethodEvent::Selection) {
            selectionFrom = attribute.start;
            selectionLength = attribute.length;
        }
    }
    // Underlines the whole composition when the input method sent no usable format, so it can be
    // told apart from committed text.
    if (!formatted && !m_preedit.isEmpty()) {
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        m_preeditFormats << QTextLayout::FormatRange{0, int(m_preedit.size()), underline};
    }
    // Needed both when a composition appears or changes and when the last one has gone, as its
    // text is part of the cached layout.
    m_layoutDirty = m_layoutDirty || hadPreedit || !m_preedit.isEmpty();

    if (!commit.isEmpty() || event->replacementLength() > 0) {
        // The replaced range is given from the caret; a selection is what typing replaces.
        if (event->replacementLength() > 0) {
            // Turns the range to be replaced into a selection for replaceSelection(). With the
            // caret at 5, a start of -2 and a length of 2, it selects 3 to 5.
            const int from = std::clamp(m_cursor + event->replacementStart(), 0, int(m_text.size()));
            m_anchor = from;
            m_cursor = std::clamp(from + event->replacementLength(), 0, int(m_text.size()));
        }
        // Committed text counts as typing, so successive commits are undone together. A
        // composition sent in the same event is then laid out behind the committed text, since it
        // follows the caret.
        replaceSelection(commit, EditKind::Typing);
    } else if (input && hasSelectedText() && !m_preedit.isEmpty()) {
        // Composing over a selection replaces it, as the commit would.
        insert(QString());
    }
    // A requested selection is honoured only when nothing was committed and no composition is
    // left, because its positions refer to the plain text.
    if (selectionFrom >= 0 && commit.isEmpty() && m_preedit.isEmpty()) {
        setSelection(selectionFrom, selectionLength);
    } else if (input || hadPreedit) {
        restartBlink();
        update();
        updateMicroFocus();
    }
    event->accept();
}

// Commands are tested before typed text, and the first match wins. In a read-only field the
// editing branches are skipped, so those keys reach event->ignore() and can go on to the parent.
void LineField::keyPressEvent(QKeyEvent* event)
{
    const bool editable = !m_readOnly;
    // Shift decides between moving and selecting, which is why each movement branch accepts both
    // kinds of standard key.
    const bool mark = event->modifiers() & Qt::ShiftModifier;
    const int size = int(m_text.size());
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (editable && event->matches(QKeySequence::Cut)) {
        cut();
    } else if (editable && event->matches(QKeySequence::Paste)) {
        paste();
    } else if (editable && event->matches(QKeySequence::Undo)) {
        undo();
    } else if (editable && event->matches(QKeySequence::Redo)) {
        redo();
    } else if (Matches(event, {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar})) {
        // Without Shift a selection collapses to its end instead of moving one character on: with
        // 2 to 5 selected, this gives 5, and the backward key below gives 2.
        moveCursor(hasSelectedText() && !mark ? selectionEnd() : nextCharacter(m_cursor), mark);
    } else if (Matches(event, {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar})) {
        moveCursor(hasSelectedText() && !mark ? selectionStart() : previousCharacter(m_cursor), mark);
    } else if (Matches(event, {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord})) {
        moveCursor(nextWord(m_cursor), mark);
    } else if (Matches(event, {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord})) {
        moveCursor(previousWord(m_cursor), mark);
    } else if (Matches(event, {QKeySequence::MoveToStartOfLine, QKeySequence::MoveToStartOfBlock,
                               QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfLine,
                               QKeySequence::SelectStartOfBlock, QKeySequence::SelectStartOfDocument})) {
        moveCursor(0, mark);
    } else if (Matches(event, {QKeySequence::MoveToEndOfLine, QKeySequence::MoveToEndOfBlock,
                               QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfLine,
                               QKeySequence::SelectEndOfBlock, QKeySequence::SelectEndOfDocument})) {
        moveCursor(size, mark);
    } else if (editable && event->matches(QKeySequence::DeleteStartOfWord)) {
        if (hasSelectedText())
            insert(QString());
        else
            removeRange(previousWord(m_cursor), m_cursor);
    } else if (editable && event->matches(QKeySequence::DeleteEndOfWord)) {
        if (hasSelectedText())
            insert(QString());
        else
            removeRange(m_cursor, nextWord(m_cursor));
    } else if (editable && event->matches(QKeySequence::DeleteEndOfLine)) {
        removeRange(m_cursor, size);
    } else if (editable && (event->matches(QKeySequence::Backspace) || event->key() == Qt::Key_Backspace)) {
        if (hasSelectedText()) {
            replaceSelection(QString(), EditKind::Typing);
        } else if (m_cursor > 0) {
            // One code point back, both halves of a surrogate pair at once.
            int from = m_cursor - 1;
            if (from > 0 && m_text.at(from).isLowSurrogate() && m_text.at(from - 1).isHighSurrogate())
                --from;
            // Backspace takes one code point while Delete takes a whole grapheme. For the letter e
            // followed by a combining accent, Backspace after it leaves the e, and Delete before
            // it removes both.
            removeRange(from, m_cursor, EditKind::Typing);
        }
    } else if (editable && (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Delete)) {
        if (hasSelectedText())
            replaceSelection(QString(), EditKind::Typing);
        else
            removeRange(m_cursor, nextCharacter(m_cursor), EditKind::Typing);
    } else if (editable && TypesText(event)) {
        replaceSelection(event->text(), EditKind::Typing);
    } else {
        // Enter, Escape and the rest belong to the window.
        event->ignore();
        return;
    }
    event->accept();
}

// Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press, which then
// arrives in keyPressEvent(). Other events go to QWidget.
bool LineField::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Editing keys stay with the field rather than triggering the window's shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool editable = !m_readOnly;
        // Editing bindings are claimed only while the field is editable; copying, selecting and
        // moving are claimed in a read-only field as well.
        const bool editing =
            Matches(key, {QKeySequence::Copy, QKeySequence::SelectAll, QKeySequence::MoveToNextWord,
                          QKeySequence::MoveToPreviousWord, QKeySequence::MoveToStartOfLine,
                          QKeySequence::MoveToEndOfLine, QKeySequence::SelectNextWord,
                          QKeySequence::SelectPreviousWord, QKeySequence::SelectStartOfLine,
                          QKeySequence::SelectEndOfLine}) ||
            (editable && Matches(key, {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo,
                                       QKeySequence::Redo, QKeySequence::DeleteStartOfWord,
                                       QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine}));
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        const bool plain =
            modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier || modifiers == Qt::KeypadModifier;
        // Qt's codes for character keys lie below Key_Escape, where the codes for special keys
        // begin. The special keys wanted here are therefore listed one by one.
        const bool plainEditing = plain && (key->key() < Qt::Key_Escape || key->key() == Qt::Key_Delete ||
                                            key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
                                            key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Left ||
                                            key->key() == Qt::Key_Right);
        if (editing || plainEditing) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void LineField::mousePressEvent(QMouseEvent* event)
{
    // A click settles the composition first, so the caret never lands inside it.
    if (!m_preedit.isEmpty())
        QGuiApplication::inputMethod()->commit();
    // Worked out after the commit above, because committing can change the text and with it the
    // position under the pointer.
    const int position = positionAt(event->position().toPoint().x());
    if (event->button() == Qt::LeftButton) {
        // Shift keeps the anchor and extends the selection to the click. A plain click sets the
        // anchor from which mouseMoveEvent() then selects.
        moveCursor(position, event->modifiers() & Qt::ShiftModifier);
        m_selectingWithMouse = true;
    } else if (event->button() == Qt::MiddleButton && !m_readOnly &&
               QGuiApplication::clipboard()->supportsSelection()) {
        const QString chosen = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (!chosen.isEmpty()) {
            // Dropping the selection first makes the pasted text go in at the click instead of
            // replacing what was selected.
            moveCursor(position, false);
            insert(chosen);
        }
    }
    event->accept();
}

void LineField::mouseMoveEvent(QMouseEvent* event)
{
    // The flag is set by a press in this field, so the caret follows only a drag that began here.
    if (m_selectingWithMouse && (event->buttons() & Qt::LeftButton))
        moveCursor(positionAt(event->position().toPoint().x()), true);
    event->accept();
}

void LineField::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_selectingWithMouse = false;
        QClipboard* clipboard = QGuiApplication::clipboard();
        // On platforms with a separate mouse selection, such as X11, selected text is offered
        // there for pasting with the middle button. Hidden text is not.
        if (hasSelectedText() && m_echoMode == Normal && clipboard->supportsSelection())
            clipboard->setText(selectedText(), QClipboard::Selection);
    }
    event->accept();
}

// Selects the word at the pointer. In "one two" a double click at 5 goes back to 4 and forward to
// 7, selecting "two". A password is selected whole, so its word limits do not show.
void LineField::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int position = positionAt(event->position().toPoint().x());
    if (m_echoMode == Password || m_text.isEmpty()) {
        selectAll();
        return;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, m_text);
    finder.setPosition(position);
    int start = position;
    // A position already at the start of a word stays there; stepping back from it would take in
    // what lies before the word.
    if (!(finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)))
        start = std::max<int>(0, int(finder.toPreviousBoundary()));
    // Looking for the start may have moved the finder, so it is set back before looking for the
    // end.
    finder.setPosition(position);
    int end = int(finder.toNextBoundary());
    if (end < 0)
        end = int(m_text.size());
    setSelection(start, end - start);
    // A small mouse movement before the button is released must not shrink the selected word to
    // the pointer.
    m_selectingWithMouse = false;
}

void LineField::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    m_blinkPeriod = QGuiApplication::styleHints()->cursorFlashTime();
    // restartBlink() leaves a running timer alone, so it has to be stopped here for a changed
    // flash time to take effect.
    m_blink.stop();
    // Tabbing into a field selects its text, so typing replaces it, as in every field of the desktop.
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason) &&
        !hasSelectedText())
        selectAll();
    restartBlink();
    update();
    QWidget::focusInEvent(event);
}

// What is given up depends on the reason. A popup such as the context menu leaves caret, selection
// and composition alone, a change of window stops only the blinking, and a move to another widget
// also drops the selection and composition.
void LineField::focusOutEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::PopupFocusReason) {
        m_blink.stop();
        m_blinkOn = false;
    }
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        deselect();
        // The input method settles its composition when the focus moves; nothing stays half typed here.
        if (!m_preedit.isEmpty()) {
            m_preedit.clear();
            m_preeditFormats.clear();
            m_layoutDirty = true;
        }
    }
    update();
    QWidget::focusOutEvent(event);
}

// Builds a new menu with the field as its parent. Which entries are enabled is settled here, so a
// menu is meant to be built each time it is shown.
QMenu* LineField::createContextMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const auto add = [this, menu](const char* label, QKeySequence::StandardKey key, bool enabled,
                                  const std::function<void()>& slot, const char* name) {
        // Looking the labels up in the QLineEdit context reuses the translations that come with
        // Qt.
        QString text = QCoreApplication::translate("QLineEdit", label);
        const QKeySequence shortcut(key);
        // Text after a tab is shown in the menu's shortcut column. It is only a label here: no
        // shortcut is registered, and the keys are still handled by keyPressEvent().
        if (!shortcut.isEmpty())
            text += QLatin1Char('\t') + shortcut.toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(text, this, slot);
        action->setEnabled(enabled);
        action->setObjectName(QLatin1String(name));
    };
    const bool editable = !m_readOnly;
    const bool normal = m_echoMode == Normal;
    if (editable) {
        add(
            "&Undo", QKeySequence::Undo, isUndoAvailable(), [this] { undo(); }, "edit-undo");
        add(
            "&Redo", QKeySequence::Redo, isRedoAvailable(), [this] { redo(); }, "edit-redo");
        menu->addSeparator();
        add(
            "Cu&t", QKeySequence::Cut, hasSelectedText() && normal, [this] { cut(); }, "edit-cut");
    }
    add(
        "&Copy", QKeySequence::Copy, hasSelectedText() && normal, [this] { copy(); }, "edit-copy");
    if (editable) {
        add(
            "&Paste", QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(),
            [this] { paste(); }, "edit-paste");
        add(
            "Delete", QKeySequence::UnknownKey, hasSelectedText(), [this] { insert(QString()); },
            "edit-delete");
    }
    menu->addSeparator();
    // Disabled for an empty text and when everything is selected already.
    add(
        "Select All", QKeySequence::SelectAll, !m_text.isEmpty() && selectedText() != m_text,
        [this] { selectAll(); }, "select-all");
    return menu;
}

void LineField::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    // popup() returns at once, so the menu must outlive this method; it deletes itself when closed
    // instead of piling up as a child of the field.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void LineField::dragEnterEvent(QDragEnterEvent* event)
{
    // Without accepting here the drag would not be offered to the field. A read-only field or a
    // drag without text is left unaccepted.
    if (!m_readOnly && event->mimeData()->hasText()) {
        event->acceptProposedAction();
        m_dropCursor = positionAt(event->position().toPoint().x());
        update();
    }
}

void LineField::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_readOnly && event->mimeData()->hasText()) {
        event->acceptProposedAction();
        m_dropCursor = positionAt(event->position().toPoint().x());
        update();
    }
}

void LineField::dragLeaveEvent(QDragLeaveEvent*)
{
    // -1 stands for no drop position, and paintEvent() goes back to the normal caret.
    m_dropCursor = -1;
    update();
}

void LineField::dropEvent(QDropEvent* event)
{
    // Cleared before the tests, so the drop marker goes even when the drop is refused.
    m_dropCursor = -1;
    if (m_readOnly || !event->mimeData()->hasText())
        return;
    const QString text = event->mimeData()->text();
    // Moving without mark drops the selection, so the dropped text is inserted at the pointer and
    // replaces nothing.
    moveCursor(positionAt(event->position().toPoint().x()), false);
    insert(text);
    event->acceptProposedAction();
    // The mouse reason keeps focusInEvent() from selecting the whole text, so the caret stays
    // behind the dropped text.
    setFocus(Qt::MouseFocusReason);
}

void LineField::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::StyleChange:
        // Font and direction go into the layout, and the style supplies the mask character. The
        // size hints depend on font and style too, hence updateGeometry().
        m_layoutDirty = true;
        updateGeometry();
        update();
        break;
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
    case QEvent::ActivationChange:
        // Colours and state are read afresh in paintEvent(), so a repaint is enough and the layout
        // stays valid.
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void LineField::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_blink.timerId()) {
        // The first tick after an edit only ends the hold. With ticks 500 ms apart the caret
        // therefore stays visible for 500 to 1000 ms after a keystroke, depending on when in the
        // beat it fell.
        if (m_blinkHold) {
            m_blinkHold = false;
            return;
        }
        m_blinkOn = !m_blinkOn;
        update(cursorRect());
        return;
    }
    QWidget::timerEvent(event);
}
