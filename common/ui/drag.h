#pragma once
#include <Qt>

class QWidget;

// Dragging of the borderless windows by their background. x and y are the pointer position relative
// to the window; only the left button drags, and the grabbed point stays under the pointer.
void DragStart(QWidget* window, Qt::MouseButton button, double x, double y);
void DragMove(QWidget* window, Qt::MouseButtons buttons, double x, double y);
void DragStop(QWidget* window, Qt::MouseButton button);

// Feeds a widget's mouse events (press, move, release) to the drag operations on its window.
void InstallDragHandle(QWidget* handle);
