/*
 * Hides the direct children, shows the window, then shows those same children again.
 */
#include "ui/showwindow.h"

#include <QList>
#include <QPointer>
#include <QWidget>

void ShowWindowFirst(QWidget* window)
{
    if (!window)
        return;
    if (window->isVisible()) {
        window->show();
        return;
    }
    QList<QPointer<QWidget>> held;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isVisibleTo ignores that the window itself is still hidden, so children hidden on
        // purpose are not held and stay hidden.
        if (!child->isWindow() && child->isVisibleTo(window)) {
            child->hide();
            held.append(child);
        }
    }
    window->show();
    for (const QPointer<QWidget>& child : held) {
        if (child)
            child->show();
    }
}
