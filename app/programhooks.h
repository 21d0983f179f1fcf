#pragma once
// Installs what lower parts of the program call upward through hooks: the tunnel's windows, the skin's
// colours and icons for records, the topic framework's directory in every session. Called once at
// start-up, after the application object exists.
void installProgramHooks();
