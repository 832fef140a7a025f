/*
 * Checks how Context pairs its records with GL contexts: current finds or makes the record of the
 * GL context bound on the calling thread, makeCurrent binds a record's own GL context again, and
 * remembered gives the thread's last record without looking at GL. Records stay in the shared
 * contexts list even after their GL context is deleted, so the tests compare counts with an
 * earlier count and not with fixed numbers. The last tests compare the table of extension entry
 * points with the driver, by name and by position. The GlTest fixture has a window bound before
 * each test body runs.
 */
#include "GlTest.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/graphics3d/Graphics3dException.h"

#include <cstring>
#include <string>
#include <thread>

namespace korvel::graphics3d {
namespace {

using korvel::testing::GlTestWindow;
using testing::GlTest;

using ContextTest = GlTest;

TEST_F(ContextTest, TheFirstLookUpMakesOneRecordOfTheCurrentGlContext) {
    std::int32_t before = contexts.count();
    Context* context = Context::current();
    EXPECT_EQ(contexts.count(), before + 1);
    EXPECT_EQ(Context::current(), context);
    EXPECT_EQ(contexts.count(), before + 1);
    EXPECT_EQ(Context::remembered(), context);

    EXPECT_EQ(context->getGlContext(), gl->glContext);
    EXPECT_EQ(context->getDeviceContext(), gl->hdc);
    EXPECT_EQ(context->getWindow(), gl->hwnd);
    EXPECT_EQ(context->frameBuffer.getDeviceContext(), gl->hdc);
    EXPECT_EQ(context->frameBuffer.getWindow(), gl->hwnd);
    EXPECT_EQ(context->frameBuffer.getWidth(), 64);
    EXPECT_EQ(context->frameBuffer.getHeight(), 48);
}

TEST_F(ContextTest, EachOfTwoGlContextsOnOneThreadIsFoundAgainByItsOwnRecord) {
    Context* first = Context::current();
    GlTestWindow other({.width = 40, .height = 30});
    ASSERT_TRUE(other.ready());
    ASSERT_TRUE(other.bind());
    Context* second = Context::current();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->getGlContext(), other.glContext);
    EXPECT_EQ(second->frameBuffer.getWidth(), 40);
    std::int32_t records = contexts.count();

