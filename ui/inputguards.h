#pragma once
// Keeps the program's keyboard on the windows it shows and its hover highlights on the widget under
// the pointer (see inputguards.cpp). Installed once per application; every form installs them when
// it is made.
void installInputGuards();
