/*
 * Checks the keypad flag first, then the digit range, then the navigation keys, and gives -1 when
 * none of them fits.
 */
#include "preparation/keypad.h"

int KeypadDigit(int key, Qt::KeyboardModifiers modifiers)
{
    if (!modifiers.testFlag(Qt::KeypadModifier))
        return -1;
    // Qt numbers Key_0 to Key_9 consecutively, so Key_7 - Key_0 gives 7.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    switch (key) {
    case Qt::Key_Insert:
        return 0;
    case Qt::Key_End:
        return 1;
    case Qt::Key_Down:
        return 2;
    case Qt::Key_PageDown:
        return 3;
    case Qt::Key_Left:
        return 4;
    case Qt::Key_Clear: // the middle key without NumLock
        return 5;
    case Qt::Key_Right:
        return 6;
    case Qt::Key_Home:
        return 7;
    case Qt::Key_Up:
        return 8;
    case Qt::Key_PageUp:
        return 9;
    default:
        return -1;
    }
}
