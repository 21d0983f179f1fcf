#pragma once
#include <QStringList>

// Names registered by static objects of this library.
QStringList &probeRegistry();
