/*
 * Moves a window while the left button is held on one of its handle widgets. The event filter
 * turns the handle's mouse events into window coordinates and passes them to DragStart, DragMove
 * and DragStop, which share one record of the drag. A move has an effect only between a left press
 * and its release.
 */
#include "drag.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>
#include <cmath>

namespace {

// One record serves all windows, so only one drag can be under way at a time.
struct DragStateRecord
{
    int startX = 0;
    int startY = 0;
    int startLeft = 0;
    int startTop = 0;
    bool dragging = false;
} DragState;

class DragFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* handle = qobject_cast<QWidget*>(watched);
        if (!handle)
            return false;
        QWidget* window = handle->window();
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPointF p = handle->mapTo(window, e->position());
            DragStart(window, e->button(), p.x(), p.y());
            // Returning false lets the handle still process the event itself.
            return false;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPointF p = handle->mapTo(window, e->position());
            DragMove(window, e->buttons(), p.x(), p.y());
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            DragStop(window, e->button());
            return false;
        }
        default:
            return false;
        }
    }
};

} // namespace

void DragStart(QWidget* window, Qt::MouseButton button, double x, double y)
{
    if (!window || button != Qt::LeftButton)
        return;
    DragState.startX = int(std::lround(x));
    DragState.startY = int(std::lround(y));
    DragState.startLeft = window->x();
    DragState.startTop = window->y();
    DragState.dragging = true;
}

void DragMove(QWidget* window, Qt::MouseButtons buttons, double x, double y)
{
    if (!window || !(buttons & Qt::LeftButton) || !DragState.dragging)
        return;
    // x and y are measured from the window's corner, which moves with it: move by the displacement.
    const int dx = int(std::lround(x)) - DragState.startX;
    const int dy = int(std::lround(y)) - DragState.startY;
    // Grabbed at (30, 10) with the pointer now at (35, 8), the window moves by (5, -2). That puts
    // the pointer back at (30, 10), so the start point needs no update.
    if (dx != 0 || dy != 0)
        window->move(window->x() + dx, window->y() + dy);
}

void DragStop(QWidget* window, Qt::MouseButton button)
{
    Q_UNUSED(window);
    if (button == Qt::LeftButton)
        DragState.dragging = false;
}

void InstallDragHandle(QWidget* handle)
{
    // A single filter without a parent serves every handle and lives until the program ends.
    static DragFilter* filter = new DragFilter(nullptr);
    handle->installEventFilter(filter);
}
