/*
 * Drives the clipboard and the primary selection through the platform's calls on one side and real
 * X clients on the other. The helpers turn text into global memory and back, and copy and paste
 * wrap the sequence of opening, filling or reading, and closing. On top of them the fixture starts
 * clients: run lets one read what the window offers, serve makes one the owner of a selection. The
 * thread that made the window has to keep pumping messages while a client reads, because the data
 * comes from that window.
 */
#include "RecordingWindowClass.h"

#include "platform/selection.h"
#include "platform/testing/Process.h"

#include "TemporaryDirectory.h"

#include <cstring>
#include <filesystem>
#include <thread>

namespace korvel::platform::testing {
namespace {

using namespace std::chrono_literals;

// Clipboard data must be movable global memory. Once SetClipboardData succeeds the system owns the
// object and the caller must not free it; after a failure it is still the caller's.
HGLOBAL objectOf(const void* data, std::size_t size) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(memory), data, size);
    GlobalUnlock(memory);
    return memory;
}

HGLOBAL unicodeObject(std::u16string_view text) {
    // A view need not end in a null character, so the text is copied into a string that does. The
    // size counts the terminator: u"one" takes 4 units, 8 bytes.
    std::u16string terminated(text);
    return objectOf(terminated.c_str(), (terminated.size() + 1) * sizeof(char16_t));
}

HGLOBAL ansiObject(std::string_view text) {
    std::string terminated(text);
    return objectOf(terminated.c_str(), terminated.size() + 1);
}

// Copies up to the first null character, so the result stays valid after the clipboard is closed.
// The handle still belongs to the clipboard and is not freed here. A null handle turns into
// readable text, which a failed comparison then prints.
std::u16string unicodeOf(HANDLE memory) {
    if (memory == nullptr) {
        return u"(null)";
    }
    std::u16string text(static_cast<const char16_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    return text;
}

std::string ansiOf(HANDLE memory) {
    if (memory == nullptr) {
        return "(null)";
    }
    std::string text(static_cast<const char*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    return text;
}

// Copies `text` to the clipboard with `owner` as its owner.
void copy(HWND owner, std::u16string_view text) {
    ASSERT_TRUE(OpenClipboard(owner));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_UNICODETEXT, unicodeObject(text)), nullptr);
    ASSERT_TRUE(CloseClipboard());
}

// The clipboard's text, or "(null)" with `error` set.
std::u16string paste(DWORD* error = nullptr) {
    if (!OpenClipboard(nullptr)) {
        return u"(not open)";
    }
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    // Read before unlocking and closing, either of which could replace the last error.
    if (error != nullptr) {
        *error = data == nullptr ? GetLastError() : ERROR_SUCCESS;
    }
    std::u16string text = unicodeOf(data);
    CloseClipboard();
    return text;
}

// A window that owns the clipboard, and X clients on the other side of it.
class ClipboardTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or fatal failure in the base set-up returns from that function alone, so it has
        // to be looked for here.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        window = topLevel();
        ASSERT_NE(window, nullptr);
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
        // Waiting without pumping would starve a client that asks this thread's window for the
        // selection.
        bool ended = pumpUntil([&] { return !process.running(); }, 10s);
        EXPECT_TRUE(ended) << command;
        EXPECT_EQ(process.exitStatus(), 0) << command;
        return scratch.read("output");
    }

    // Starts `command` as an owner of `selection` and waits until it owns it, meanwhile
    // serving this thread's windows unless told not to.
    std::unique_ptr<Process> serve(const std::string& command, const std::string& selection,
                                   bool serving = true) {
        // Noting the old owner matters when the window already holds the selection: an owner then
        // exists from the start, and only a change shows that the client has taken over.
        XWindow before = input.selectionOwner(selection);
        // With exec the client replaces the shell, so the process object stands for the client
        // itself. An xclip owner is started with -quiet, which keeps it in the foreground.
        auto process = std::make_unique<Process>(
            Process::Options{"/bin/sh", {"-c", "exec " + command + " > /dev/null"}, "", {}, ""});
        EXPECT_TRUE(process->started()) << process->startError();
        auto owns = [&] {
            XWindow now = input.selectionOwner(selection);
            return now != before && now != XWindow{0};
        };
        auto deadline = std::chrono::steady_clock::now() + 5s;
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
    HWND window = nullptr;
    korvel::testing::TemporaryDirectory scratch{"korvel-clipboard"};
};

