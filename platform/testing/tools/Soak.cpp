// Runs the demonstration for a while under steady input through the X server and watches that
// it keeps going: korvel-soak PROGRAM DIRECTORY SECONDS. The program runs in DIRECTORY, its
// standard error kept in DIRECTORY/../stderr. About 100 input events a second move the pointer
// across and between the buttons, press and release, turn the wheel, type keys and resize the
// window every few seconds. Each second the program's resident memory, threads and
// descriptors are sampled, and the pointer is put on a button to see the button's hover colour
// painted. Exits 1 when the program dies, stops painting, or its memory, threads or
// descriptors grow after the warm-up; prints the figures at the end either way.
#include "platform/testing/Process.h"
#include "platform/testing/XInput.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using korvel::platform::testing::Process;
using korvel::platform::testing::XInput;
using korvel::platform::testing::XWindow;
using Clock = std::chrono::steady_clock;
using Rgb = std::array<int, 3>;

// Where the demonstration puts its buttons, and the fill of a button under the pointer.
struct Area {
    int x;
    int y;
    int width;
    int height;
};
// In client coordinates, with gaps of 10 pixels: the first button ends at y = 50 and the next
// begins at 60. Probes read pixels at these places, so the table must match the demonstration's
// layout.
constexpr Area Buttons[] = {{10, 10, 170, 40}, {10, 60, 170, 40}, {10, 110, 170, 40}};
// The two fills lie 26 apart in each channel, well beyond the tolerance of 3 in `near`, so one
// cannot pass for the other.
constexpr Rgb HoverFill{77, 77, 77};
constexpr Rgb NormalFill{51, 51, 51};
// A point of the view where nothing is drawn.
constexpr int EmptyX = 185;
// The buttons end at x = 10 + 170 = 180, so a pointer at x = 185 is on none of them whatever its
// y.
constexpr int EmptyY = 100;

// The buttons reach to (180, 150), so they and the empty point stay inside the window at every
// size picked.
constexpr int MinimumSide = 256;
// Gives each event a slot of 1000000 / 100 = 10000 microseconds.
constexpr int EventsPerSecond = 100;
constexpr auto ResizePeriod = std::chrono::seconds(3);
// `await` prints the bare count followed by "s", so this must stay in whole seconds.
constexpr auto ProbeTimeout = std::chrono::seconds(3);
// Memory may settle this far above the warm-up's highest before it counts as growth.
constexpr long MemoryBoundKiB = 4096;

// Compares channel by channel with a tolerance of 3: 77 accepts 74 to 80.
bool near(const Rgb& seen, const Rgb& expected) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::abs(seen[i] - expected[i]) > 3) {
            return false;
        }
    }
    return true;
}

// `seconds` counts from the start of `run`. A `usage` of zeros means that the process had already
// ended, and later calculations leave such samples out.
struct Sample {
    double seconds;
    Process::Usage usage;
};

// `presses` goes up on a button's press and `keys` on a key's release, one for each pair, which is
// why `printFigures` doubles both. The pointer moves of probes are not in `moves`.
struct Figures {
    long moves = 0;
    long presses = 0;
    long wheels = 0;
    long keys = 0;
    long resizes = 0;
    long probes = 0;
    std::vector<double> probeMilliseconds;
    std::vector<Sample> samples;
};

// Borrows the X connection and the process, which must both outlive it. Everything runs on the
// calling thread: `run` alternates between input, sampling and resizing, and the state of buttons
// and keys kept here must mirror what was sent to the server.
class Soak {
public:
    Soak(XInput& server, Process& program, XWindow window, std::uint32_t seed)
        : server(server), program(program), window(window), random(seed) {
        auto size = server.sizeOf(window);
        width = size[0];
        height = size[1];
    }

