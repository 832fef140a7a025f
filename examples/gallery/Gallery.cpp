/*
 * Builds a window that shows the GUI's controls and ties them to visible effects. The host calls
 * build() with a new Root; it loads the fonts and the picture, makes the views group by group,
 * puts them into nested boxes and applies the first look at the end. Controls act through
 * callbacks that change the gallery directly, and the status line separately names the sender of
 * each message it gets. The Root owns the views through their counts, while the members here are
 * plain pointers to them, so build() must run before the other steps use them.
 */
#include "Gallery.h"

#include "CubePanel.h"

#include "korvel/freetype/FontFactory.h"
#include "korvel/graphics/TranslatorPNG.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui3d/Box.h"
#include "korvel/io/SystemFile.h"
#include "korvel/object/Exception.h"
#include "korvel/text/FontLocator.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>

namespace korvel::gallery {

namespace {

using gui3d::Alignment;
using gui3d::Sizing;

// A look of the whole window: the controls' theme (its font is the gallery's), the colour
// behind them, the labels' colour and the progress bar's.
struct Look {
    const char* name;
    gui3d::Theme theme;
    gui3d::Color background;
    gui3d::Color text;
    gui3d::ProgressBar::Colors bar;
};

// The order is the order of the theme box, whose index applyTheme() uses here. The first entry is
// the look at the start; its empty theme stands for the Theme type's own defaults.
const Look Looks[] = {
    {"Graphite",
     {},
     {0.08f, 0.08f, 0.09f, 1.0f},
     {0.9f, 0.9f, 0.9f, 0.0f},
     {{0.2f, 0.2f, 0.2f, 0.0f}, {0.8f, 0.6f, 0.2f, 0.0f}, {0.3f, 0.3f, 0.3f, 0.0f}}},
    {"Paper",
     {.button = {{{0.1f, 0.1f, 0.1f, 0.0f}, {0.85f, 0.85f, 0.85f, 0.0f}, {0.6f, 0.6f, 0.6f, 0.0f}},
                 {{0.1f, 0.1f, 0.1f, 0.0f}, {0.93f, 0.93f, 0.93f, 0.0f}, {0.4f, 0.4f, 0.4f, 0.0f}},
                 {{1.0f, 1.0f, 1.0f, 0.0f}, {0.3f, 0.5f, 0.9f, 0.0f}, {0.2f, 0.35f, 0.7f, 0.0f}}},
      .focusRing = {0.1f, 0.4f, 0.9f, 0.0f},
      .controlBackground = {1.0f, 1.0f, 1.0f, 0.0f},
      .panelBackground = {0.88f, 0.88f, 0.86f, 0.0f},
      .panelBorder = {0.6f, 0.6f, 0.6f, 0.0f},
      .disabled = {{0.6f, 0.6f, 0.6f, 0.0f},
                   {0.92f, 0.92f, 0.92f, 0.0f},
                   {0.78f, 0.78f, 0.78f, 0.0f},
                   {0.7f, 0.7f, 0.7f, 0.0f}},
      .padding = 4.0f,
      .font = {}},
     {0.95f, 0.95f, 0.92f, 1.0f},
     {0.1f, 0.1f, 0.1f, 0.0f},
     {{0.85f, 0.85f, 0.85f, 0.0f}, {0.3f, 0.5f, 0.9f, 0.0f}, {0.6f, 0.6f, 0.6f, 0.0f}}},
    {"Ocean",
     {.button =
          {{{0.85f, 0.95f, 1.0f, 0.0f}, {0.1f, 0.2f, 0.35f, 0.0f}, {0.2f, 0.35f, 0.55f, 0.0f}},
           {{0.85f, 0.95f, 1.0f, 0.0f}, {0.15f, 0.3f, 0.5f, 0.0f}, {0.4f, 0.6f, 0.8f, 0.0f}},
           {{1.0f, 1.0f, 1.0f, 0.0f}, {0.1f, 0.6f, 0.6f, 0.0f}, {0.4f, 0.9f, 0.9f, 0.0f}}},
      .focusRing = {1.0f, 0.8f, 0.3f, 0.0f},
      .controlBackground = {0.05f, 0.12f, 0.22f, 0.0f},
      .panelBackground = {0.04f, 0.1f, 0.18f, 0.0f},
      .panelBorder = {0.2f, 0.35f, 0.55f, 0.0f},
      .disabled = {{0.4f, 0.5f, 0.6f, 0.0f},
                   {0.06f, 0.12f, 0.2f, 0.0f},
                   {0.15f, 0.25f, 0.35f, 0.0f},
                   {0.3f, 0.4f, 0.5f, 0.0f}},
      .padding = 4.0f,
      .font = {}},
     {0.02f, 0.06f, 0.12f, 1.0f},
     {0.85f, 0.95f, 1.0f, 0.0f},
     {{0.05f, 0.12f, 0.22f, 0.0f}, {0.1f, 0.6f, 0.6f, 0.0f}, {0.2f, 0.35f, 0.55f, 0.0f}}},
};

// The fonts the preview can take, by family.
constexpr const char* PreviewFamilies[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono",
                                           "Noto Sans CJK JP"};

// An entry of the script box and the text that choosing it puts into the field. As with the looks,
// the index in the box is the index in the table.
struct Script {
    const char* name;
    const char* sample;
};

constexpr Script Scripts[] = {
    {"Latin", "Grüße aus Korvel"}, {"Greek", "Καλημέρα κόσμε"},    {"Cyrillic", "Привет, мир"},
    {"Arabic", "مرحبا بالعالم"},   {"Japanese", "こんにちは世界"},
};

// The degrees a second of each pace.
constexpr float Paces[] = {20.0f, 60.0f, 180.0f};

// What each message is from, by its code.
constexpr const char* Senders[] = {
    "",           "theme box", "group switch", "pace",         "volume",
    "text field", "font box",  "script box",   "popup button", "spin switch"};

// A lookup that fails gives a general phrase and does not throw, because this runs while the texts
// for other errors are prepared.
std::string workingDirectory() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string("the working directory") : path.string();
}

// What went wrong in words: a framework exception's message, another's text.
std::string reason(const std::exception& error) {
    // The callers catch by the standard base class, so the framework's own exceptions are told
    // apart here by their dynamic type.
    if (const auto* framework = dynamic_cast<const object::Exception*>(&error)) {
        return framework->toString().c_str();
    }
    return error.what();
}

// Finding the file and loading it share one try block, so a family that is not installed and a
// file that cannot be read both give an error that names the family.
object::Ref<freetype::Font> loadFont(text::FontLocator& locator, const char* family, float size) {
    try {
        const text::FontLocator::Location found = locator.locate(family, "");
        freetype::Descriptor descriptor;
        descriptor.size = {size, size};
        // Unicode's map (encoding 1 of the Windows platform): codes up to 255 are ISO 8859-1.
        descriptor.encoding = 1;
        // Loaded by path, so that the 3D GUI shapes its text and draws any glyph of it.
        return object::Ref<freetype::Font>::adopt(
            freetype::FontFactory::loadFont(descriptor, found.path.c_str()));
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("cannot load the font \"") + family +
                                 "\": " + reason(error));
    }
}

