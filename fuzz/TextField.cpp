// Reads the input as a sequence of edits: typed characters, keys, presses, pastes of
// arbitrary bytes, new texts, maximum lengths and password mode for a TextField, and besides
// those the moves with Shift and Ctrl, word selection and caret offsets anywhere for a
// TextFieldModel of its own. Each has a plain model of code points beside it: after every
// step the text, caret and selection must be the plain model's, the text well-formed, with
// no NUL or line break and within the maximum length. Without a display the field sees no
// modifier held and no clipboard, so the modifier moves are the model's alone.

#include "korvel/gui3d/TextField.h"
#include "korvel/freetype/Descriptor.h"
#include "korvel/freetype/Font.h"
#include "korvel/freetype/FontFactory.h"
#include "korvel/gui/Input.h"
#include "korvel/gui3d/TextFieldModel.h"
#include "korvel/io/SystemFile.h"
#include "korvel/object/Exception.h"
#include "korvel/object/Ref.h"
#include "korvel/types/Utf8Reader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace korvel;
using gui3d::TextFieldModel;
using Clock = std::chrono::steady_clock;

// The default argument is evaluated where check is called, so the message names the line of the
// failed check. The trap then ends the process, which makes the fuzzer keep the input.
void check(bool holds, unsigned line = __builtin_LINE()) {
    if (!holds) {
        std::fprintf(stderr, "fuzz_text_field: the check of line %u failed\n", line);
        __builtin_trap();
    }
}

// The joiner works in both directions: being in the table below, it attaches to the character
// before it, and boundaries() also attaches whatever code point follows it.
constexpr char32_t Joiner = U'\u200D';

// The characters that join the one before them, as ranges.
constexpr char32_t extending[][2] = {
    {0x0300, 0x036F}, {0x0483, 0x0489},   {0x0591, 0x05BD},   {0x0610, 0x061A},   {0x064B, 0x065F},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},   {0x200D, 0x200D},   {0x20D0, 0x20FF},   {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
};

// Both ends of a range count: 0x0300 and 0x036F extend, 0x0370 does not.
bool extends(char32_t c) {
    return std::any_of(std::begin(extending), std::end(extending),
                       [c](const auto& range) { return c >= range[0] && c <= range[1]; });
}

// Above ASCII everything from 0xC0 on is a word character, save the signs 0xD7 and 0xF7, the
// replacement character and two punctuation blocks. So 0x4E2D is one, while 0x3001 and 0x00AD are
// not.
bool isWord(char32_t c) {
    if (c < 0x80) {
        return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
               c == U'_';
    }
    bool punctuation = (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F);
    return c >= 0xC0 && c != 0xD7 && c != 0xF7 && c != 0xFFFD && !punctuation;
}

