#include "platform/windows.h"

int main() { return LOWORD(0x10000) == 0 ? 0 : 1; }