// Opening, decoding and making the texture each have their own try block, so the message tells
// which stage failed. The file and the image are declared outside them because the next stage
// needs them.
object::Ref<graphics3d::Texture2D> loadPicture(const char* name) {
    const std::string where = std::string("\"") + name + "\" in " + workingDirectory();
    object::Ref<io::SystemFile> file;
    try {
        file = object::Ref<io::SystemFile>::adopt(io::SystemFile::open(name, io::SystemFile::Read));
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot open the picture " + where + ": " + reason(error));
    }
    object::Ref<graphics::Image> image;
    try {
        graphics::TranslatorPNG translator;
        image = object::Ref<graphics::Image>::adopt(translator.read(file->getInputStream(), -1));
    } catch (const std::exception& error) {
        throw std::runtime_error("the picture " + where +
                                 " is not a readable PNG file: " + reason(error));
    }
    try {
        return object::Ref<graphics3d::Texture2D>::adopt(
            graphics3d::Texture2D::create(image.get(), 1));
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot make a texture of the picture " + where + ": " +
                                 reason(error));
    }
}

} // namespace

Gallery::StatusLine::StatusLine() : Label({0, 0, 100, 24}, "Ready") {}

// Code 4 with the value 40 gives "Last message: volume, value 40".
bool Gallery::StatusLine::handleMessage(application::Message* message) {
    std::string text = "Last message: ";
    // Code 0 has an empty name and codes past the table have none, so both leave the sender out.
    if (message->what > 0 && message->what < static_cast<std::int32_t>(std::size(Senders))) {
        text += Senders[message->what];
    }
    if (const auto* value = message->findParameter(gui3d::Control::ValueParameter)) {
        // The cast drops a fraction: 42.7 is shown as 42.
        text += ", value " + std::to_string(static_cast<long>(value->getNumber()));
    }
    setText(text.c_str());
    return true;
}