    // Going round twice shows that switching back reuses a record and that makeCurrent also
    // updates the remembered one.
    for (Context* record : {first, second, first, second}) {
        ASSERT_TRUE(record->makeCurrent());
        EXPECT_EQ(wglGetCurrentContext(), record->getGlContext());
        EXPECT_EQ(Context::remembered(), record);
        EXPECT_EQ(Context::current(), record);
    }
    // Bound behind the records' backs, each GL context still gets its own record.
    for (const GlTestWindow* window : {gl.get(), &other}) {
        // bind goes round Context, so what is remembered is stale here: the loop above ended on
        // second, and gl is bound first. current has to check the GL context that is really bound.
        ASSERT_TRUE(window->bind());
        EXPECT_EQ(Context::current()->getGlContext(), window->glContext);
    }
    EXPECT_EQ(contexts.count(), records);
}

TEST_F(ContextTest, AnotherThreadFindsTheRecordMadeHere) {
    Context* here = Context::current();
    std::int32_t records = contexts.count();
    // A GL context can be current on only one thread at a time, so it is released here before the
    // other thread binds it.
    wglMakeCurrent(nullptr, nullptr);

    // Starts non-null, so the null expected below must come from the thread.
    Context* rememberedThere = here;
    Context* foundThere = nullptr;
    std::thread([&] {
        // Asked before anything is bound there: the remembered record is kept per thread, while
        // the list of records is shared.
        rememberedThere = Context::remembered();
        if (gl->bind()) {
            foundThere = Context::current();
            wglMakeCurrent(nullptr, nullptr);
        }
    }).join();
    EXPECT_EQ(rememberedThere, nullptr);
    EXPECT_EQ(foundThere, here);
    EXPECT_EQ(contexts.count(), records);
}

TEST_F(ContextTest, WithoutACurrentGlContextNoRecordIsMade) {
    Context* remembered = Context::current();
    wglMakeCurrent(nullptr, nullptr);
    std::int32_t records = contexts.count();
    // Both ways of getting a record must throw, and neither may add to the list or change the
    // remembered record on the way.
    for (auto lookUp : {&Context::current, &Context::create}) {
        try {
            lookUp();
            ADD_FAILURE() << "a record without a GL context";
        } catch (const Graphics3dException& error) {
            EXPECT_NE(std::string(error.toString().c_str()).find("no OpenGL context"),
                      std::string::npos);
        }
    }
    EXPECT_EQ(contexts.count(), records);
    EXPECT_EQ(Context::remembered(), remembered);
}

TEST_F(ContextTest, MakeCurrentReadsTheWindowSizeAgain) {
    Context* context = Context::current();
    // The flags make the call ignore the position and the z-order argument, so only the size
    // changes. The frame buffer keeps its old width of 64 until makeCurrent reads the window
    // again.
    SetWindowPos(gl->hwnd, nullptr, 0, 0, 90, 70, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(context->frameBuffer.getWidth(), 64);
    ASSERT_TRUE(context->makeCurrent());
    EXPECT_EQ(context->frameBuffer.getWidth(), 90);
    EXPECT_EQ(context->frameBuffer.getHeight(), 70);
}

// A deleted GL context keeps its record, which can no longer be made current; the handle
// may name the next GL context made, which gets a record of its own.
TEST_F(ContextTest, TheRecordOfADeletedGlContextStaysButIsNotFoundAgain) {
    Context* kept = Context::current();
    Context* gone = nullptr;
    {
        // The end of this block destroys the window and its GL context, while the record in gone
        // lives on.
        GlTestWindow other({.width = 40, .height = 30});
        ASSERT_TRUE(other.ready());
        ASSERT_TRUE(other.bind());
        gone = Context::current();
    }
    std::int32_t records = contexts.count();
    ASSERT_TRUE(kept->makeCurrent());
    // The failed call must change nothing: the bound GL context, the remembered record and the
    // stored width of 40 are all checked after it.
    EXPECT_FALSE(gone->makeCurrent());
    EXPECT_EQ(wglGetCurrentContext(), kept->getGlContext());
    EXPECT_EQ(Context::remembered(), kept);
    EXPECT_EQ(gone->frameBuffer.getWidth(), 40);
    EXPECT_EQ(contexts.count(), records);

    GlTestWindow next({.width = 20, .height = 10});
    ASSERT_TRUE(next.ready());
    ASSERT_TRUE(next.bind());
    Context* made = Context::current();
    // A look-up that matched records by handle value alone could return gone here.
    EXPECT_NE(made, gone);
    EXPECT_EQ(made->getWindow(), next.hwnd);
    EXPECT_EQ(made->frameBuffer.getWidth(), 20);
}

using EntryPointBytes = std::array<unsigned char, sizeof(EntryPoints)>;

// Copies the table into an array so that one EXPECT_EQ compares every entry. The array has exactly
// the table's size, so memcpy fills all of it.
EntryPointBytes bytesOf(const EntryPoints& points) {
    EntryPointBytes bytes;
    std::memcpy(bytes.data(), &points, sizeof(points));
    return bytes;
}

TEST_F(ContextTest, TheFirstRecordEverMadeFillsTheProcessWideEntryPointsOnce) {
    // Makes sure the list holds a record when this test runs alone. In a longer run the oldest
    // record may come from an earlier test, so the next line takes it from the list and not from
    // this result.
    Context::current();
    const Context* first = *contexts.begin();
    EntryPointBytes shared = bytesOf(Extensions::shared);
    EXPECT_EQ(shared, bytesOf(first->extensions));

    GlTestWindow other;
    ASSERT_TRUE(other.ready());
    ASSERT_TRUE(other.bind());
    Context* second = Context::current();
    // A second record fills its own extensions and leaves the shared table as the first one set
    // it.
    EXPECT_EQ(bytesOf(Extensions::shared), shared);
    EXPECT_EQ(second->extensions.extensionString, glGetString(GL_EXTENSIONS));
    EXPECT_NE(second->extensions.glActiveTextureARB, nullptr);
}

// Each member holds the entry point of its own name.
TEST_F(ContextTest, EntryPointsSitUnderTheirOwnNames) {
    const Extensions& extensions = Context::current()->extensions;
    ASSERT_EQ(extensionNames.size(), 292u);
    struct Case {
        const char* name;
        const void* member;
    };
    const Case cases[] = {
        {"glActiveTextureARB", reinterpret_cast<const void*>(extensions.glActiveTextureARB)},
        {"glGenQueriesARB", reinterpret_cast<const void*>(extensions.glGenQueriesARB)},
        {"glCompileShaderARB", reinterpret_cast<const void*>(extensions.glCompileShaderARB)},
        {"glLoadTransposeMatrixfARB",
         reinterpret_cast<const void*>(extensions.glLoadTransposeMatrixfARB)},
        {"glBindBufferARB", reinterpret_cast<const void*>(extensions.glBindBufferARB)},
        {"glIsProgramARB", reinterpret_cast<const void*>(extensions.glIsProgramARB)},
        {"glBlendColorEXT", reinterpret_cast<const void*>(extensions.glBlendColorEXT)},
        {"glBlendEquationEXT", reinterpret_cast<const void*>(extensions.glBlendEquationEXT)},
        {"glTexImage3DEXT", reinterpret_cast<const void*>(extensions.glTexImage3DEXT)},
    };
    for (const Case& entry : cases) {
        const void* expected = reinterpret_cast<const void*>(wglGetProcAddress(entry.name));
        EXPECT_NE(expected, nullptr) << entry.name;
        EXPECT_EQ(entry.member, expected) << entry.name;
    }
    // The pixel-buffer functions of WGL are the driver's; the platform layer offers none.
    EXPECT_EQ(reinterpret_cast<const void*>(extensions.wglCreatePbufferARB),
              reinterpret_cast<const void*>(wglGetProcAddress("wglCreatePbufferARB")));
    EXPECT_EQ(reinterpret_cast<const void*>(extensions.wglSetPbufferAttribARB),
              reinterpret_cast<const void*>(wglGetProcAddress("wglSetPbufferAttribARB")));
    if (!korvel::testing::onWindows) {
        EXPECT_EQ(extensions.wglCreatePbufferARB, nullptr);
        EXPECT_EQ(extensions.wglSetPbufferAttribARB, nullptr);
    }
}

// Every member, by its own name, against the driver's entry point of that name; the names sit
// at their table positions.
TEST_F(ContextTest, AllEntryPointsAreFetchedByNameInTableOrder) {
    const Extensions& extensions = Context::current()->extensions;
    std::size_t position = 0;
    std::size_t found = 0;
    auto check = [&](const char* name, const void* member) {
        // Guards the index below. ASSERT leaves only the lambda, so the remaining entries are
        // still visited.
        ASSERT_LT(position, extensionNames.size());
        EXPECT_STREQ(extensionNames[position++], name);
        // A function the driver lacks is null on both sides and passes; the check of found at the
        // end rules out a run where everything is null.
        EXPECT_EQ(member, reinterpret_cast<const void*>(wglGetProcAddress(name))) << name;
        found += member != nullptr;
    };
// The list macro applies this to its entries. The text and the member come from the same name
// argument, so they cannot differ; type is not used.
#define KORVEL_CHECK_ENTRY_POINT(type, name)                                                       \
    check(#name, reinterpret_cast<const void*>(extensions.name));
    KORVEL_EXTENSION_ENTRY_POINTS(KORVEL_CHECK_ENTRY_POINT)
#undef KORVEL_CHECK_ENTRY_POINT
    EXPECT_EQ(position, 292u);
    EXPECT_GT(found, 0u);

    struct Position {
        std::size_t index;
        const char* name;
    };
    // The walk above would still pass if the list and the table were reordered together, and these
    // fixed positions catch that. They count from zero, so 291 is the last of 292, while the
    // failure message counts from one.
    const Position firsts[] = {
        {0, "glActiveTextureARB"},
        {34, "glGenQueriesARB"},
        {42, "glDeleteObjectARB"},
        {81, "glCompressedTexImage1DARB"},
        {88, "glLoadTransposeMatrixfARB"},
        {92, "glWeightbvARB"},
        {102, "glBindBufferARB"},
        {113, "glVertexAttrib1sARB"},
        {175, "glBindAttribLocationARB"},
        {178, "glElementPointerATI"},
        {181, "glTexBumpParameterivATI"},
        {185, "glGenFragmentShadersATI"},
        {199, "glMapObjectBufferATI"},
        {201, "glPNTrianglesiATI"},
        {203, "glNewObjectBufferATI"},
        {215, "glVertexAttribArrayObjectATI"},
        {216, "glClientActiveVertexStreamATI"},
        {253, "glBlendColorEXT"},
        {255, "glBlendEquationEXT"},
        {264, "glGenOcclusionQueriesNV"},
        {271, "glCombinerParameterfvNV"},
        {284, "wglCreatePbufferARB"},
        {289, "wglBindTexImageARB"},
        {291, "wglSetPbufferAttribARB"},
    };
    for (const Position& entry : firsts) {
        EXPECT_STREQ(extensionNames[entry.index], entry.name) << "position " << entry.index + 1;
    }
}

} // namespace
} // namespace korvel::graphics3d
