#pragma once
// Installs what lower parts of the program call upward through hooks: the tunnel's windows, the skin's
// colours and icons for records, the topic framework's directory in every session. Called once at
// start-up, after the application object exists.
void installProgramHooks();

// What only the program a person runs installs: the first-run setup wizard, which waits for answers
// (skipped on a platform without a screen, offscreen or minimal, where nobody could answer it), and
// the shell's own sign-in dialog where no other is installed.
void installInteractiveHooks();
