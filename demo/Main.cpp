#include "MainRoutine.h"

#include "korvel/gui/Window.h"

int main() {
    // A Linux process has no instance handle; the window classes are registered with none.
    korvel::gui::Window::setInstance(nullptr);
    return korvel::demo::mainRoutine();
}