    // Drives and watches the program until `end`; the reason when it fails.
    std::optional<std::string> run(Clock::time_point end, double warmSeconds) {
        // Set first, since `elapsed`, and with it each sample and message, counts from here.
        start = Clock::now();
        auto nextEvent = start;
        // Due at once, so the first pass takes a sample and a probe before any random input.
        auto nextSample = start;
        auto nextResize = start + ResizePeriod;
        while (Clock::now() < end) {
            if (!program.running()) {
                return died();
            }
            auto now = Clock::now();
            if (now >= nextSample) {
                // Steps from the planned time and not from now, so a slow probe does not shift the
                // schedule; samples missed meanwhile are taken one after another. The sample must
                // come before `growth`, which reads the newest one.
                nextSample += std::chrono::seconds(1);
                sample();
                if (auto fault = probe()) {
                    return fault;
                }
                if (auto fault = growth(warmSeconds)) {
                    return fault;
                }
                // Without this the time spent in the probe would be made up by a burst: after 300
                // ms, 30 events would be due at once.
                nextEvent = Clock::now();
                continue;
            }
            if (now >= nextResize) {
                // The first resize comes 3 s into the run and the rest follow at the same spacing.
                nextResize += ResizePeriod;
                resize(warmSeconds);
                nextEvent = Clock::now();
                continue;
            }
            event();
            nextEvent += std::chrono::microseconds(1000000 / EventsPerSecond);
            // When an event took longer than its slot this returns at once and the loop carries
            // on.
            std::this_thread::sleep_until(std::max(nextEvent, Clock::now()));
        }
        releaseAll();
        // The loop can also end by time just as the program dies, so its state is checked once
        // more before the run counts as good.
        if (!program.running()) {
            return died();
        }
        return std::nullopt;
    }

    const Figures& figures() const { return numbers; }

private:
    // Both ends are included, and `low` must not be above `high`.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    double elapsed() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

    // Called once `running` has returned false. A signal number of 0 means the program exited by
    // itself, and then the exit status is the one to report.
    std::string died() {
        program.wait(std::chrono::seconds(5));
        std::string how = program.terminatingSignal() != 0
                              ? "signal " + std::to_string(program.terminatingSignal())
                              : "status " + std::to_string(program.exitStatus());
        return "the program died after " + std::to_string(static_cast<int>(elapsed())) +
               " s with " + how + "; its standard error: " + program.errorOutput();
    }

    // Rolls 0 to 59 move the pointer, 60 to 79 work a button, 80 to 87 turn the wheel and 88 to 99
    // work a key: 60, 20, 8 and 12 percent. The closing `sync` waits for the server, so requests
    // cannot pile up faster than it handles them.
    void event() {
        int roll = pick(0, 99);
        if (roll < 60) {
            move();
        } else if (roll < 80) {
            // Five times in six the left button, otherwise the middle or right one with equal
            // chance.
            button(pick(0, 5) < 5 ? 1 : pick(2, 3));
        } else if (roll < 88) {
            server.wheel(pick(0, 1) == 0 ? 1 : -1);
            ++numbers.wheels;
        } else {
            key();
        }
        server.sync();
    }

    void move() {
        int x = 0;
        int y = 0;
        // Seven moves in ten stay in the corner that holds the buttons, so that hovering and
        // clicking happen often; the others use the whole client area, whose last pixel is at
        // `width - 1`.
        if (pick(0, 9) < 7) {
            // Across the buttons and the gaps between them.
            x = pick(0, 200);
            y = pick(0, 160);
        } else {
            x = pick(0, width - 1);
            y = pick(0, height - 1);
        }
        server.moveTo(window, x, y);
        ++numbers.moves;
    }

    // Each call flips the button, so a press stays down over the events that follow and moves in
    // between become drags. `which` runs from 1 to 3, hence the index less one.
    void button(unsigned which) {
        bool& down = held[which - 1];
        if (down) {
            server.release(which);
        } else {
            server.press(which);
            ++numbers.presses;
        }
        down = !down;
    }

    // Keys flip like buttons and may be held several at a time. The symbols are matched to
    // `keyHeld` by position, and `releaseAll` has the same list in the same order: change both
    // together, or the wrong key is released.
    void key() {
        static constexpr unsigned long symbols[] = {XK_a, XK_k, XK_space, XK_Return, XK_5};
        int which = pick(0, 4);
        if (keyHeld[which]) {
            server.keyUp(symbols[which]);
            ++numbers.keys;
        } else {
            server.keyDown(symbols[which]);
        }
        keyHeld[which] = !keyHeld[which];
    }

    // Leaves nothing held, so the next step starts from a known state. `button` is called just for
    // buttons that are down, so it can only release them and adds no press to the figures.
    void releaseAll() {
        for (unsigned which = 1; which <= 3; ++which) {
            if (held[which - 1]) {
                button(which);
            }
        }
        static constexpr unsigned long symbols[] = {XK_a, XK_k, XK_space, XK_Return, XK_5};
        for (std::size_t i = 0; i < std::size(keyHeld); ++i) {
            if (keyHeld[i]) {
                server.keyUp(symbols[i]);
                keyHeld[i] = false;
            }
        }
        server.sync();
    }

