/*
 * Answers accessibility queries by asking the LineField anew at each call; the adapter keeps no
 * state of its own. Text that is read out passes through shown(), which decides whether the mask
 * is given instead. Changes of text all end in replaceText, which selects a range and inserts over
 * it as the user's edit. Caret and selection calls go straight to the field.
 */
#include "ui/linefieldaccessible.h"

#include "ui/linefield.h"

#include <algorithm>

LineFieldAccessible::LineFieldAccessible(LineField* field)
    : QAccessibleWidget(field, QAccessible::EditableText)
{}

QAccessibleInterface* LineFieldAccessible::create(const QString& className, QObject* object)
{
    // Null tells Qt that this factory does not know the class. The name and widget checks are what
    // make the static_cast below valid.
    if (className == QLatin1String("LineField") && object && object->isWidgetType())
        return new LineFieldAccessible(static_cast<LineField*>(object));
    return nullptr;
}

LineField* LineFieldAccessible::field() const
{
    return static_cast<LineField*>(widget());
}

QString LineFieldAccessible::shown() const
{
    return field()->echoMode() == LineField::Normal ? field()->text() : field()->displayText();
}

QString LineFieldAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return shown();
    return QAccessibleWidget::text(t);
}

void LineFieldAccessible::setText(QAccessible::Text t, const QString& text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    // LineField::setText would clear the undo history and not count as the user's edit, so the
    // whole range is replaced instead.
    replaceText(0, characterCount(), text);
}

QAccessible::State LineFieldAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.selectableText = true;
    state.readOnly = field()->isReadOnly();
    state.passwordEdit = field()->echoMode() == LineField::Password;
    return state;
}

void* LineFieldAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The base classes lie at different addresses within the object, so each pointer must be cast
    // to its interface before it becomes a void*.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void LineFieldAccessible::addSelection(int startOffset, int endOffset)
{
    // The field has a single selection, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

QString LineFieldAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

int LineFieldAccessible::cursorPosition() const
{
    return field()->cursorPosition();
}

QRect LineFieldAccessible::characterRect(int offset) const
{
    const QRect local = field()->characterRect(offset);
    return {field()->mapToGlobal(local.topLeft()), local.size()};
}

int LineFieldAccessible::selectionCount() const
{
    return field()->hasSelectedText() ? 1 : 0;
}

int LineFieldAccessible::offsetAtPoint(const QPoint& point) const
{
    // With a single line only x matters; a point above or below the text still gives a position.
    return field()->positionAt(field()->mapFromGlobal(point).x());
}

void LineFieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // Without a selection, or for an index other than 0, both offsets stay 0.
    if (selectionIndex != 0 || !field()->hasSelectedText())
        return;
    *startOffset = field()->selectionStart();
    *endOffset = field()->selectionEnd();
}

QString LineFieldAccessible::text(int startOffset, int endOffset) const
{
    // mid takes a length of -1 as "up to the end", so text(5, 4) would otherwise return everything
    // from 5 on.
    if (startOffset > endOffset)
        return {};
    return shown().mid(startOffset, endOffset - startOffset);
}

void LineFieldAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        field()->deselect();
}

void LineFieldAccessible::setCursorPosition(int position)
{
    field()->setCursorPosition(position);
}

void LineFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        field()->setSelection(startOffset, endOffset - startOffset);
}

int LineFieldAccessible::characterCount() const
{
    return int(field()->text().size());
}

void LineFieldAccessible::scrollToSubstring(int startIndex, int)
{
    // The field offers no scrolling call, so the caret is moved to the start of the range; the end
    // is ignored.
    field()->setCursorPosition(startIndex);
}

void LineFieldAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

void LineFieldAccessible::insertText(int offset, const QString& text)
{
    replaceText(offset, offset, text);
}

void LineFieldAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    // Checked before the selection is touched, so a refused edit leaves it as it was.
    if (field()->isReadOnly())
        return;
    // The offsets may come in either order: 7 and 3 select four units from 3.
    const int from = std::min(startOffset, endOffset);
    field()->setSelection(from, std::max(startOffset, endOffset) - from);
    field()->insert(text);
}