TEST_F(ClipboardTest, CallsThatNeedTheClipboardOpenFailWithoutIt) {
    HGLOBAL text = ansiObject("text");
    struct Case {
        const char* call;
        bool failed;
    };
    for (Case c : {Case{"CloseClipboard", CloseClipboard() == FALSE},
                   Case{"EmptyClipboard", EmptyClipboard() == FALSE},
                   Case{"SetClipboardData", SetClipboardData(CF_TEXT, text) == nullptr},
                   Case{"GetClipboardData", GetClipboardData(CF_TEXT) == nullptr}}) {
        EXPECT_TRUE(c.failed) << c.call;
    }
    SetLastError(0);
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    SetLastError(0);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    GlobalFree(text);
}

TEST_F(ClipboardTest, OneThreadHoldsTheClipboardOpenAtATime) {
    ASSERT_TRUE(OpenClipboard(window));
    // Opening again from the same thread succeeds and does not nest: the one close below is enough
    // for another thread to open it.
    EXPECT_TRUE(OpenClipboard(window));
    std::thread([] {
        SetLastError(0);
        EXPECT_FALSE(OpenClipboard(nullptr));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
        EXPECT_FALSE(CloseClipboard());
        EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    }).join();
    ASSERT_TRUE(CloseClipboard());
    // A thread that ends with the clipboard open leaves it closed.
    std::thread([] { EXPECT_TRUE(OpenClipboard(nullptr)); }).join();
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(OpenClipboard(reinterpret_cast<HWND>(0x1234)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(ClipboardTest, TheWindowThatEmptiesItOwnsItAndOnlyItFillsIt) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL text = ansiObject("text");
    SetLastError(0);
    // Opened without a window, emptying leaves the clipboard with no owner, so filling it is
    // refused. The memory stays with the test and is offered again below.
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardOwner(), nullptr);

    ASSERT_TRUE(OpenClipboard(window));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardOwner(), window);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(SetClipboardData(2, text), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    EXPECT_EQ(GetClipboardData(CF_TEXT), text);
    EXPECT_EQ(GetClipboardData(2), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_FOUND);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(2));

    HWND other = topLevel();
    ASSERT_TRUE(OpenClipboard(other));
    // Emptying alone moves ownership and drops the old text, even though nothing new is put in.
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardOwner(), other);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(ClipboardTest, EachTextFormatIsMadeFromTheOther) {
    copy(window, u"Gr\u00FC\u00DFe \u20AC 1\r\n2");
    ASSERT_TRUE(OpenClipboard(window));
    // ü and ß keep their one-byte ISO 8859-1 codes, while the euro sign has none there and becomes
    // a question mark. The literal is split because the e after \xDF would be read as one more
    // hexadecimal digit.
    EXPECT_EQ(ansiOf(GetClipboardData(CF_TEXT)), "Gr\xFC\xDF"
                                                 "e ? 1\r\n2");
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_TEXT, ansiObject("caf\xE9")), nullptr);
    EXPECT_EQ(unicodeOf(GetClipboardData(CF_UNICODETEXT)), u"caf\u00E9");
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, AnotherProgramPastesWhatTheWindowCopied) {
    requireProgram("xclip");
    copy(window, u"copied from Korvel \u2713\r\nsecond line");
    EXPECT_EQ(run("xclip -o -selection clipboard"), "copied from Korvel \u2713\nsecond line");
    // STRING is ISO 8859-1 in X, which has no check mark, hence the question mark. Both forms turn
    // CR LF into LF.
    EXPECT_EQ(run("xclip -o -selection clipboard -t STRING"), "copied from Korvel ?\nsecond line");
    EXPECT_NE(run("xclip -o -selection clipboard -t TARGETS").find("UTF8_STRING"),
              std::string::npos);
}

TEST_F(ClipboardTest, TheWindowPastesWhatAnotherProgramCopied) {
    requireProgram("xclip");
    auto owner = serve("xclip -i -quiet -selection clipboard " + fileOf("from xclip \u00E9\nend"),
                       "CLIPBOARD");
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(window));
    EXPECT_EQ(unicodeOf(GetClipboardData(CF_UNICODETEXT)), u"from xclip \u00E9\r\nend");
    EXPECT_EQ(ansiOf(GetClipboardData(CF_TEXT)), "from xclip \xE9\r\nend");
    ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, CopyingAgainTakesTheClipboardBackFromAnotherProgram) {
    requireProgram("xclip");
    copy(window, u"one");
    // The notice of the loss is read only after the window has copied again.
    auto owner = serve("xclip -i -quiet -selection clipboard " + fileOf("two"), "CLIPBOARD", false);
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    EXPECT_EQ(paste(), u"two");
    copy(window, u"three");
    EXPECT_EQ(GetClipboardOwner(), window);
    // While run pumps, the old notice of loss can finally come in. It must not be taken for the
    // loss of the new copy, or these two reads would not give "three".
    EXPECT_EQ(run("xclip -o -selection clipboard"), "three");
    EXPECT_EQ(paste(), u"three");
}

