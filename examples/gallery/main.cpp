/*
 * Shows the gallery's host view in a window and returns the window loop's result as the exit
 * status; an exception thrown on the way is printed and ends in failure.
 */
#include "Gallery.h"

#include "korvel/gui/Window.h"

#include <cstdlib>
#include <iostream>

using namespace korvel;

int main() try {
    auto window = object::Ref<gui::Window>::adopt(new gui::Window());
    gallery::Gallery gallery;
    auto host = object::Ref<gui3d::Host>::adopt(gallery.makeHost());
    window->setTitle("Korvel gallery");
    window->setSize(gallery::Gallery::Size);
    window->setMinimumSize(gallery::Gallery::MinimumSize);
    window->addView(host.get());
    return window->run();
} catch (const std::exception& error) {
    std::cerr << "korvel-gallery: " << error.what() << '\n';
    return EXIT_FAILURE;
}
