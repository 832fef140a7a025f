// The tools of the end-to-end tests: screenshots read from the X server and child processes.
#include "GdiSurface.h"
#include "TemporaryDirectory.h"

#include "platform/testing/Picture.h"
#include "platform/testing/Process.h"
#include "platform/testing/XInput.h"

#include <png.h>

#include <GL/gl.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace korvel::platform::testing {
namespace {

class ScreenshotTest : public SurfaceTest {};

TEST_F(ScreenshotTest, FindsATopLevelWindowByTitleAndCapturesWhatItShows) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.cColorBits = 24;
    // The window needs its pixel format before wglCreateContext can make a context for it, and the
    // context must be current before the gl calls below take effect.
    ASSERT_TRUE(SetPixelFormat(surface->hdc, ChoosePixelFormat(surface->hdc, &pfd), &pfd));
    HGLRC context = wglCreateContext(surface->hdc);
    ASSERT_TRUE(wglMakeCurrent(surface->hdc, context));
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SwapBuffers(surface->hdc);
    glFinish();
    ASSERT_EQ(surface->pixel(4, 4, {255, 0, 255}), (std::array<int, 3>{255, 0, 255}));

    XInput server;
    XWindow window = server.findTopLevel("gdi test");
    ASSERT_NE(window, XWindow{});
    EXPECT_EQ(server.titleOf(window), "gdi test");
    EXPECT_EQ(server.findTopLevel("no window has this title"), XWindow{});
    Picture picture = server.capture(window);
    EXPECT_EQ((std::array<int, 2>{picture.width, picture.height}), server.sizeOf(window));
    // Window coordinates run 10 pixels ahead of surface coordinates here: the surface's point (4,
    // 4), checked above, is (14, 14) in the picture.
    EXPECT_EQ(picture.at(10 + 4, 10 + 4), (std::array<int, 3>{255, 0, 255}));
    EXPECT_EQ(server.pixel(window, 10 + 60, 10 + 40), (std::array<int, 3>{255, 0, 255}));

    korvel::testing::TemporaryDirectory scratch("korvel-screenshot");
    std::filesystem::path file = scratch / "shot.png";
    std::string error;
    ASSERT_TRUE(writePng(picture, file.string(), error)) << error;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, file.c_str()), 0) << image.message;
    // The format is set between the two read calls because PNG_IMAGE_SIZE depends on it. RGB takes
    // three bytes a pixel, and the row stride of 0 below packs the rows without padding, so the
    // buffer compares with picture.rgb as a whole.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    EXPECT_EQ(image.width, static_cast<png_uint_32>(picture.width));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(picture.height));
    EXPECT_EQ(pixels, picture.rgb);

    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
}