TEST_F(ClipboardTest, PastedTextIsCleanedOfInvalidBytesAndNuls) {
    requireProgram("xclip");
    // Appending the null character separately keeps it from ending the literal. FF can begin no
    // UTF-8 sequence, C3 lacks its second byte and E2 82 its third: each of these turns into one
    // U+FFFD, and the null is dropped.
    std::string bytes = std::string("ok\xFF\xC3") + '\0' + "end\xE2\x82";
    auto owner = serve("xclip -i -quiet -selection clipboard " + fileOf(bytes), "CLIPBOARD");
    EXPECT_EQ(paste(), u"ok\uFFFD\uFFFDend\uFFFD");
}

TEST_F(ClipboardTest, AMebibyteGoesBothWaysInPieces) {
    requireProgram("xsel");
    requireProgram("xclip");
    std::u16string large;
    // A round adds 8 units, so 131072 rounds give exactly 1048576. The é takes two bytes in UTF-8,
    // one more than its single unit, which makes the copied size 1048576 + 131072 = 1179648 bytes.
    for (int i = 0; large.size() < (1u << 20); ++i) {
        large += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" \u00E9";
    }
    copy(window, large);
    std::string copied = run("xsel -o -b");
    EXPECT_EQ(copied.size(), large.size() + large.size() / 8);
    EXPECT_EQ(copied.substr(0, 22), "line a \u00E9line b \u00E9line");

    std::string text(1u << 20, 'k');
    // One odd character among equal ones shows a piece put in the wrong place, which the length
    // alone would not.
    text[12345] = 'Q';
    auto owner = serve("xclip -i -quiet -selection clipboard " + fileOf(text), "CLIPBOARD");
    std::u16string pasted = paste();
    ASSERT_EQ(pasted.size(), text.size());
    EXPECT_EQ(pasted[12345], u'Q');
    EXPECT_EQ(pasted.find(u'Q'), 12345u);
}

TEST_F(ClipboardTest, ATransferInPiecesEndsWhenTheOwnerSaysSo) {
    auto owner =
        serve(std::string(KORVEL_SELECTION_OWNER) + " pieces CLIPBOARD 1048576", "CLIPBOARD");
    DWORD error = 0;
    std::u16string pasted = paste(&error);
    EXPECT_EQ(error, ERROR_SUCCESS);
    EXPECT_EQ(pasted.size(), 1u << 20);
    EXPECT_EQ(pasted.find_first_not_of(u'x'), std::u16string::npos);
}

TEST_F(ClipboardTest, AnOwnerThatNeverAnswersTimesOut) {
    auto owner = serve(std::string(KORVEL_SELECTION_OWNER) + " silent CLIPBOARD", "CLIPBOARD");
    DWORD error = 0;
    // Silence is told apart from an empty clipboard: the owner exists, so the error is a time-out
    // and not ERROR_NOT_FOUND.
    EXPECT_EQ(paste(&error), u"(null)");
    EXPECT_EQ(error, ERROR_TIMEOUT);
    std::string text;
    auto primary = serve(std::string(KORVEL_SELECTION_OWNER) + " silent PRIMARY", "PRIMARY");
    EXPECT_FALSE(getPrimarySelection(text));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
}

TEST_F(ClipboardTest, AnEndlessTransferStopsAtTheLimit) {
    auto owner = serve(std::string(KORVEL_SELECTION_OWNER) + " endless CLIPBOARD", "CLIPBOARD");
    DWORD error = 0;
    // Reaching the limit gives up the whole paste; no partial text is handed back.
    EXPECT_EQ(paste(&error), u"(null)");
    EXPECT_EQ(error, ERROR_NOT_ENOUGH_MEMORY);
}

TEST_F(ClipboardTest, ThePrimarySelectionGoesBothWays) {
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

    // xsel stays in the foreground with -n, so it goes on serving as the process started here. The
    // stray FF byte comes back as U+FFFD.
    auto owner = serve("xsel -i -p -n < " + fileOf("from xsel\xFF"), "PRIMARY");
    EXPECT_TRUE(getPrimarySelection(text));
    EXPECT_EQ(text, "from xsel\uFFFD");
    // Copying to the clipboard leaves the primary selection alone.
    copy(window, u"clipboard");
    EXPECT_TRUE(getPrimarySelection(text));
    EXPECT_EQ(text, "from xsel\uFFFD");
}

TEST_F(ClipboardTest, TheSelectionGoesWithItsOwnerWindow) {
    copy(window, u"short-lived");
    ASSERT_TRUE(setPrimarySelection(window, "selected"));
    // One window owned both selections, and destroying it gives both up. With no owner left to
    // ask, reads fail with ERROR_NOT_FOUND and not a time-out.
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
