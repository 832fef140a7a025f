/*
 * Checks the text and caret logic of a text field on the model alone, without a window or key
 * events. One test runs a chain of edits on a single model and compares text, caret and anchor as
 * one marked string after each. The other feeds in control characters and malformed UTF-8, then
 * applies a maximum length. Offsets count bytes while lengths count code points, and the caret
 * stops only between whole characters as a reader sees them.
 */
#include "korvel/gui3d/TextFieldModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace korvel::gui3d {
namespace {

// The text with the caret as '|' and the selection's anchor, when apart, as '^'.
std::string show(const TextFieldModel& model) {
    std::string shown = model.getText();
    if (model.hasSelection()) {
        shown.insert(model.getAnchor(), "^");
        // Inserting '^' first pushes everything behind it along by one byte, so a caret after the
        // anchor needs 1 added: with anchor 7 and caret 14, '|' goes in at 15. A caret before the
        // anchor is not moved.
        shown.insert(model.getCaret() + (model.getAnchor() < model.getCaret() ? 1 : 0), "|");
    } else {
        shown.insert(model.getCaret(), "|");
    }
    return shown;
}

// One step of the chain: the name appears when it fails, act changes the model, and after is the
// result as show() writes it.
struct Edit {
    const char* name;
    std::function<void(TextFieldModel&)> act;
    const char* after;
};

// One model, edited step by step; each step's result is the next one's start.
TEST(Gui3dTextFieldModel, EditsMoveTheCaretSelectAndDeleteWholeCharacters) {
    TextFieldModel model;
    model.setText("one two, three");
    // The order matters, as an entry inserted or removed changes the start of those after it. The
    // flag of the move calls says whether the selection is extended; without it, Left and Right on
    // a selection only drop it at that side and go no further. A word move to the right first
    // passes spaces and punctuation, then stops at the word's end.
    const Edit edits[] = {
        {"setText leaves the caret at the end", [](TextFieldModel&) {}, "one two, three|"},
        {"Home", [](TextFieldModel& m) { m.moveHome(false); }, "|one two, three"},
        {"Right", [](TextFieldModel& m) { m.moveRight(false); }, "o|ne two, three"},
        {"Ctrl+Right to the word's end", [](TextFieldModel& m) { m.moveWordRight(false); },
         "one| two, three"},
        {"Ctrl+Right over spaces and the next word",
         [](TextFieldModel& m) { m.moveWordRight(false); }, "one two|, three"},
        {"Ctrl+Shift+Right selects over punctuation",
         [](TextFieldModel& m) { m.moveWordRight(true); }, "one two^, three|"},
        {"Shift+Left shrinks it", [](TextFieldModel& m) { m.moveLeft(true); }, "one two^, thre|e"},
        {"Left collapses to the start", [](TextFieldModel& m) { m.moveLeft(false); },
         "one two|, three"},
        {"Ctrl+Shift+Left selects back a word", [](TextFieldModel& m) { m.moveWordLeft(true); },
         "one |two^, three"},
        {"typing replaces the selection", [](TextFieldModel& m) { m.insert("2"); },
         "one 2|, three"},
        {"Backspace", [](TextFieldModel& m) { m.deleteBackward(); }, "one |, three"},
        {"Delete", [](TextFieldModel& m) { m.deleteForward(); }, "one | three"},
        {"Ctrl+Left from inside a gap", [](TextFieldModel& m) { m.moveWordLeft(false); },
         "|one  three"},
        {"Backspace at the start", [](TextFieldModel& m) { m.deleteBackward(); }, "|one  three"},
        {"Shift+End", [](TextFieldModel& m) { m.moveEnd(true); }, "^one  three|"},
        {"Right collapses to the end", [](TextFieldModel& m) { m.moveRight(false); },
         "one  three|"},
        {"Delete at the end", [](TextFieldModel& m) { m.deleteForward(); }, "one  three|"},
        {"a double click on a word", [](TextFieldModel& m) { m.selectWordAt(6); }, "one  ^three|"},
        {"a double click on spaces", [](TextFieldModel& m) { m.selectWordAt(3); }, "one^  |three"},
        {"Ctrl+A", [](TextFieldModel& m) { m.selectAll(); }, "^one  three|"},
        {"Backspace removes the selection", [](TextFieldModel& m) { m.deleteBackward(); }, "|"},
        {"a base with its mark", [](TextFieldModel& m) { m.insert("ae\xCC\x81z"); },
         "ae\xCC\x81z|"},
        {"Left steps over z", [](TextFieldModel& m) { m.moveLeft(false); }, "ae\xCC\x81|z"},
        {"Left steps over e and its mark at once", [](TextFieldModel& m) { m.moveLeft(false); },
         "a|e\xCC\x81z"},
        {"Delete removes e with its mark", [](TextFieldModel& m) { m.deleteForward(); }, "a|z"},
        {"a caret inside a character goes to its start",
         [](TextFieldModel& m) {
             // The e takes byte 0 and its mark bytes 1 and 2, so offset 2 is inside the mark and
             // the caret goes back to 0, before the base.
             m.setText("e\xCC\x81\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!");
             m.setCaret(2, false);
         },
         "|e\xCC\x81\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!"},
        {"an emoji with its modifier is one character",
         [](TextFieldModel& m) {
             // The caret steps over '!' first, so that one Backspace has to remove the emoji and
             // its modifier, eight bytes, together.
             m.moveEnd(false);
             m.moveLeft(false);
             m.deleteBackward();
         },
         "e\xCC\x81|!"},
        {"joined emoji are one character",
         [](TextFieldModel& m) {
             // Two emoji with a joiner between them are eleven bytes and three code points, yet a
             // single Backspace removes them all.
             m.insert("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB");
             m.deleteBackward();
         },
         "e\xCC\x81|!"},
        {"Latin-1 letters are word characters",
         [](TextFieldModel& m) {
             // The accented letter is two bytes long. Were it not a word character, the move would
             // stop after "caf".
             m.setText("caf\xC3\xA9 \xC3\xA0 la");
             m.moveHome(false);
             m.moveWordRight(false);
         },
         "caf\xC3\xA9| \xC3\xA0 la"},
        {"a letter typed before a mark ends after the character they make",
         [](TextFieldModel& m) {
             // The text starts with a mark that has no base. The typed e becomes its base, so the
             // caret goes to byte 3, after both, and not to byte 1 between them.
             m.setText("\xCC\x81x");
             m.moveHome(false);
             m.insert("e");
         },
         "e\xCC\x81|x"},
        {"so does a paste that ends in a joiner",
         [](TextFieldModel& m) { m.insert("a\xE2\x80\x8D"); },
         "e\xCC\x81"
         "a\xE2\x80\x8Dx|"},
    };
    for (const Edit& edit : edits) {
        edit.act(model);
        EXPECT_EQ(show(model), edit.after) << edit.name;
    }
}

TEST(Gui3dTextFieldModel, UntrustedTextIsCleanedAndCutAtTheMaximumLength) {
    struct Case {
        std::string input;
        std::string kept;
    };
    // Line breaks are dropped, not turned into spaces. A sequence cut short gives one replacement
    // character, but an overlong or surrogate form gives one for each of its bytes. The text with
    // a zero byte passes its length, since the literal alone would end at that byte.
    const Case cases[] = {
        {"plain", "plain"},
        {std::string("a\0b", 3), "ab"},
        {"one\r\ntwo\nthree\rfour\vfive\fsix", "onetwothreefourfivesix"},
        {"x\xC2\x85y\xE2\x80\xA8z\xE2\x80\xA9!", "xyz!"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD"},
        {"\xC0\xAF overlong", "\xEF\xBF\xBD\xEF\xBF\xBD overlong"},
        {"\xED\xA0\x80 surrogate", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD surrogate"},
        {"tab\tkept", "tab\tkept"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFieldModel::clean(c.input), c.kept) << c.input;
        // Inserting into an empty model has to give the same text as clean(), so typed or pasted
        // text goes by the same rules.
        TextFieldModel model;
        EXPECT_EQ(model.insert(c.input), true);
        EXPECT_EQ(model.getText(), c.kept);
    }

    TextFieldModel model;
    model.setMaximumLength(5);
    // The five code points kept take seven bytes, as each accented letter takes two. A limit
    // counted in bytes would cut earlier.
    model.setText("\xC3\xA9t\xC3\xA9 long");
    EXPECT_EQ(model.getText(), "\xC3\xA9t\xC3\xA9 l") << "cut after five code points";
    EXPECT_EQ(model.getLength(), 5u);
    EXPECT_FALSE(model.insert("more")) << "no room";
    model.setCaret(1, false);
    EXPECT_EQ(model.getCaret(), 0u) << "an offset inside a character goes to its start";
    // Selects the "t", the single byte from 2 to 3.
    model.setCaret(2, false);
    model.setCaret(3, true);
    // The line break is removed before the room is counted. Replacing one of five code points
    // leaves room for one, so x goes in and yz is dropped.
    EXPECT_TRUE(model.insert("\nxyz"));
    EXPECT_EQ(model.getText(), "\xC3\xA9x\xC3\xA9 l") << "the selection's room only";
    EXPECT_EQ(show(model), "\xC3\xA9x|\xC3\xA9 l");
    // The two code points left take three bytes, so the caret at 3 is still valid and now stands
    // at the end.
    model.setMaximumLength(2);
    EXPECT_EQ(show(model), "\xC3\xA9x|") << "a smaller maximum cuts the text";
    EXPECT_EQ(model.getLength(), 2u);
    model.setMaximumLength(TextFieldModel::Unlimited);
    EXPECT_TRUE(model.insert(std::string(100000, 'a')));
    EXPECT_EQ(model.getLength(), 100002u);
}

} // namespace
} // namespace korvel::gui3d