TEST(PictureTest, WritingToAMissingFolderSaysWhere) {
    std::string error;
    EXPECT_FALSE(writePng(Picture(2, 2), "/nonexistent-folder/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
}

class ProcessTest : public ::testing::Test {
protected:
    korvel::testing::TemporaryDirectory scratch{"korvel-process"};

    Process::Options shell(const std::string& script) {
        // Filled by position: program, arguments, working directory, environment changes, then the
        // file that receives standard error.
        return {"/bin/sh", {"-c", script}, scratch.string(), {}, (scratch / "stderr").string()};
    }
};

TEST_F(ProcessTest, ReportsTheExitStatusAndWhatWentToStandardError) {
    Process process(shell("echo \"in $(pwd)\" >&2; exit 3"));
    ASSERT_TRUE(process.started()) << process.startError();
    ASSERT_TRUE(process.wait(std::chrono::seconds(30)));
    EXPECT_EQ(process.exitStatus(), 3);
    EXPECT_EQ(process.terminatingSignal(), 0);
    EXPECT_EQ(process.errorOutput(), "in " + scratch.string() + "\n");
}

TEST_F(ProcessTest, SetsAndRemovesEnvironmentVariables) {
    // ${HOME+x} gives x even for an empty HOME, so the second test passes only if the variable is
    // gone. The && lets the shell exit with 0 only when both hold.
    Process::Options options = shell("test \"$KORVEL_SET\" = yes && test -z \"${HOME+x}\"");
    options.environment = {{"KORVEL_SET", "yes"}, {"HOME", std::nullopt}};
    Process process(options);
    ASSERT_TRUE(process.wait(std::chrono::seconds(30)));
    EXPECT_EQ(process.exitStatus(), 0);
}

TEST_F(ProcessTest, ReportsTheSignalThatEndedIt) {
    // The signal reaches the program itself: a shell that ended first would leave its sleep
    // holding the test's output for a minute.
    Process process(shell("exec sleep 60"));
    ASSERT_TRUE(process.running());
    process.signal(SIGTERM);
    ASSERT_TRUE(process.wait(std::chrono::seconds(30)));
    EXPECT_FALSE(process.running());
    // A process ended by a signal has no exit code, which -1 stands for.
    EXPECT_EQ(process.exitStatus(), -1);
    EXPECT_EQ(process.terminatingSignal(), SIGTERM);
    EXPECT_FALSE(process.dumpedCore());
}

// The shell burns CPU time after opening `files` more files.
Process::Usage settledUsage(Process& process, int files) {
    Process::Usage usage;
    // A reading taken too early would miss the redirections or show no CPU time. With files = 1
    // the loop waits for at least 4 descriptors, the three standard streams and one more. After
    // 3000 waits of 1 ms it returns the last reading and leaves the verdict to the caller's
    // checks.
    for (int attempt = 0;
         attempt < 3000 && (usage.descriptors < 3 + files || usage.cpuSeconds == 0.0); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        usage = process.usage();
    }
    return usage;
}

TEST_F(ProcessTest, ReadsWhatARunningProcessHolds) {
    // exec without a command applies its redirections to the shell itself, so the files stay open
    // while the loop runs. The loop uses CPU time and does not end by itself.
    Process plain(shell("exec 7</dev/null; while :; do :; done"));
    Process more(shell("exec 7</dev/null 8</dev/null 9</dev/null; while :; do :; done"));
    ASSERT_TRUE(plain.running());
    ASSERT_TRUE(more.running());
    Process::Usage usage = settledUsage(plain, 1);
    EXPECT_GT(usage.residentKiB, 0);
    EXPECT_EQ(usage.threads, 1);
    EXPECT_GT(usage.cpuSeconds, 0.0);
    // Three extra files against one make a difference of 2. Comparing two like shells cancels out
    // the descriptors that both hold anyway.
    EXPECT_EQ(settledUsage(more, 3).descriptors, usage.descriptors + 2);
    plain.signal(SIGKILL);
    ASSERT_TRUE(plain.wait(std::chrono::seconds(30)));
    EXPECT_EQ(plain.usage().threads, 0);
}

TEST_F(ProcessTest, TheProgramGetsTheStandardStreamsButNotTheTestsOwnFiles) {
    // Opened without O_CLOEXEC, so exec alone would hand it on to the program. It stays open here
    // until the process has been constructed.
    int own = open("/dev/null", O_RDONLY);
    ASSERT_GE(own, 3);
    Process process(shell("test ! -e /proc/$$/fd/" + std::to_string(own)));
    close(own);
    ASSERT_TRUE(process.wait(std::chrono::seconds(30)));
    EXPECT_EQ(process.exitStatus(), 0);
}

// Whether the process has ended: gone, or a zombie that nobody has reaped yet.
bool ended(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The text looks like "42 (sleep) Z 1", and the name may contain parentheses itself, so the
    // state is sought after the last one. A missing file gives empty text and thus npos, which
    // counts as gone.
    std::size_t afterName = text.rfind(')');
    return afterName == std::string::npos || text.compare(afterName, 3, ") Z") == 0;
}

TEST_F(ProcessTest, AProgramEndsWhenTheTestProcessThatStartedItIsKilled) {
    const std::string childFile = (scratch / "child").string();
    // The block runs in a process of its own, so the pid comes back through a file and not a
    // variable. The unnamed stream is flushed and closed at the end of its statement, before
    // SIGKILL, which ends that process without running the destructor of child.
    EXPECT_EXIT(
        {
            Process child({"/bin/sleep", {"60"}, {}, {}, {}});
            std::ofstream(childFile) << child.id();
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    int pid = 0;
    std::ifstream(childFile) >> pid;
    ASSERT_GT(pid, 0);
    // The program may end a little after its parent. The waits add up to about 30 seconds, less
    // than the 60 after which sleep would end by itself and make the test pass for nothing.
    for (int attempt = 0; attempt < 3000 && !ended(pid); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended(pid)) << "the program " << pid << " outlived the test that started it";
}

TEST_F(ProcessTest, AProgramThatCannotStartSaysWhy) {
    Process missing({(scratch / "absent").string(), {}, {}, {}, {}});
    EXPECT_FALSE(missing.started());
    EXPECT_NE(missing.startError().find("absent: No such file"), std::string::npos)
        << missing.startError();
    Process::Options badFolder = shell("exit 0");
    badFolder.directory = (scratch / "no-such-folder").string();
    // The shell and its script would run anywhere else, so only the missing working directory can
    // stop this start.
    EXPECT_FALSE(Process(badFolder).started());
}

} // namespace
} // namespace korvel::platform::testing
