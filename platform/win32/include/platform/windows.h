#pragma once

// On Windows the platform is the system itself: its own headers, with the common controls for
// _TrackMouseEvent, the message crackers (GET_X_LPARAM) and GL's extension header beside the
// GL 1.1 one that Windows ships.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif

#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <GL/gl.h>
#include <GL/glext.h>

// Empty 16-bit relics of the system headers; they would erase members named near and far.
#undef near
#undef far