// Besides the ASCII breaks these are next line, line separator and paragraph separator. Both
// cleaned() and expect() rely on this one list.
bool breaksLine(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

// encodeUtf8 fills the buffer and returns the number of bytes it wrote, which becomes the length
// appended.
std::string utf8(const std::u32string& text) {
    std::string bytes;
    for (char32_t c : text) {
        char encoded[4];
        bytes.append(encoded, types::encodeUtf8(c, encoded));
    }
    return bytes;
}

// What the editor keeps of pasted bytes: their characters, without NULs and line breaks.
std::u32string cleaned(const std::string& bytes) {
    // Malformed bytes become whatever Utf8Reader makes of them; the filter looks at decoded
    // characters, so a break of several bytes is dropped as a whole.
    std::u32string text;
    types::Utf8Reader reader(bytes.data(), bytes.size());
    while (!reader.atEnd()) {
        char32_t c = reader.next();
        if (c != 0 && !breaksLine(c)) {
            text.push_back(c);
        }
    }
    return text;
}

// The text in code points, the caret and anchor as indices into it.
struct Plain {
    // One element per code point, so its size is comparable with the model's length, whereas the
    // model's caret and anchor are byte offsets and need toBytes().
    std::u32string text;
    std::size_t caret = 0;
    // The end of the selection that stays put while the caret extends it; equal to the caret when
    // nothing is selected. It may lie on either side of the caret.
    std::size_t anchor = 0;
    // Counted in code points, neither bytes nor whole characters.
    std::size_t maximum = TextFieldModel::Unlimited;
    bool password = false;

    // The index of every character's start, and the text's end.
    std::vector<std::size_t> boundaries() const {
        // Ascending, from 0 to the text's end; an empty text gives just 0. For 'e', 0x0301, 'b'
        // the result is 0, 2, 3, because the accent belongs to the 'e'.
        std::vector<std::size_t> starts{0};
        for (std::size_t i = 0; i < text.size();) {
            // The first code point is taken whatever it is, so a text that begins with a combining
            // mark still has a character there. After a joiner the next one is taken too: 0x1F468,
            // joiner, 0x1F44D, 'a' gives 0, 3, 4.
            bool joined = text[i] == Joiner;
            ++i;
            while (i < text.size() && (joined || extends(text[i]))) {
                joined = text[i] == Joiner;
                ++i;
            }
            starts.push_back(i);
        }
        return starts;
    }
    // The last boundary strictly below `at`, or 0 at the start. With boundaries 0, 2, 3, before(3)
    // is 2, and both before(2) and before(1) are 0.
    std::size_t before(std::size_t at) const {
        std::vector<std::size_t> starts = boundaries();
        auto found = std::lower_bound(starts.begin(), starts.end(), at);
        return found == starts.begin() ? 0 : *(found - 1);
    }
    // The first boundary strictly above `at`, or the text's end. With boundaries 0, 2, 3, after(0)
    // and after(1) are 2, and after(3) stays 3.
    std::size_t after(std::size_t at) const {
        std::vector<std::size_t> starts = boundaries();
        auto found = std::upper_bound(starts.begin(), starts.end(), at);
        return found == starts.end() ? text.size() : *found;
    }
    // The start of the character holding code point `at`.
    std::size_t holding(std::size_t at) const { return at >= text.size() ? at : before(at + 1); }
    // Called with a character's start, it judges the whole character by its first code point. It
    // is false at the text's end, so loops over a word stop there.
    bool wordAt(std::size_t at) const { return at < text.size() && isWord(text[at]); }

    // The code point holding byte `offset` of the UTF-8 text.
    std::size_t fromBytes(std::size_t offset) const {
        // `bytes` is the end of code point i, so the first end beyond the offset marks the one
        // holding it. In a text of one two-byte character, offsets 0 and 1 give 0, and 2 gives the
        // end.
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char encoded[4];
            bytes += types::encodeUtf8(text[i], encoded);
            if (bytes > offset) {
                return i;
            }
        }
        return text.size();
    }
    std::size_t toBytes(std::size_t at) const { return utf8(text.substr(0, at)).size(); }

    std::size_t start() const { return std::min(caret, anchor); }
    std::size_t end() const { return std::max(caret, anchor); }

    void place(std::size_t at, bool extend) {
        caret = at;
        if (!extend) {
            anchor = at;
        }
    }
    void left(bool extend) {
        // Without extending, a selection collapses to its near edge and the caret moves no
        // further; right() does the same with the other edge.
        if (!extend && caret != anchor) {
            place(start(), false);
        } else {
            place(before(caret), extend);
        }
    }
    void right(bool extend) {
        if (!extend && caret != anchor) {
            place(end(), false);
        } else {
            place(after(caret), extend);
        }
    }
    void wordLeft(bool extend) {
        // Skips what is not a word, then the word itself, stopping at its start. In "ab, cd" the
        // caret goes from 6 to 4 and then to 0. A selection does not matter: the move starts from
        // the caret.
        std::size_t at = caret;
        while (at > 0 && !wordAt(before(at))) {
            at = before(at);
        }
        while (at > 0 && wordAt(before(at))) {
            at = before(at);
        }
        place(at, extend);
    }
    void wordRight(bool extend) {
        // The mirror of wordLeft, stopping at a word's end rather than at the next one's start: in
        // "ab, cd" from 0 to 2 and then to 6.
        std::size_t at = caret;
        while (at < text.size() && !wordAt(at)) {
            at = after(at);
        }
        while (at < text.size() && wordAt(at)) {
            at = after(at);
        }
        place(at, extend);
    }
    void selectWord(std::size_t at) {
        // The clamp below subtracts one from the size, which would wrap around for an empty text.
        if (text.empty()) {
            return;
        }
        // A position at or past the end selects from the last character, so a double click behind
        // the text still finds something.
        std::size_t from = holding(std::min(at, text.size() - 1));
        // The selection is a run of one kind, and characters between words form runs too: in "ab,
        // cd" position 3 selects 2 to 4, the comma and the space.
        bool word = wordAt(from);
        while (from > 0 && wordAt(before(from)) == word) {
            from = before(from);
        }
        std::size_t to = from;
        while (to < text.size() && wordAt(to) == word) {
            to = after(to);
        }
        // The caret goes to the run's end, so a later extending move changes that end.
        anchor = from;
        caret = to;
    }
    // Each returns whether the text changed, as the model's operations do.
    bool erase() {
        // Remembered first, because caret and anchor are equal afterwards. Since both ends were
        // character boundaries, the text after the gap does not join the text before it, and the
        // caret is on a boundary again.
        bool selected = caret != anchor;
        text.erase(start(), end() - start());
        caret = anchor = start();
        return selected;
    }
    // The caret ends after what was inserted, at the end of the character it finished.
    bool insert(const std::string& bytes) {
        std::u32string typed = cleaned(bytes);
        // Room is counted as if the selection were gone already: with a maximum of 5, four code
        // points and two of them selected, three fit. The subtraction cannot wrap while the text
        // stays within the maximum.
        typed.resize(std::min(typed.size(), maximum - (text.size() - (end() - start()))));
        // The selection goes even if nothing is left to insert; the result then tells only whether
        // there was one.
        bool changed = erase();
        if (typed.empty()) {
            return changed;
        }
        text.insert(caret, typed);
        // Inserted text can merge with what follows. A joiner put between 'a' and 'b' makes all
        // three one character, so position 2 lies inside it and the caret moves on to 3.
        std::size_t at = caret + typed.size();
        caret = anchor = at == holding(at) ? at : after(at);
        return true;
    }
    bool eraseBefore() {
        // Selects the character before the caret and lets erase() remove it, marks included. At
        // the start the selection stays empty, so the result is false.
        if (caret == anchor) {
            anchor = before(caret);
        }
        return erase();
    }
    bool eraseAfter() {
        if (caret == anchor) {
            anchor = after(caret);
        }
        return erase();
    }
    // The cut may split a character, but its remains end at the new text end, which is a boundary.
    // Positions beyond the cut move there, and boundaries before it are unaffected, so caret and
    // anchor stay valid.
    void limit(std::size_t codePoints) {
        maximum = codePoints;
        if (text.size() > maximum) {
            text.resize(maximum);
            caret = std::min(caret, maximum);
            anchor = std::min(anchor, maximum);
        }
    }
    // Going through insert() gives a new text the same cleaning and limit as a paste, and leaves
    // the caret at its end.
    void replace(const std::string& bytes) {
        text.clear();
        caret = anchor = 0;
        insert(bytes);
    }

    // Run after every step, so a difference is caught at the operation that caused it, before
    // later ones can hide it.
    void expect(const TextFieldModel& model) const {
        check(model.getText() == utf8(text));
        check(model.getLength() == text.size());
        check(model.getCaret() == toBytes(caret) && model.getAnchor() == toBytes(anchor));
        check(text.size() <= maximum);
        check(std::none_of(text.begin(), text.end(),
                           [](char32_t c) { return c == 0 || breaksLine(c); }));
        std::vector<std::size_t> starts = boundaries();
        // Caret and anchor must not stand inside a character; the boundaries are ascending, as the
        // search requires.
        for (std::size_t end : {caret, anchor}) {
            check(std::binary_search(starts.begin(), starts.end(), end));
        }
    }
};

