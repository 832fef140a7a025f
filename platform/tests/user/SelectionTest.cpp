// The clipboard and the primary selection as X selections, exchanged with other X clients.
#include "ClipboardText.h"

#include "platform/selection.h"
#include "platform/testing/Process.h"

#include "TemporaryDirectory.h"

#include <filesystem>
#include <thread>

namespace korvel::platform::testing {
namespace {

using namespace std::chrono_literals;

// A window that owns the clipboard, and X clients on the other side of it.
class SelectionTest : public ClipboardTest {
protected:
    void SetUp() override {
        ClipboardTest::SetUp();
        // A skip or fatal failure in the base returns from the base's function alone, so this one
        // has to check before it goes on.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(input.available());
    }

    // Skips, or fails under CI, when a Debian X client the test talks to is missing.
    void requireProgram(const std::string& name) {
        if (std::filesystem::exists("/usr/bin/" + name)) {
            return;
        }
        if (korvel::testing::runningInCi()) {
            FAIL() << name << " is not installed; scripts/packages.txt lists it";
        }
        GTEST_SKIP() << name << " is not installed (apt-get install " << name << ")";
    }

    // Runs `command` in a shell while this thread serves its windows, and hands back what it
    // wrote to standard output.
    std::string run(const std::string& command) {
        std::string output = (scratch / "output").string();
        Process process({"/bin/sh", {"-c", command + " > '" + output + "'"}, "", {}, ""});
        EXPECT_TRUE(process.started()) << process.startError();
        // The client may be asking this thread's window for data, so the wait has to pump
        // messages; a plain blocking wait would leave the request unanswered.
        bool ended = pumpUntil([&] { return !process.running(); }, 10s);
        EXPECT_TRUE(ended) << command;
        EXPECT_EQ(process.exitStatus(), 0) << command;
        return scratch.read("output");
    }

