#pragma once

// The GL calls a test program makes, as the recorder library in front of libGL sees them on
// their way through. A program links the library before libGL; the library forwards every
// call unchanged. On Windows the recorder is a proxy opengl32.dll beside the test program,
// loaded in place of the system's through a DLL override, which forwards to the system's.

#include <cstdint>
#include <string>
#include <vector>

// On Windows the proxy exports GlRecording beside the GL entry points, and nothing of the
// runtime it links.
#if defined(_WIN32) && defined(KORVEL_GL_RECORDER_BUILD)
#define KORVEL_GL_RECORDER_API __declspec(dllexport)
#else
#define KORVEL_GL_RECORDER_API
#endif

namespace korvel::platform::testing {

// The entry point through which a swap of buffers passes.
#ifdef _WIN32
inline constexpr char swapBuffersCall[] = "wglSwapBuffers";
#else
inline constexpr char swapBuffersCall[] = "glXSwapBuffers";
#endif

// One call of a recorded entry point with its first two integer arguments (targets, names,
// modes, units, levels), 0 where the entry point has fewer.
struct GlCall {
    std::string name;
    std::uint32_t first = 0;
    std::uint32_t second = 0;

    bool operator==(const GlCall&) const = default;
};

// Records, while it exists, every call of the recorded entry points on any thread. One
// recording exists at a time.
class KORVEL_GL_RECORDER_API GlRecording {
public:
    GlRecording();
    ~GlRecording();
    GlRecording(const GlRecording&) = delete;
    GlRecording& operator=(const GlRecording&) = delete;

    std::vector<GlCall> calls() const;
    // How many calls `name` received.
    int count(const std::string& name) const;
    void clear();
};

} // namespace korvel::platform::testing
