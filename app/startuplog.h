#pragma once
// Start-up and shut-down of the program; shown with QT_LOGGING_RULES="velnor.startup.info=true".
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)
