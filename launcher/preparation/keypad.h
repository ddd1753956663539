#pragma once
#include <Qt>

// The digit 0..9 of a numeric-keypad key, or -1 for any other key. Only keys flagged with the keypad
// modifier count, so the digits of the main keyboard do nothing. Without NumLock the keypad sends its
// navigation keys (1 arrives as End, 2 as Down, ...); they map to the same digits, so a child need not
// know about NumLock.
int KeypadDigit(int key, Qt::KeyboardModifiers modifiers);
