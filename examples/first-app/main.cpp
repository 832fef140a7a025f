/*
 * Shows a window with a counter and two buttons, whose views are made by a function that the host
 * calls with its Root. "Add one" reaches the counter by a message, while "Quit" closes the window
 * from a callback. An exception that leaves the body of main is printed and gives a failing exit
 * code.
 */
#include "korvel/freetype/FontFactory.h"
#include "korvel/gui/Window.h"
#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/Host.h"
#include "korvel/gui3d/Label.h"
#include "korvel/text/FontLocator.h"
#include <iostream>
#include <string>

using namespace korvel;

struct CountLine : gui3d::Label { // every view is a handler of messages
    int count = 0;
    CountLine() : Label({10, 60, 220, 40}, "Count: 0") {}
    bool handleMessage(application::Message*) override {
        // The message is not looked at, so whatever arrives counts; the first one shows "Count:
        // 1".
        setText(("Count: " + std::to_string(++count)).c_str());
        return true;
    }
};

int main() try {
    auto window = object::Ref<gui::Window>::adopt(new gui::Window());
    auto build = [&](gui3d::Root& root) {
        freetype::FontFactory fonts;
        fonts.addFont(text::FontLocator().locate("DejaVu Sans", "Book").path.c_str());
        root.setTheme({.font = object::Ref<freetype::Font>::adopt(fonts.getFont({}))});
        auto* line = new CountLine();
        line->setFont(root.getTheme().font.get());
        // The message carries the pointer to `line`, so the counter must be made before this
        // button.
        auto* add = new gui3d::Button({10, 10, 105, 40}, {1, nullptr, line}, "Add one");
        auto* quit = new gui3d::Button({125, 10, 105, 40}, "Quit");
        quit->setOnClick([&] { window->close(); });
        for (gui3d::View* view : std::initializer_list<gui3d::View*>{line, add, quit}) {
            root.addView(view);
            view->release();
        }
    };
    auto host = object::Ref<gui3d::Host>::adopt(new gui3d::Host({0, 0, 240, 110}, build));
    window->setTitle("First app");
    window->setSize({240, 110});
    window->addView(host.get());
    return window->run();
} catch (const std::exception& error) {
    std::cerr << "first-app: " << error.what() << '\n';
    return EXIT_FAILURE;
}
