#pragma once

// The program's dialogs on the desktop: the file, folder, text, password,
// font and colour pickers behind the program's hooks (Program), and real
// message boxes; every dialog and box wide enough for its whole title.
// Installed once, before the first window, by the program's
// start and by every test program; a program that does not install them (a
// console tool) answers every box with its default.
void InstallDesktopDialogs();
