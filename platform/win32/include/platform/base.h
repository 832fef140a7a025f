#pragma once

// The system headers hold every part of the API on Windows.
#include "platform/windows.h"
