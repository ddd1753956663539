/*
 * Checks the primary screen's size, in Qt's device-independent pixels, against a minimum; no
 * screen counts as too small.
 */
#include "screencheck.h"

#include <QGuiApplication>
#include <QScreen>

bool ScreenIsAtLeast(int width, int height)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QSize size = screen->size();
    return size.width() >= width && size.height() >= height;
}
