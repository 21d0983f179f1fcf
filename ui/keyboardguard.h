#pragma once
// Keeps the program's keyboard on the windows it shows (see keyboardguard.cpp). Installed once per
// application; every form installs it when it is made.
void installKeyboardGuard();
