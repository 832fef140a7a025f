/*
 * Exits with 0 when a String reports the class name "Object:String", and with 1 otherwise.
 */
#include "korvel/types/String.h"

#include <cstdio>

int main() {
    const korvel::types::String text("installed");
    const korvel::types::String className = text.getClassName();
    if (!(className == "Object:String")) {
        std::fprintf(stderr, "unexpected class name of a String: %s\n", className.c_str());
        return 1;
    }
    return 0;
}