// Characters that make clusters, words and broken text, and some that must be turned away.
constexpr char32_t alphabet[] = {
    U'a',     U'b',   U'z',   U'_',    U'1',    U' ',   U'.',    U'-',   0x00E9, 0x0301,
    0x0308,   0x20DD, Joiner, 0x1F44D, 0x1F3FD, 0xFE0F, 0x1F468, 0x4E2D, 0x3001, 0x05D0,
    0x0627,   0x0650, 0x00AD, 0x0080,  0x2028,  0xFFFD, 0xE0061, 0x2003, 0xD800, 0xDFFF,
    0x110000, 0,      U'\n',  U'\r',   0x85,    0x7F,   0x1F,    0x9F,   0xA0,   0x10FFFF,
};

// Bytes below the table's size of 40 choose from it, the rest draw from the whole Unicode range,
// surrogates included. The table alone supplies 0x110000, which is past that range.
char32_t pick(FuzzedDataProvider& input) {
    std::uint8_t index = input.ConsumeIntegral<std::uint8_t>();
    if (index < std::size(alphabet)) {
        return alphabet[index];
    }
    return input.ConsumeIntegralInRange<char32_t>(0, 0x10FFFF);
}

// Raw bytes, or the UTF-8 forms of characters from the alphabet.
std::string pasted(FuzzedDataProvider& input) {
    // Raw bytes reach malformed and cut-off sequences; the other branch spends its input on
    // characters that interact.
    if (input.ConsumeBool()) {
        return input.ConsumeRandomLengthString(96);
    }
    std::string bytes;
    for (std::size_t count = input.ConsumeIntegralInRange(0, 24); count > 0; --count) {
        char encoded[4];
        bytes.append(encoded, types::encodeUtf8(pick(input), encoded));
    }
    return bytes;
}

