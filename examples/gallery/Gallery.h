#pragma once

#include "korvel/freetype/Font.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui/View.h"
#include "korvel/gui3d/Box.h"
#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/CheckBox.h"
#include "korvel/gui3d/ComboBox.h"
#include "korvel/gui3d/Host.h"
#include "korvel/gui3d/Label.h"
#include "korvel/gui3d/ProgressBar.h"
#include "korvel/gui3d/RadioButton.h"
#include "korvel/gui3d/Root.h"
#include "korvel/gui3d/Slider.h"
#include "korvel/gui3d/TextField.h"
#include "korvel/object/Ref.h"

#include <string>
#include <vector>

namespace korvel::gallery {

class CubePanel;

// Every control of the toolkit in one window, connected as an application connects them: the
// slider drives the progress bar, the check box enables the group below it, the theme box
// restyles everything, the text field's text is shown in the font and script chosen, a button
// opens a popup, and the radio buttons set the pace of the cube turning in the panel on the
// right, behind its own controls. The line at the bottom tells the last message a control sent.
class Gallery {
public:
    // The window's size when it opens, and its smallest.
    static constexpr graphics::Size Size{640.0f, 480.0f};
    static constexpr graphics::Size MinimumSize{480.0f, 360.0f};

    // A view for a window that builds the gallery, of the gallery's size and following its
    // window's: its background follows the theme, and it is asked for 20 frames a second
    // while the cube is shown. Without one the gallery draws when something changes.
    gui3d::Host* makeHost();

    // The host's build function: reads the fonts and "test.png" from the working directory,
    // adds the views and lays them out. Throws an exception that names what is missing.
    void build(gui3d::Root& root);

    // The theme at `index` of the theme box.
    void applyTheme(int index);
    // Shows the sample of the script at `index` of the script box in the text field.
    void showScript(int index);

    gui3d::Root* getRoot() const { return root; }
    CubePanel* getCube() const { return cube; }
    gui3d::Button* getPopupOpener() const { return popupOpener; }
    gui3d::ComboBox* getFontBox() const { return fontBox; }

private:
    // What the controls' messages say; the status line shows it.
    enum What : std::int32_t {
        ThemeChosen = 1,
        GroupToggled,
        PaceChosen,
        VolumeMoved,
        TextEdited,
        FontChosen,
        ScriptChosen,
        PopupOpened,
        SpinToggled,
    };

    // The line at the bottom: it receives every control's message and says what it was.
    class StatusLine : public gui3d::Label {
    public:
        StatusLine();
        bool handleMessage(application::Message* message) override;
    };

    template <typename T>
    T* add(T* view);
    application::Message to(What what) const { return {what, nullptr, status}; }
    gui3d::Label* label(const char* text);
    void buildHeader(gui3d::Box& column);
    void buildControls(gui3d::Box& column);
    void buildText(gui3d::Box& column);
    void buildCube(gui3d::Box& row, graphics3d::Texture2D* picture);
    void setVolume(double value);
    void showText();
    void updateSpin();

    gui3d::Host* host = nullptr;
    gui3d::Root* root = nullptr;
    // The views are the Root's; these are plain pointers for the connections.
    StatusLine* status = nullptr;
    std::vector<gui3d::Label*> labels;
    gui3d::ComboBox* themes = nullptr;
    gui3d::CheckBox* groupSwitch = nullptr;
    // What the group switch enables and disables: the pace and the volume.
    std::vector<gui3d::Control*> group;
    gui3d::Slider* volume = nullptr;
    gui3d::ProgressBar* level = nullptr;
    gui3d::TextField* field = nullptr;
    gui3d::ComboBox* fontBox = nullptr;
    gui3d::ComboBox* scriptBox = nullptr;
    gui3d::Label* preview = nullptr;
    gui3d::Button* popupOpener = nullptr;
    object::Ref<gui3d::Button> popup;
    CubePanel* cube = nullptr;
    // The views draw with these fonts and do not hold them.
    std::vector<object::Ref<freetype::Font>> fonts;
    std::vector<freetype::Font*> previewFonts;
    std::vector<const char*> previewFamilies;
    float pace = 0.0f;
    bool spinning = true;
};

} // namespace korvel::gallery