    // The warm-up visits the largest size, so that what a size costs is in its figures.
    void resize(double warmSeconds) {
        // A button still down would make the resize happen in the middle of a drag.
        releaseAll();
        // 640 by 560 is also the upper limit of the later random sizes. In a run of 5 s the
        // warm-up lasts 2.5 s, so the first resize at 3 s comes too late for this and takes a
        // random size.
        if (numbers.resizes == 0 && elapsed() < warmSeconds) {
            width = 640;
            height = 560;
        } else {
            width = pick(MinimumSide, 640);
            height = pick(MinimumSide, 560);
        }
        // `width` and `height` keep the size asked for, and `move` uses them as its bounds.
        server.resize(window, width, height);
        server.sync();
        ++numbers.resizes;
    }

    // A line a minute, so that a long run shows how it goes.
    void sample() {
        numbers.samples.push_back({elapsed(), program.usage()});
        // The first sample is taken at 0 s, so the 60th falls near 59 s.
        if (numbers.samples.size() % 60 == 0) {
            const Sample& s = numbers.samples.back();
            std::cout << "soak: " << static_cast<int>(s.seconds) << " s: resident "
                      << s.usage.residentKiB << " KiB, " << s.usage.threads << " threads, "
                      << s.usage.descriptors << " descriptors, " << numbers.probes << " probes"
                      << std::endl;
        }
    }

    // The pointer goes off the buttons and then onto one: its fill must turn from the normal
    // to the hover colour, which takes a repaint.
    std::optional<std::string> probe() {
        // A held button could give the fill a pressed look or start a drag, and the colours would
        // not match.
        releaseAll();
        // Takes the buttons in turn; the count rises only after a successful probe.
        const Area& area = Buttons[numbers.probes % std::size(Buttons)];
        int x = area.x + 5;
        int y = area.y + 5;
        // The pointer waits on the empty point while the button's pixel is read. Seeing the normal
        // fill first proves that the hover colour found next is newly painted and not left over.
        if (auto fault = await(EmptyX, EmptyY, x, y, NormalFill, "normal")) {
            return fault;
        }
        // Started before the pointer moves, so the time covers the request, the repaint and the
        // reading back, including up to one polling pause of 5 ms.
        auto begin = Clock::now();
        if (auto fault = await(x, y, x, y, HoverFill, "hover")) {
            return fault;
        }
        numbers.probeMilliseconds.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        ++numbers.probes;
        return std::nullopt;
    }

