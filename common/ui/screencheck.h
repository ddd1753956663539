#pragma once

// True when the primary screen is at least width x height pixels.
bool ScreenIsAtLeast(int width, int height);
