#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace korvel::gui3d {

/// The text of a single-line editor with its caret and selection, in UTF-8, with no drawing.
/// Offsets are in bytes and always fall between characters, a character being a base with the
/// marks, variation selectors, emoji modifiers and joined parts that follow it. The text is
/// always well-formed, holds no NUL and no line break, and has at most the maximum length in
/// code points.
class TextFieldModel {
public:
    /// No maximum length.
    static constexpr std::size_t Unlimited = std::numeric_limits<std::size_t>::max();

    /// `text` with every ill-formed part as U+FFFD, without NULs and line breaks.
    static std::string clean(std::string_view text);

    /// The text, in UTF-8.
    const std::string& getText() const { return text; }
    /// Replaces the whole text (cleaned and cut), the caret at its end and nothing selected.
    void setText(std::string_view newText);
    /// A smaller maximum cuts the text.
    void setMaximumLength(std::size_t codePoints);
    /// The most code points the text may hold.
    std::size_t getMaximumLength() const { return maximumLength; }
    /// How many code points the text holds.
    std::size_t getLength() const { return length; }

    /// The caret's byte offset.
    std::size_t getCaret() const { return caret; }
    /// The selection's other end; equal to the caret when nothing is selected.
    std::size_t getAnchor() const { return anchor; }
    /// Whether some text is selected.
    bool hasSelection() const { return caret != anchor; }
    /// The byte offset where the selection starts.
    std::size_t selectionStart() const { return caret < anchor ? caret : anchor; }
    /// The byte offset where the selection ends.
    std::size_t selectionEnd() const { return caret < anchor ? anchor : caret; }
    /// The selected text; empty when nothing is selected.
    std::string_view selectedText() const;

    /// The caret at the character boundary nearest at or before `offset`; with `extend` the
    /// anchor stays, so the selection grows or shrinks.
    void setCaret(std::size_t offset, bool extend);
    /// Without `extend` a selection collapses to its own edge on the side moved to.
    void moveLeft(bool extend);
    /// One character to the right.
    void moveRight(bool extend);
    /// To the start of the text.
    void moveHome(bool extend);
    /// To the end of the text.
    void moveEnd(bool extend);
    /// To the start of the word before the caret, or the end of the one after it.
    void moveWordLeft(bool extend);
    /// To the end of the word after the caret.
    void moveWordRight(bool extend);
    /// Selects the whole text.
    void selectAll();
    /// The word, or run of spaces and punctuation, around `offset`.
    void selectWordAt(std::size_t offset);

    /// Each returns whether the text changed. Inserting replaces the selection by `typed`,
    /// cleaned and cut to the room left under the maximum length; the caret follows it, at the
    /// end of the character it ends in (a letter typed before a mark takes the mark).
    bool insert(std::string_view typed);
    /// The selection, or the character before (Backspace) or after (Delete) the caret.
    bool deleteBackward();
    /// Deletes the selection, or the character after the caret (Delete).
    bool deleteForward();

    /// Where the character starting at or spanning `offset` begins and the next one begins.
    std::size_t previousBoundary(std::size_t offset) const;
    /// Where the character after the one at `offset` begins.
    std::size_t nextBoundary(std::size_t offset) const;

private:
    bool isWordAt(std::size_t offset) const;
    bool eraseSelection();

    std::string text;
    std::size_t length = 0;
    std::size_t caret = 0;
    std::size_t anchor = 0;
    std::size_t maximumLength = Unlimited;
};

} // namespace korvel::gui3d
