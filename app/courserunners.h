#pragma once
// The course and test runs of the main window: the drill runtime's course runner and stand-alone
// test runner in the shape the main window drives (TActivityRunner), and what those runners need of
// the program around them (the learning-platform report, the media of library questions and their
// fetch, the microphone check, the lesson pages of the interface language).

// Sets the course and test factories of TShellRegistry and the course runtime's hooks.
void installCourseRunners();