    // Puts the pointer at one point and polls the pixel at another until it shows `color`; the two
    // points differ when the pointer has to be off the button. Returns nothing on success and the
    // reason otherwise.
    std::optional<std::string> await(int pointerX, int pointerY, int x, int y, const Rgb& color,
                                     const char* state) {
        server.moveTo(window, pointerX, pointerY);
        server.sync();
        auto deadline = Clock::now() + ProbeTimeout;
        Rgb seen{};
        while (Clock::now() < deadline) {
            seen = server.pixel(window, x, y);
            if (near(seen, color)) {
                return std::nullopt;
            }
            // Checked on each miss, so that a crash is reported as a death with its standard error
            // and not, seconds later, as a missing repaint.
            if (!program.running()) {
                return died();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return "the window stopped being repainted after " +
               std::to_string(static_cast<int>(elapsed())) + " s: the button at (" +
               std::to_string(x) + ", " + std::to_string(y) + ") still shows (" +
               std::to_string(seen[0]) + ", " + std::to_string(seen[1]) + ", " +
               std::to_string(seen[2]) + ") " + std::to_string(ProbeTimeout.count()) +
               " s after the pointer asked for its " + state + " colour";
    }

    std::optional<std::string> growth(double warmSeconds) {
        const Sample& last = numbers.samples.back();
        // Nothing is judged during the warm-up; its samples only form the baseline.
        if (last.seconds < warmSeconds) {
            return std::nullopt;
        }
        // The baseline is the highest value of each figure on its own, which may come from
        // different samples.
        Process::Usage warm;
        for (const Sample& s : numbers.samples) {
            if (s.seconds < warmSeconds) {
                warm.residentKiB = std::max(warm.residentKiB, s.usage.residentKiB);
                warm.threads = std::max(warm.threads, s.usage.threads);
                warm.descriptors = std::max(warm.descriptors, s.usage.descriptors);
            }
        }
        const Process::Usage& now = last.usage;
        auto when = " after " + std::to_string(static_cast<int>(last.seconds)) + " s";
        // Zero means the process ended before the sample was read; `run` notices that on its next
        // pass and reports it with the cause.
        if (now.residentKiB == 0) {
            return std::nullopt;
        }
        // With a warm-up maximum of 100000 KiB, 104096 still passes and 104097 fails.
        if (now.residentKiB > warm.residentKiB + MemoryBoundKiB) {
            return "resident memory grew to " + std::to_string(now.residentKiB) + " KiB" + when +
                   ", from at most " + std::to_string(warm.residentKiB) + " KiB in the warm-up";
        }
        // Threads and descriptors have no margin: a single one above the warm-up's highest ends
        // the run.
        if (now.threads > warm.threads) {
            return "threads grew to " + std::to_string(now.threads) + when + ", from " +
                   std::to_string(warm.threads) + " in the warm-up";
        }
        if (now.descriptors > warm.descriptors) {
            return "open descriptors grew to " + std::to_string(now.descriptors) + when +
                   ", from " + std::to_string(warm.descriptors) + " in the warm-up";
        }
        return std::nullopt;
    }

    XInput& server;
    Process& program;
    XWindow window;
    std::mt19937 random;
    Clock::time_point start;
    int width = 0;
    int height = 0;
    // Indexed by button number less one.
    bool held[3] = {};
    bool keyHeld[5] = {};
    Figures numbers;
};

// Resident memory growth over the samples after the warm-up, by a least-squares line.
double kibPerMinute(const std::vector<Sample>& samples, double warmSeconds) {
    // Sums for the slope of y (KiB) over x (minutes). Samples of 1000 KiB at 60 s and 1010 KiB at
    // 120 s give sx = 3, sy = 2010, sxx = 5 and sxy = 3020, so d = 2 * 5 - 9 = 1 and the slope is
    // 6040 - 6030 = 10 KiB a minute.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Sample& s : samples) {
        // The zeros of an ended process would pull the line down.
        if (s.seconds < warmSeconds || s.usage.residentKiB == 0) {
            continue;
        }
        double x = s.seconds / 60.0;
        auto y = static_cast<double>(s.usage.residentKiB);
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    // `d` is zero when all samples share one time; then, or with fewer than two samples, there is
    // no slope and the result is 0.
    double d = n * sxx - sx * sx;
    return n < 2 || d == 0 ? 0.0 : (n * sxy - sx * sy) / d;
}

void printFigures(const Figures& f, double seconds, double warmSeconds, double cpuSeconds) {
    // A press or key stands for two events, down and up. Resizes are listed but not counted as
    // input.
    long events = f.moves + f.presses * 2 + f.wheels + f.keys * 2;
    std::cout << std::fixed << std::setprecision(1);
    std::cout << "soak: " << seconds << " s, warm-up " << warmSeconds << " s\n";
    // The floor of one second keeps the rate sensible when a run fails almost at once.
    std::cout << "soak: input " << events << " events (" << events / std::max(seconds, 1.0)
              << "/s): " << f.moves << " moves, " << f.presses << " presses, " << f.wheels
              << " wheel turns, " << f.keys << " keys, " << f.resizes << " resizes\n";
    if (!f.probeMilliseconds.empty()) {
        std::vector<double> sorted = f.probeMilliseconds;
        std::sort(sorted.begin(), sorted.end());
        // With an even count this takes the upper of the two middle values: the third of four.
        std::cout << "soak: repaint probes " << f.probes << ", hover shown after median "
                  << sorted[sorted.size() / 2] << " ms, worst " << sorted.back() << " ms\n";
    }
    if (f.samples.empty()) {
        return;
    }
    // Lowest and highest of one figure on one side of the warm-up's end. -1 marks "none yet", so a
    // side without samples, as after a failure during the warm-up, prints as -1..-1.
    auto range = [&](auto field, bool afterWarm) {
        long low = -1;
        long high = -1;
        for (const Sample& s : f.samples) {
            if ((s.seconds >= warmSeconds) != afterWarm || s.usage.residentKiB == 0) {
                continue;
            }
            long v = field(s.usage);
            low = low < 0 ? v : std::min(low, v);
            high = std::max(high, v);
        }
        return std::to_string(low) + ".." + std::to_string(high);
    };
    auto memory = [](const Process::Usage& u) { return u.residentKiB; };
    auto threads = [](const Process::Usage& u) { return static_cast<long>(u.threads); };
    auto descriptors = [](const Process::Usage& u) { return static_cast<long>(u.descriptors); };
    std::cout << "soak: " << f.samples.size() << " samples; resident KiB warm-up "
              << range(memory, false) << ", after " << range(memory, true) << ", trend "
              << kibPerMinute(f.samples, warmSeconds) << " KiB/min\n";
    std::cout << "soak: threads warm-up " << range(threads, false) << ", after "
              << range(threads, true) << "; descriptors warm-up " << range(descriptors, false)
              << ", after " << range(descriptors, true) << "\n";
    std::cout << "soak: program CPU " << cpuSeconds << " s\n";
}

int usage() {
    std::cerr << "usage: korvel-soak PROGRAM DIRECTORY SECONDS\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        return usage();
    }
    std::string program = argv[1];
    std::filesystem::path directory = argv[2];
    // Text that is no number gives 0 and is turned away together with zero and negative values.
    int seconds = std::atoi(argv[3]);
    if (seconds <= 0) {
        return usage();
    }
    // The software renderer's memory settles over the first minutes.
    double warmSeconds = std::min(seconds / 2.0, 300.0);
    // Comes before any request, because the window may vanish between being found and being used,
    // and that must fail the one call and not this program.
    korvel::platform::testing::tolerateXErrors();
    XInput server;
    if (!server.available()) {
        std::cerr << "korvel-soak: cannot open the X display\n";
        return 1;
    }
    // For a DIRECTORY of /tmp/run the file is /tmp/stderr. On the early returns below, the
    // destructor kills a program that is still running.
    Process demo(
        {program, {}, directory.string(), {}, (directory.parent_path() / "stderr").string()});
    if (!demo.started()) {
        std::cerr << "korvel-soak: cannot start " << program << ": " << demo.startError() << "\n";
        return 1;
    }
    XWindow window{};
    auto shownBy = Clock::now() + std::chrono::seconds(30);
    // The pixel is asked for only once a window is known. (14, 14) lies inside the first button,
    // so its normal fill shows that the program has painted and not merely opened a window.
    while (window == XWindow{} || !near(server.pixel(window, 14, 14), NormalFill)) {
        if (Clock::now() >= shownBy || !demo.running()) {
            std::cerr << "korvel-soak: no \"Korvel\" window showed its buttons; the program says: "
                      << demo.errorOutput() << "\n";
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Looked up afresh on each pass, so the id of a window that has gone is not kept.
        window = server.findTopLevel("Korvel");
    }

    // Built only now, as the constructor reads the window's size. The fixed seed gives the same
    // sequence of random choices each time, though their timing still varies.
    Soak soak(server, demo, window, 20261222u);
    auto begin = Clock::now();
    std::optional<std::string> fault = soak.run(begin + std::chrono::seconds(seconds), warmSeconds);
    double ran = std::chrono::duration<double>(Clock::now() - begin).count();
    // Read before the window is closed, since the usage of an ended process is all zero.
    double cpu = demo.usage().cpuSeconds;
    // Closing is tested only after a run without fault; otherwise the first fault stands and the
    // destructor ends the program.
    if (!fault) {
        server.sendDeleteWindow(window);
        server.sync();
        // The ending signal can be read only after the wait has succeeded. A nonzero exit status
        // does not fail the run; it is printed in the last line.
        if (!demo.wait(std::chrono::seconds(10))) {
            fault = "the program did not end within 10 s of its window being closed";
        } else if (demo.terminatingSignal() != 0) {
            fault = "the program ended by signal " + std::to_string(demo.terminatingSignal()) +
                    " when its window was closed";
        }
    }
    printFigures(soak.figures(), ran, warmSeconds, cpu);
    if (fault) {
        std::cout << "soak: FAILED: " << *fault << "\n";
        return 1;
    }
    std::cout << "soak: passed; the program ended with status " << demo.exitStatus() << "\n";
    return 0;
}
