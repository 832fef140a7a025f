#pragma once

// The Windows-style API that the framework calls, provided by Korvel's own platform layer.

#include "platform/base.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "platform/gdi.h"
