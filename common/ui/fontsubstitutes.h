#pragma once

// Lets the Windows font names that the windows use ("標楷體", "Arial", "Arial Black", "Times New
// Roman") fall back on the installed fonts of the same kind, when they are not installed themselves.
// Safe to call more than once.
void InstallFontSubstitutes();
