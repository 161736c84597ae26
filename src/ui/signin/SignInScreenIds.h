#pragma once

#include "connection/AuthPhase.h"

#include <QString>

// The objectName of the screen shown for each phase case, so tests and the window find
// a screen by its case.
QString signInScreenIdentifier(AuthPhase phase);
