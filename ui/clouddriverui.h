#pragma once
// The program's windows for the cloud tunnel: its progress window, the Retry box and the fatal box of
// a timed-out session. The shell installs them at start-up; the tunnel itself shows no window.
#include "httpibase/driver.h"

THttpIBase::DriverUi cloudDriverUi();
void installCloudDriverUi();