// The callback captures this gallery, which must therefore outlive the host's use of it. The
// caller gets the creating reference, while `host` keeps the same pointer uncounted for
// buildCube() and applyTheme().
gui3d::Host* Gallery::makeHost() {
    host = new gui3d::Host({0, 0, Size.width, Size.height},
                           [this](gui3d::Root& newRoot) { build(newRoot); });
    // The cube is depth-tested.
    host->setDepthBits(24);
    return host;
}

// Gives the view to the Root and drops the creating reference, so the returned pointer is good
// only while the Root holds the view. Views go straight into the Root; the boxes only place them.
template <typename T>
T* Gallery::add(T* view) {
    root->addView(view);
    view->release();
    return view;
}

// The label is recorded so that applyTheme() can colour it. The first font must be loaded by now,
// and the 10 by 10 frame is only a start until the layout places the label.
gui3d::Label* Gallery::label(const char* text) {
    auto* made = add(new gui3d::Label({0, 0, 10, 10}, text));
    made->setFont(fonts.front().get());
    labels.push_back(made);
    return made;
}

void Gallery::build(gui3d::Root& newRoot) {
    root = &newRoot;
    // These lists may still point at the views and fonts of an earlier Root, so they are emptied
    // before anything new is added.
    labels.clear();
    group.clear();
    fonts.clear();
    previewFonts.clear();
    previewFamilies.clear();
    text::FontLocator locator;
    // The controls' font must be the first in the list, where label() and applyTheme() look for
    // it. Unlike the preview fonts it is required: a failure here leaves build().
    fonts.push_back(loadFont(locator, "DejaVu Sans", 16.0f));
    // A preview font that is not installed is named and left out of the font box.
    for (const char* family : PreviewFamilies) {
        try {
            // Loading comes before both of the lists below, so a family that fails adds to none of
            // them and the two keep the same order. The plain pointers refer to the fonts
            // themselves and stay good when `fonts` grows.
            fonts.push_back(loadFont(locator, family, 24.0f));
            previewFonts.push_back(fonts.back().get());
            previewFamilies.push_back(family);
        } catch (const std::exception& error) {
            std::cerr << "korvel-gallery: warning: " << error.what()
                      << "; the preview goes without it\n";
        }
    }
    // Made before any view, so that a picture it cannot read leaves nothing half built.
    auto picture = loadPicture("test.png");
    status = add(new StatusLine());
    status->setFont(fonts.front().get());
    // It is not made by label(), so it is added here to change colour with the others.
    labels.push_back(status);

    auto column = object::Ref<gui3d::Box>::adopt(new gui3d::Box(gui3d::Box::Column));
    column->setPadding({12, 12, 12, 12});
    column->setSpacing(10);
    buildHeader(*column);
    auto body = object::Ref<gui3d::Box>::adopt(new gui3d::Box(gui3d::Box::Row));
    body->setSpacing(12);
    auto controls = object::Ref<gui3d::Box>::adopt(new gui3d::Box(gui3d::Box::Column));
    controls->setSpacing(8);
    buildControls(*controls);
    buildText(*controls);
    // The controls keep a width of 300 and the cube takes what is left of the row.
    body->add(controls.get(), Sizing::fixed(300), Sizing::stretch());
    buildCube(*body, picture.get());
    column->add(body.get(), Sizing::stretch(), Sizing::stretch());
    column->add(status, Sizing::stretch(), Sizing::fixed(24));
    // Set once the boxes are filled. The local references to the boxes end with this function, so
    // the layouts live on through the Root and the boxes around them.
    root->setContentLayout(column.get());
    // Comes last because it colours the labels and the progress bar, which must all exist by then.
    applyTheme(0);
}

void Gallery::buildHeader(gui3d::Box& column) {
    auto header = object::Ref<gui3d::Box>::adopt(new gui3d::Box(gui3d::Box::Row));
    header->setSpacing(8);
    // The title takes the spare width, which moves the theme's label and box to the right end.
    header->add(label("Korvel gallery"), Sizing::stretch(), Sizing::fixed(28), Alignment::Start,
                Alignment::Center);
    header->add(label("Theme"), Sizing::preferred(), Sizing::fixed(28));
    themes = add(new gui3d::ComboBox({0, 0, 10, 10}, to(ThemeChosen)));
    for (const Look& look : Looks) {
        themes->addItem(look.name);
    }
    // The handler gets the item's index as a double, and the items were added in the order of
    // Looks.
    themes->setOnChange([this](double index) { applyTheme(static_cast<int>(index)); });
    header->add(themes, Sizing::fixed(130), Sizing::fixed(28));
    column.add(header.get(), Sizing::stretch(), Sizing::preferred());
}