// Values 0 to 63 become small limits that short inputs can reach, with 0 allowing no text at all;
// 64 and up mean no limit.
std::size_t maximumLength(FuzzedDataProvider& input) {
    std::uint8_t value = input.ConsumeIntegral<std::uint8_t>();
    return value >= 64 ? TextFieldModel::Unlimited : value;
}

// Loaded once by LLVMFuzzerInitialize and shared by the fields of all inputs.
freetype::Font* font = nullptr;
constexpr graphics::Rect frame{0.0f, 0.0f, 120.0f, 24.0f};
// Half the frame's height, so a press is inside the field vertically and only x varies.
constexpr float pressY = 12.0f;

// Where a press at `x` puts the caret: the nearest character boundary, the first of equals.
std::size_t nearest(const gui3d::TextField& field, const Plain& plain, float x) {
    // Positions come from the field's own caretX, so this checks which boundary a press chooses,
    // not where the glyphs are. Boundaries ascend, so `bytes` can grow along with them instead of
    // being recomputed, and the strict comparison keeps the first of equals.
    std::size_t best = 0;
    float distance = INFINITY;
    std::size_t bytes = 0;
    std::size_t counted = 0;
    for (std::size_t at : plain.boundaries()) {
        for (; counted < at; ++counted) {
            char encoded[4];
            bytes += types::encodeUtf8(plain.text[counted], encoded);
        }
        float d = std::abs(field.caretX(bytes) - x);
        if (d < distance) {
            best = at;
            distance = d;
        }
    }
    return best;
}

// The field takes a second press within 500 ms and 4 pixels of the first as a double click.
struct Presses {
    // Whether a left press is waiting for a partner; a double click uses it up.
    bool last = false;
    float x = 0.0f;
    // Clock readings taken before and after the press, since the moment the field itself noted
    // lies somewhere between them.
    Clock::time_point from;
    Clock::time_point to;
};

// The last enumerator is the number of steps and bounds the draw in stepField, so new steps belong
// before it.
enum FieldStep : std::uint8_t {
    Type,
    Key,
    Paste,
    Press,
    Release,
    SetText,
    SetMaximum,
    SetPassword,
    FieldSteps
};

enum ModelStep : std::uint8_t {
    Move,
    Insert,
    Erase,
    SetCaret,
    SelectWord,
    SelectAll,
    Limit,
    Replace,
    ModelSteps
};

