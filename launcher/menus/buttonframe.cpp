/*
 * Puts a HotButton inside a frame that can cut off its mouse input: the frame filters the button's
 * events and swallows the mouse ones while it is locked.
 */
#include "menus/buttonframe.h"

#include "ui/hotbutton.h"

#include <QEvent>

ButtonFrame::ButtonFrame(QWidget* parent, const QString& frameName, HotButton* button)
    : QWidget(parent), m_button(button)
{
    setObjectName(frameName);
    button->setParent(this);
    button->move(0, 0);
    resize(button->size());
    button->installEventFilter(this);
}

void ButtonFrame::SetEnabled(bool value)
{
    m_enabled = value;
}

bool ButtonFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_button && !m_enabled) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            return true;
        // Painting and Leave still reach a locked button, so it can redraw and notice the pointer
        // going.
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