    // Starts `command` as an owner of `selection` and waits until it owns it, meanwhile
    // serving this thread's windows unless told not to.
    std::unique_ptr<Process> serve(const std::string& command, const std::string& selection,
                                   bool serving = true) {
        // Comparing with the old owner is what proves the takeover when the window or an earlier
        // client already owned the selection; an owner that merely exists would end the wait too
        // soon.
        XWindow before = input.selectionOwner(selection);
        // exec puts the client in place of the shell, so this process is the client and not a
        // shell waiting for it.
        auto process = std::make_unique<Process>(
            Process::Options{"/bin/sh", {"-c", "exec " + command + " > /dev/null"}, "", {}, ""});
        EXPECT_TRUE(process->started()) << process->startError();
        auto owns = [&] {
            XWindow now = input.selectionOwner(selection);
            return now != before && now != XWindow{0};
        };
        auto deadline = std::chrono::steady_clock::now() + 5s;
        // Polls about every millisecond for some 5 seconds at most. Sleeping in place of pumping
        // leaves the messages of this thread's windows unread, which the test that copies again
        // relies on.
        while (!owns() && std::chrono::steady_clock::now() < deadline) {
            serving ? pumpFor(1ms) : std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(owns()) << command;
        return process;
    }

    // A file holding `bytes`, for a client to offer, quoted for the shell.
    std::string fileOf(const std::string& bytes) {
        return "'" + scratch.write("input", bytes) + "'";
    }

    XInput input;
    korvel::testing::TemporaryDirectory scratch{"korvel-clipboard"};
};

TEST_F(SelectionTest, AnotherProgramPastesWhatTheWindowCopied) {
    requireProgram("xclip");
    copy(window, u"copied from Korvel \u2713\r\nsecond line");
    // The carriage return is dropped for X clients. Asked for as STRING, which X defines as ISO
    // 8859-1, the check mark has no code and becomes a question mark.
    EXPECT_EQ(run("xclip -o -selection clipboard"), "copied from Korvel \u2713\nsecond line");
    EXPECT_EQ(run("xclip -o -selection clipboard -t STRING"), "copied from Korvel ?\nsecond line");
    EXPECT_NE(run("xclip -o -selection clipboard -t TARGETS").find("UTF8_STRING"),
              std::string::npos);
}

TEST_F(SelectionTest, TheWindowPastesWhatAnotherProgramCopied) {
    requireProgram("xclip");
    auto owner = serve("xclip -i -quiet -selection clipboard " + fileOf("from xclip \u00E9\nend"),
                       "CLIPBOARD");
    // The owner is another program's window, for which the call has no handle to give.
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(window));
    EXPECT_EQ(unicodeOf(GetClipboardData(CF_UNICODETEXT)), u"from xclip \u00E9\r\nend");
    EXPECT_EQ(ansiOf(GetClipboardData(CF_TEXT)), "from xclip \xE9\r\nend");
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(SelectionTest, CopyingAgainTakesTheClipboardBackFromAnotherProgram) {
    requireProgram("xclip");
    copy(window, u"one");
    // The notice of the loss is read only after the window has copied again.
    auto owner = serve("xclip -i -quiet -selection clipboard " + fileOf("two"), "CLIPBOARD", false);
    // This thread slept while xclip took over, so the answer must not depend on the window having
    // handled the notice of its loss.
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    EXPECT_EQ(paste(), u"two");
    copy(window, u"three");
    EXPECT_EQ(GetClipboardOwner(), window);
    // Pumping here can bring in the late notice about the first copy, which must not cancel the
    // second.
    EXPECT_EQ(run("xclip -o -selection clipboard"), "three");
    EXPECT_EQ(paste(), u"three");
}

TEST_F(SelectionTest, PastedTextIsCleanedOfInvalidBytesAndNuls) {
    requireProgram("xclip");
    std::string bytes = std::string("ok\xFF\xC3") + '\0' + "end\xE2\x82";
    auto owner = serve("xclip -i -quiet -selection clipboard " + fileOf(bytes), "CLIPBOARD");
    // From left to right: FF and C3 give one U+FFFD each, the null byte vanishes, and the cut-off
    // pair E2 82 gives a single one.
    EXPECT_EQ(paste(), u"ok\uFFFD\uFFFDend\uFFFD");
}

TEST_F(SelectionTest, AMebibyteGoesBothWaysInPieces) {
    requireProgram("xsel");
    requireProgram("xclip");
    std::u16string large;
    for (int i = 0; large.size() < (1u << 20); ++i) {
        // A line is 8 units long, so the loop stops at exactly 1048576 units after 131072 lines.
        // In UTF-8 the é of a line adds a byte, hence the size plus an eighth: 1179648 bytes. The
        // first 22 bytes are two lines of 9 and the 4 of "line".
        large += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" \u00E9";
    }
    copy(window, large);
    std::string copied = run("xsel -o -b");
    EXPECT_EQ(copied.size(), large.size() + large.size() / 8);
    EXPECT_EQ(copied.substr(0, 22), "line a \u00E9line b \u00E9line");

    std::string text(1u << 20, 'k');
    // The single Q pins the order: text lost in one place and repeated in another could keep the
    // length yet shift it.
    text[12345] = 'Q';
    auto owner = serve("xclip -i -quiet -selection clipboard " + fileOf(text), "CLIPBOARD");
    std::u16string pasted = paste();
    ASSERT_EQ(pasted.size(), text.size());
    EXPECT_EQ(pasted[12345], u'Q');
    EXPECT_EQ(pasted.find(u'Q'), 12345u);
}

TEST_F(SelectionTest, ATransferInPiecesEndsWhenTheOwnerSaysSo) {
    auto owner =
        serve(std::string(KORVEL_SELECTION_OWNER) + " pieces CLIPBOARD 1048576", "CLIPBOARD");
    DWORD error = 0;
    std::u16string pasted = paste(&error);
    EXPECT_EQ(error, ERROR_SUCCESS);
    EXPECT_EQ(pasted.size(), 1u << 20);
    EXPECT_EQ(pasted.find_first_not_of(u'x'), std::u16string::npos);
}

TEST_F(SelectionTest, AnOwnerThatNeverAnswersTimesOut) {
    auto owner = serve(std::string(KORVEL_SELECTION_OWNER) + " silent CLIPBOARD", "CLIPBOARD");
    DWORD error = 0;
    EXPECT_EQ(paste(&error), u"(null)");
    // The owner is present but silent, so this is a time-out; with no owner at all the error would
    // be ERROR_NOT_FOUND.
    EXPECT_EQ(error, ERROR_TIMEOUT);
    std::string text;
    auto primary = serve(std::string(KORVEL_SELECTION_OWNER) + " silent PRIMARY", "PRIMARY");
    EXPECT_FALSE(getPrimarySelection(text));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
}

TEST_F(SelectionTest, AnEndlessTransferStopsAtTheLimit) {
    auto owner = serve(std::string(KORVEL_SELECTION_OWNER) + " endless CLIPBOARD", "CLIPBOARD");
    DWORD error = 0;
    // A transfer cut off at the limit yields nothing, not the part received so far.
    EXPECT_EQ(paste(&error), u"(null)");
    EXPECT_EQ(error, ERROR_NOT_ENOUGH_MEMORY);
}

TEST_F(SelectionTest, ThePrimarySelectionGoesBothWays) {
    requireProgram("xsel");
    ASSERT_TRUE(setPrimarySelection(window, "selected \u00E9"));
    EXPECT_EQ(run("xsel -o -p"), "selected \u00E9");
    std::string text;
    EXPECT_TRUE(getPrimarySelection(text));
    EXPECT_EQ(text, "selected \u00E9");
    clearPrimarySelection(window);
    EXPECT_EQ(input.selectionOwner("PRIMARY"), XWindow{0});
    EXPECT_FALSE(getPrimarySelection(text));
    EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);

    // -n keeps xsel from detaching, so the started process is the one that serves the selection.
    auto owner = serve("xsel -i -p -n < " + fileOf("from xsel\xFF"), "PRIMARY");
    EXPECT_TRUE(getPrimarySelection(text));
    EXPECT_EQ(text, "from xsel\uFFFD");
    // Copying to the clipboard leaves the primary selection alone.
    copy(window, u"clipboard");
    EXPECT_TRUE(getPrimarySelection(text));
    EXPECT_EQ(text, "from xsel\uFFFD");
}

TEST_F(SelectionTest, TheSelectionGoesWithItsOwnerWindow) {
    copy(window, u"short-lived");
    ASSERT_TRUE(setPrimarySelection(window, "selected"));
    // Both selections belong to this window and go with it, so the reads below find no owner and
    // report ERROR_NOT_FOUND.
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    DWORD error = 0;
    EXPECT_EQ(paste(&error), u"(null)");
    EXPECT_EQ(error, ERROR_NOT_FOUND);
    std::string text;
    EXPECT_FALSE(getPrimarySelection(text));
    EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);
}

} // namespace
} // namespace korvel::platform::testing