// Returns false when the clock cannot tell whether a press was a double click.
bool stepField(FuzzedDataProvider& input, gui3d::TextField& field, Plain& plain, Presses& presses) {
    // Return, the letters and the up key have no counterpart in the switch below: pressed without
    // Ctrl they must leave text, caret and selection as they are.
    constexpr int keys[] = {VK_LEFT,   VK_RIGHT, VK_HOME, VK_END, VK_BACK, VK_DELETE,
                            VK_RETURN, 'A',      'C',     'X',    'V',     VK_UP};
    switch (input.ConsumeIntegralInRange<int>(0, FieldSteps - 1)) {
    case Type: {
        int code =
            input.ConsumeBool() ? static_cast<int>(pick(input)) : input.ConsumeIntegral<int>();
        field.onChar(code, 0);
        // Control codes, negative values and values past Unicode must be ignored, selection
        // included. A line separator such as 0x2028 does pass here: insert() drops it, but still
        // erases the selection.
        if (code >= 0x20 && !(code >= 0x7F && code < 0xA0) && code <= 0x10FFFF) {
            char encoded[4];
            plain.insert({encoded, types::encodeUtf8(static_cast<char32_t>(code), encoded)});
        }
        break;
    }
    case Key: {
        bool repeat = input.ConsumeBool();
        int key = input.PickValueInArray(keys);
        // A repeated key must act exactly as a first press does, so both share the expectations
        // below.
        if (repeat) {
            field.onKeyRepeat(key);
        } else {
            field.onKeyDown(key);
        }
        switch (key) {
        case VK_LEFT:
            plain.left(false);
            break;
        case VK_RIGHT:
            plain.right(false);
            break;
        case VK_HOME:
            plain.place(0, false);
            break;
        case VK_END:
            plain.place(plain.text.size(), false);
            break;
        case VK_BACK:
            plain.eraseBefore();
            break;
        case VK_DELETE:
            plain.eraseAfter();
            break;
        default:
            break;
        }
        break;
    }
    case Paste: {
        std::string bytes = pasted(input);
        field.insert(bytes);
        plain.insert(bytes);
        break;
    }
    case Press: {
        bool middle = input.ConsumeBool();
        bool shift = input.ConsumeBool();
        float x = input.ConsumeFloatingPointInRange(-20.0f, frame.width + 20.0f);
        // Aims near the last press, often enough within the 4 pixels of a double click and
        // sometimes just outside. The bool is consumed even when there is no last press.
        if (input.ConsumeBool() && presses.last) {
            x = presses.x + input.ConsumeFloatingPointInRange(-5.0f, 5.0f);
        }
        // Measured before the press is delivered, so the positions are those the press itself
        // meets.
        std::size_t at = nearest(field, plain, x);
        unsigned state = middle ? gui::input::MiddleDown : gui::input::LeftDown;
        if (shift) {
            state |= gui::input::ShiftHeld;
        }
        Clock::time_point from = Clock::now();
        field.onMouseButton({x, pressY}, state);
        Clock::time_point to = Clock::now();
        // A middle press moves the caret without extending, even with Shift, and leaves `presses`
        // alone, so left presses on either side of it can still pair.
        if (middle) {
            // No display: the primary selection cannot be read, so nothing is pasted.
            plain.place(at, false);
            break;
        }
        constexpr auto doubleClick = std::chrono::milliseconds(500);
        bool near = presses.last && std::abs(x - presses.x) <= 4.0f;
        // The time between two presses is at most to - presses.from and at least from -
        // presses.to. If even the longest is within 500 ms it is a double click; if only the
        // shortest is, as with 498 and 502 ms, the outcome is unknown and the input ends.
        bool surely = near && to - presses.from <= doubleClick;
        if (near && !surely && from - presses.to <= doubleClick) {
            return false;
        }
        if (surely) {
            // In password mode a double click selects the whole text, wherever it lands; Shift has
            // no say in either case.
            if (plain.password) {
                plain.anchor = 0;
                plain.caret = plain.text.size();
            } else {
                plain.selectWord(at);
            }
            // A third press begins a new pair instead of making another double click with the
            // second.
            presses.last = false;
        } else {
            plain.place(at, shift);
            presses = {true, x, from, to};
        }
        break;
    }
    case Release: {
        float x = input.ConsumeFloatingPointInRange(-20.0f, frame.width + 20.0f);
        // The plain model does nothing here: dragging and letting go must change neither caret nor
        // selection, wherever the pointer is.
        field.onMouseMoved({x, pressY}, gui::input::LeftDown);
        field.onMouseButton({x, pressY}, gui::input::LeftUp);
        break;
    }
    case SetText: {
        std::string bytes = pasted(input);
        field.setText(bytes);
        plain.replace(bytes);
        break;
    }
    case SetMaximum: {
        std::size_t maximum = maximumLength(input);
        field.setMaximumLength(maximum);
        plain.limit(maximum);
        break;
    }
    case SetPassword:
        plain.password = input.ConsumeBool();
        // Switching the mode must keep text, caret and selection; the plain model remembers it
        // only for double clicks.
        field.setPassword(plain.password);
        break;
    }
    return true;
}