void Gallery::buildControls(gui3d::Box& column) {
    groupSwitch = add(new gui3d::CheckBox({0, 0, 10, 10}, to(GroupToggled), "Enable the group"));
    // Set before the handler is attached, so the starting state does not run it.
    groupSwitch->setState(gui3d::CheckBox::Checked);
    groupSwitch->setOnChange([this](double checked) {
        // The group is read when the switch changes, so controls added to it further down are
        // covered too. The switch itself is not in it, or turning the group off would also disable
        // the way back.
        for (gui3d::Control* member : group) {
            member->setEnabled(checked != 0);
        }
    });
    column.add(groupSwitch, Sizing::stretch(), Sizing::fixed(26));

    auto paces = object::Ref<gui3d::Box>::adopt(new gui3d::Box(gui3d::Box::Row));
    paces->setSpacing(6);
    auto radios = object::Ref<gui3d::RadioGroup>::adopt(new gui3d::RadioGroup());
    for (const char* name : {"Slow", "Medium", "Fast"}) {
        auto* pace =
            add(new gui3d::RadioButton({0, 0, 10, 10}, to(PaceChosen), radios.get(), name));
        paces->add(pace, Sizing::stretch(), Sizing::fixed(26));
        group.push_back(pace);
    }
    // Medium is selected before the handlers are attached, because they call updateSpin(), which
    // uses the cube, and that is only made later by buildCube().
    radios->at(1)->select();
    for (std::size_t i = 0; i < radios->count(); ++i) {
        radios->at(i)->setOnChange([this](double place) {
            // The place in the radio group is the index in Paces: "Fast" is place 2 and gives 180
            // degrees a second.
            pace = Paces[static_cast<std::size_t>(place)];
            updateSpin();
        });
    }
    column.add(paces.get(), Sizing::stretch(), Sizing::preferred());

    auto volumeRow = object::Ref<gui3d::Box>::adopt(new gui3d::Box(gui3d::Box::Row));
    volumeRow->setSpacing(8);
    volumeRow->add(label("Volume"), Sizing::fixed(70), Sizing::fixed(24));
    volume = add(new gui3d::Slider({0, 0, 10, 10}, to(VolumeMoved), gui3d::Slider::Horizontal));
    volume->setRange(0, 100);
    volume->setStep(5);
    volume->setOnChange([this](double value) { setVolume(value); });
    volumeRow->add(volume, Sizing::stretch(), Sizing::fixed(24));
    group.push_back(volume);
    column.add(volumeRow.get(), Sizing::stretch(), Sizing::preferred());

    auto levelRow = object::Ref<gui3d::Box>::adopt(new gui3d::Box(gui3d::Box::Row));
    levelRow->setSpacing(8);
    levelRow->add(label("Level"), Sizing::fixed(70), Sizing::fixed(16));
    level = add(new gui3d::ProgressBar({0, 0, 10, 10}));
    levelRow->add(level, Sizing::stretch(), Sizing::fixed(16));
    column.add(levelRow.get(), Sizing::stretch(), Sizing::preferred());
    // Waits until both the slider and the bar exist, since setVolume() writes to both.
    setVolume(40);
}

