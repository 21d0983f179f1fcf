#pragma once
// Installs what lower parts of the program call upward through hooks: the tunnel's windows, the skin's
// colours and icons for records, the topic framework's directory in every session. Called once at
// start-up, after the application object exists.
void installProgramHooks();

// What only the program a person runs installs: the first-run setup wizard, which waits for answers.
// It is skipped on a platform without a screen (offscreen, minimal), where nobody could answer it.
void installInteractiveHooks();