void stepModel(FuzzedDataProvider& input, TextFieldModel& model, Plain& plain) {
    switch (input.ConsumeIntegralInRange<int>(0, ModelSteps - 1)) {
    case Move: {
        bool extend = input.ConsumeBool();
        switch (input.ConsumeIntegralInRange(0, 5)) {
        case 0:
            model.moveLeft(extend);
            plain.left(extend);
            break;
        case 1:
            model.moveRight(extend);
            plain.right(extend);
            break;
        case 2:
            model.moveWordLeft(extend);
            plain.wordLeft(extend);
            break;
        case 3:
            model.moveWordRight(extend);
            plain.wordRight(extend);
            break;
        case 4:
            model.moveHome(extend);
            plain.place(0, extend);
            break;
        default:
            model.moveEnd(extend);
            plain.place(plain.text.size(), extend);
            break;
        }
        break;
    }
    case Insert: {
        std::string bytes = pasted(input);
        // Both sides run whatever the other returns, so the two texts advance together, and their
        // reports of a change must agree as well.
        check(model.insert(bytes) == plain.insert(bytes));
        break;
    }
    case Erase:
        if (input.ConsumeBool()) {
            check(model.deleteBackward() == plain.eraseBefore());
        } else {
            check(model.deleteForward() == plain.eraseAfter());
        }
        break;
    case SetCaret: {
        // Offsets may fall inside a code point or up to two bytes past the end, and the model has
        // to cope with each.
        std::size_t offset =
            input.ConsumeIntegralInRange<std::size_t>(0, model.getText().size() + 2);
        bool extend = input.ConsumeBool();
        model.setCaret(offset, extend);
        // First the code point holding the byte, then the start of its character: for 'e' and
        // 0x0301, three bytes, offset 2 is in the accent and the caret goes to 0.
        plain.place(plain.holding(plain.fromBytes(offset)), extend);
        break;
    }
    case SelectWord: {
        std::size_t offset =
            input.ConsumeIntegralInRange<std::size_t>(0, model.getText().size() + 2);
        model.selectWordAt(offset);
        // No call of holding() is needed, as selectWord() clamps the position and finds the
        // character's start itself.
        plain.selectWord(plain.fromBytes(offset));
        break;
    }
    case SelectAll:
        model.selectAll();
        plain.anchor = 0;
        plain.caret = plain.text.size();
        break;
    case Limit: {
        std::size_t maximum = maximumLength(input);
        model.setMaximumLength(maximum);
        plain.limit(maximum);
        break;
    }
    case Replace: {
        std::string bytes = pasted(input);
        model.setText(bytes);
        plain.replace(bytes);
        break;
    }
    }
}

} // namespace

// Called once by the fuzzer before any input. Without the font no field could be measured, so a
// failure aborts with a hint at the package instead of going on.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The primary selection is read without a display, so a press never waits for one.
    unsetenv("DISPLAY");
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    try {
        auto file =
            object::Ref<io::SystemFile>::adopt(io::SystemFile::open(path, io::SystemFile::Read));
        freetype::Descriptor request;
        request.size = {14.0f, 14.0f};
        font = freetype::FontFactory::loadFont(request, *file);
    } catch (const object::Exception& error) {
        std::fprintf(stderr, "fuzz_text_field needs %s (fonts-dejavu-core): %s\n", path,
                     error.toString().c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    auto field = object::Ref<gui3d::TextField>::adopt(new gui3d::TextField(frame));
    field->setFont(font);
    TextFieldModel model;
    // Field and model each have a plain partner and share no state, so steps for one may come
    // between steps for the other. All of it is new for each input, which makes a failure depend
    // on that input alone.
    Plain fieldPlain;
    Plain modelPlain;
    Presses presses;
    // Each round consumes at least the bool below, so the loop ends. If the data runs out within a
    // step, the remaining draws yield fixed minimum values.
    while (input.remaining_bytes() > 0) {
        if (input.ConsumeBool()) {
            if (!stepField(input, *field, fieldPlain, presses)) {
                // With an undecided double click the plain model no longer knows the selection, so
                // the rest of the input could not be checked.
                break;
            }
            fieldPlain.expect(field->getModel());
            check(std::isfinite(field->getScroll()) && field->getScroll() >= 0.0f);
        } else {
            stepModel(input, model, modelPlain);
            modelPlain.expect(model);
        }
    }
    return 0;
}
