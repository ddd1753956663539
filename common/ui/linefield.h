#pragma once
#include <QBasicTimer>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QWidget>

class QMenu;
class QStyleOptionFrame;

// A single-line text field for the question and answer boxes, drawn and edited like QLineEdit (frame,
// caret, selection, input-method pre-edit, clipboard, undo, drag and drop, context menu, accessibility)
// but lighter on every edit: the text is laid out only when the field is painted or asked where its
// caret is, not two or three times per keystroke.
//
// textEdited follows every edit by the user (typing, input-method commit, paste, cut, delete, undo,
// drop); textChanged follows every change of the text, setText included. Positions count UTF-16 units.
class LineField : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)

public:
    enum EchoMode
    {
        Normal,
        Password
    };
    Q_ENUM(EchoMode)

    explicit LineField(QWidget* parent = nullptr);
    ~LineField() override;

    QString text() const { return m_text; }
    // Puts text in place of what the field holds, the caret at its end; clears the undo history.
    void setText(const QString& text);
    void clear() { setText(QString()); }

    // What the field shows: the text, or as many mask characters in Password mode.
    QString displayText() const;

    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    EchoMode echoMode() const { return m_echoMode; }
    void setEchoMode(EchoMode mode);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    int cursorPosition() const { return m_cursor; }
    void setCursorPosition(int position);
    // mark: extend the selection instead of dropping it.
    void home(bool mark);
    void end(bool mark);

    bool hasSelectedText() const { return m_anchor != m_cursor; }
    QString selectedText() const;
    // -1 without a selection.
    int selectionStart() const;
    int selectionEnd() const;
    void setSelection(int start, int length);
    void selectAll();
    void deselect();

    // Edits as the user's: textEdited follows.
    void insert(const QString& text);
    void cut();
    void copy() const;
    void paste();
    void undo();
    void redo();
    bool isUndoAvailable() const { return !m_undo.isEmpty(); }
    bool isRedoAvailable() const { return !m_redo.isEmpty(); }

    // Where the caret is drawn, in the field's coordinates.
    QRect cursorRect() const;
    // Position in the text nearest to x in the field's coordinates.
    int positionAt(int x) const;
    // The rectangle of the character at position, in the field's coordinates.
    QRect characterRect(int position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void textChanged(const QString& text);
    void textEdited(const QString& text);
    void cursorPositionChanged(int oldPosition, int newPosition);
    void selectionChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct State
    {
        QString text;
        int cursor;
        int anchor;
    };
    // Typing (keys, input-method commits, single deletions) is undone a run at a time, up to the
    // last caret move; any other edit is undone by itself.
    enum class EditKind
    {
        Typing,
        Other
    };

    // Replaces the selection with text as the user's edit (cut to maxLength), caret after it.
    void replaceSelection(const QString& text, EditKind kind);
    // Deletes [from, to) as the user's edit.
    void removeRange(int from, int to, EditKind kind = EditKind::Other);
    void pushUndo(EditKind kind);
    // Undo and redo: the state on top of from comes back, the present one goes onto to.
    void stepHistory(QList<State>& from, QList<State>& to);
    // After a change of text, caret or selection: repaint, tell the input method and assistive tools,
    // emit the signals.
    void changed(const QString& oldText, int oldCursor, bool oldSelection, bool edited);
    // Every change of caret or selection alone comes here; positions are clamped to the text.
    void select(int anchor, int cursor);
    void moveCursor(int position, bool mark);
    void restartBlink();
    QString maskedText() const;
    void initStyleOption(QStyleOptionFrame* option) const;
    // The rectangle the text is drawn in, and the text's origin (after scrolling) within it.
    QRect lineRect() const;
    QPoint textOrigin() const;
    const QTextLayout& layout() const;
    int displayCursor() const;
    QMenu* createContextMenu();
    int nextCharacter(int position) const;
    int previousCharacter(int position) const;
    int nextWord(int position) const;
    int previousWord(int position) const;

    QString m_text;
    int m_cursor = 0;
    int m_anchor = 0;
    int m_maxLength = 32767;
    EchoMode m_echoMode = Normal;
    bool m_readOnly = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;

    QString m_preedit;
    int m_preeditCursor = 0;
    bool m_preeditCursorVisible = true;
    QList<QTextLayout::FormatRange> m_preeditFormats;

    QList<State> m_undo;
    QList<State> m_redo;
    bool m_lastEditTyping = false;

    // Laid out on demand; m_layoutDirty says the display text or font changed since.
    mutable QTextLayout m_layout;
    mutable bool m_layoutDirty = true;
    mutable int m_hscroll = 0;

    QBasicTimer m_blink;
    bool m_blinkOn = false;
    bool m_blinkHold = false;
    int m_blinkPeriod = 0;
    bool m_selectingWithMouse = false;
    int m_dropCursor = -1;
};