void Gallery::buildText(gui3d::Box& column) {
    field = add(new gui3d::TextField({0, 0, 10, 10}, to(TextEdited)));
    field->setPlaceholder("Type here");
    field->setOnChange([this](double) { showText(); });
    column.add(field, Sizing::stretch(), Sizing::fixed(28));

    auto choices = object::Ref<gui3d::Box>::adopt(new gui3d::Box(gui3d::Box::Row));
    choices->setSpacing(8);
    fontBox = add(new gui3d::ComboBox({0, 0, 10, 10}, to(FontChosen)));
    // Holds only the families that loaded, so an index in this box always has a font in
    // previewFonts.
    for (const char* family : previewFamilies) {
        fontBox->addItem(family);
    }
    // `preview` is made further down; the handler finds it through the gallery when a choice is
    // made, not now.
    fontBox->setOnChange(
        [this](double index) { preview->setFont(previewFonts[static_cast<std::size_t>(index)]); });
    // The two boxes share what the spacing of 8 leaves of the 300 in the ratio 3 to 2, about 175
    // and 117.
    choices->add(fontBox, Sizing::stretch(3), Sizing::fixed(28));
    scriptBox = add(new gui3d::ComboBox({0, 0, 10, 10}, to(ScriptChosen)));
    for (const Script& script : Scripts) {
        scriptBox->addItem(script.name);
    }
    scriptBox->setOnChange([this](double index) { showScript(static_cast<int>(index)); });
    choices->add(scriptBox, Sizing::stretch(2), Sizing::fixed(28));
    column.add(choices.get(), Sizing::stretch(), Sizing::preferred());

    preview = label("");
    // When none of the preview families loaded, the controls' font stands in and the font box
    // stays empty.
    preview->setFont(previewFonts.empty() ? fonts.front().get() : previewFonts.front());
    preview->setOverflow(gui3d::Label::Ellipsis);
    column.add(preview, Sizing::stretch(), Sizing::fixed(40));
    // Fills the field and the preview with the first sample, so both must be made by now.
    showScript(0);

    popupOpener = add(new gui3d::Button({0, 0, 10, 10}, to(PopupOpened), "Show a popup"));
    popupOpener->setOnClick([this] {
        // Read at each click, so the popup follows the button to where the layout last put it.
        // With the button at y 300 and 32 high, the popup starts at 336.
        const graphics::Rect& below = popupOpener->getFrame();
        auto* popup = new gui3d::Button({below.x, below.y + below.height + 4, 200, below.height},
                                        "Close this popup");
        // The popup is captured as a plain pointer: a counted reference inside its own callback
        // would keep it alive for good.
        popup->setOnClick([this, popup] { root->removeView(popup); });
        root->addPopup(popup);
        popup->release();
    });
    column.add(popupOpener, Sizing::fixed(160), Sizing::fixed(32));
}

void Gallery::buildCube(gui3d::Box& row, graphics3d::Texture2D* picture) {
    // The panel asks for its frames through the host, so makeHost() must have set `host` before
    // this for the cube to turn by itself.
    cube = add(new CubePanel(picture, host));
    row.add(cube, Sizing::stretch(), Sizing::stretch());
    auto overlay = object::Ref<gui3d::Box>::adopt(new gui3d::Box(gui3d::Box::Column));
    overlay->setPadding({8, 8, 8, 8});
    auto* spin = new gui3d::CheckBox({0, 0, 10, 10}, to(SpinToggled), "Spin");
    // Added to the cube and not to the Root, so that it belongs to the panel and is placed inside
    // it by the panel's own layout; add() does not fit here.
    cube->addView(spin);
    spin->release();
    spin->setState(gui3d::CheckBox::Checked);
    spin->setOnChange([this](double checked) {
        spinning = checked != 0;
        updateSpin();
    });
    overlay->add(spin, Sizing::fixed(90), Sizing::fixed(26));
    cube->setContentLayout(overlay.get());
    // Matches the radio button and the check box as they were set at the start, since no handler
    // ran for either.
    pace = Paces[1];
    spinning = true;
    updateSpin();
}

// Pace and spinning are kept apart, so a pace chosen while the cube stands still is not lost:
// choosing "Fast" then leaves the speed at 0, and turning the spin on again gives 180.
void Gallery::updateSpin() {
    cube->setSpeed(spinning ? pace : 0.0f);
}

void Gallery::setVolume(double value) {
    volume->setValue(value);
    level->setValue(static_cast<float>(value));
}

void Gallery::showScript(int index) {
    field->setText(Scripts[index].sample);
    // Called directly, so the preview follows whether or not setText() runs the field's change
    // handler.
    showText();
}

void Gallery::showText() {
    preview->setText(field->getText().c_str());
}

void Gallery::applyTheme(int index) {
    const Look& look = Looks[index];
    // A copy, because the looks are constant and name no font; the gallery's own font is put in
    // before the Root gets the theme.
    gui3d::Theme theme = look.theme;
    theme.font = fonts.front();
    root->setTheme(theme);
    if (host != nullptr) {
        host->setBackground(look.background);
    }
    // The labels' colour is not taken from the theme but from the look, so each label is coloured
    // by hand, as is the bar below.
    for (gui3d::Label* shown : labels) {
        shown->setColor(look.text);
    }
    level->setColors(look.bar);
    // Asked for after the last colour is set, so the repaint shows the whole look at once.
    root->invalidate();
}

} // namespace korvel::gallery
