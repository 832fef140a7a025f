/*
 * Checks GDI calls on the device context of a real window: map and graphics modes, the world
 * transform, palettes, and what comes back for a handle that names nothing. The fixture gives each
 * test a fresh surface, and the tests work mainly through its `hdc`: they set a value, read it
 * back, then make calls that must be refused. LogicalPalette builds the variable-length records
 * that CreatePalette takes. Expectations that do not hold on Windows or Wine are guarded by
 * `onWindows` and `underWine`.
 */
#include "GdiSurface.h"
#include "platform/testing/PaletteDevice.h"

#include <functional>
#include <string_view>
#include <vector>

namespace {

using korvel::platform::testing::FakePaletteDevice;
using korvel::platform::testing::GdiSurface;

using GdiTest = korvel::platform::testing::SurfaceTest;

// LOGPALETTE declares a single entry and the others follow it in memory, so the record is laid out
// in a byte buffer. The declared entry is already part of sizeof(LOGPALETTE), so a palette of
// three has room for four. Pointers from get() last only as long as this object.
struct LogicalPalette {
    explicit LogicalPalette(std::vector<PALETTEENTRY> entries)
        : bytes(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY)) {
        auto* header = reinterpret_cast<LOGPALETTE*>(bytes.data());
        header->palVersion = 0x300;
        // The count is a WORD, so callers must stay within 65535 entries.
        header->palNumEntries = static_cast<WORD>(entries.size());
        std::copy(entries.begin(), entries.end(), header->palPalEntry);
    }
    const LOGPALETTE* get() const { return reinterpret_cast<const LOGPALETTE*>(bytes.data()); }
    // The writable view lets a test spoil one field of an otherwise good record.
    LOGPALETTE* get() { return reinterpret_cast<LOGPALETTE*>(bytes.data()); }

    std::vector<std::byte> bytes;
};

// Callers wrap the comparison in a second pair of parentheses inside EXPECT_TRUE, since the commas
// of a braced PALETTEENTRY would otherwise split the macro's arguments.
bool operator==(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue &&
           a.peFlags == b.peFlags;
}

TEST_F(GdiTest, MapAndGraphicsModesAreRecorded) {
    // A successful call returns the mode it replaces, and a new device context starts in MM_TEXT.
    EXPECT_EQ(SetMapMode(hdc, MM_ANISOTROPIC), MM_TEXT);
    EXPECT_EQ(GetMapMode(hdc), MM_ANISOTROPIC);
    // The modes run from 1 to 8, so 0 and 9 lie just outside on either side. Both return 0 and
    // leave the earlier mode in force.
    EXPECT_EQ(SetMapMode(hdc, 0), 0);
    EXPECT_EQ(SetMapMode(hdc, 9), 0);
    EXPECT_EQ(GetMapMode(hdc), MM_ANISOTROPIC);

    EXPECT_EQ(SetGraphicsMode(hdc, GM_ADVANCED), GM_COMPATIBLE);
    EXPECT_EQ(GetGraphicsMode(hdc), GM_ADVANCED);
    EXPECT_EQ(SetGraphicsMode(hdc, 3), 0);
}

TEST_F(GdiTest, WorldTransformNeedsTheAdvancedMode) {
    // In field order this scales x by 2 and y by 3, then shifts by 10 and 20, so eM22 is 3 and eDy
    // is 20 below.
    const XFORM shifted{2.0f, 0.0f, 0.0f, 3.0f, 10.0f, 20.0f};
    const XFORM identity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    EXPECT_FALSE(SetWorldTransform(hdc, &shifted));

    ASSERT_EQ(SetGraphicsMode(hdc, GM_ADVANCED), GM_COMPATIBLE);
    ASSERT_TRUE(SetWorldTransform(hdc, &shifted));
    XFORM read{};
    ASSERT_TRUE(GetWorldTransform(hdc, &read));
    EXPECT_EQ(read.eM22, 3.0f);
    EXPECT_EQ(read.eDy, 20.0f);
    EXPECT_FALSE(SetWorldTransform(hdc, nullptr));

    // Leaving the advanced mode would drop the transform.
    EXPECT_EQ(SetGraphicsMode(hdc, GM_COMPATIBLE), 0);
    // Only with the identity back in place may the device context return to the compatible mode.
    ASSERT_TRUE(SetWorldTransform(hdc, &identity));
    EXPECT_EQ(SetGraphicsMode(hdc, GM_COMPATIBLE), GM_ADVANCED);
}

TEST_F(GdiTest, CallsOnABadHandleFailWithInvalidHandle) {
    // The address of the surface object is not null but is no handle either, so a plain null check
    // would not catch it.
    HDC bogus = reinterpret_cast<HDC>(surface.get());
    PIXELFORMATDESCRIPTOR pfd{};
    XFORM transform{};
    PALETTEENTRY entry{};
    // Each lambda returns true when its call gives that function's own failure value, which may be
    // 0, FALSE, a null handle or GDI_ERROR.
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"SetMapMode", [&] { return SetMapMode(bogus, MM_TEXT) == 0; }},
        {"SetGraphicsMode", [&] { return SetGraphicsMode(bogus, GM_ADVANCED) == 0; }},
        {"GetWorldTransform", [&] { return GetWorldTransform(bogus, &transform) == FALSE; }},
        {"GetDeviceCaps", [&] { return GetDeviceCaps(bogus, RASTERCAPS) == 0; }},
        {"SelectPalette", [&] { return SelectPalette(bogus, nullptr, FALSE) == nullptr; }},
        {"RealizePalette", [&] { return RealizePalette(bogus) == GDI_ERROR; }},
        {"GetSystemPaletteEntries",
         [&] { return GetSystemPaletteEntries(bogus, 0, 1, &entry) == 0; }},
        {"ChoosePixelFormat", [&] { return ChoosePixelFormat(bogus, &pfd) == 0; }},
        {"DescribePixelFormat", [&] { return DescribePixelFormat(bogus, 1, 40, &pfd) == 0; }},
        {"SetPixelFormat", [&] { return SetPixelFormat(bogus, 1, &pfd) == FALSE; }},
        {"SwapBuffers", [&] { return SwapBuffers(bogus) == FALSE; }},
        {"wglCreateContext", [&] { return wglCreateContext(bogus) == nullptr; }},
        {"DeleteObject", [&] { return DeleteObject(bogus) == FALSE; }},
        {"UnrealizeObject", [&] { return UnrealizeObject(bogus) == FALSE; }},
    };
    for (const auto& [name, call] : cases) {
        // Cleared for each case, so that an error code left by the previous one cannot satisfy the
        // check below.
        SetLastError(0);
        bool failed = call();
        // Wine's RealizePalette maps nothing on a bogus device context, and fails nothing.
        if (!korvel::testing::underWine || std::string_view(name) != "RealizePalette") {
            EXPECT_TRUE(failed) << name;
        }
        // Windows documents no error code for most of these.
        if (!korvel::testing::onWindows) {
            EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << name;
        }
    }
}

TEST_F(GdiTest, TrueColorScreenReportsNoPalette) {
    EXPECT_EQ(GetDeviceCaps(hdc, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetDeviceCaps(hdc, SIZEPALETTE), 0);
    EXPECT_EQ(GetDeviceCaps(hdc, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_GE(GetDeviceCaps(hdc, BITSPIXEL), 24);

    PALETTEENTRY entries[4]{};
    // Without a palette device there are no system entries to copy and nothing to realize, so both
    // calls answer 0 even though four entries are asked for.
    EXPECT_EQ(GetSystemPaletteEntries(hdc, 0, 4, entries), 0u);
    EXPECT_EQ(RealizePalette(hdc), 0u);
}

TEST_F(GdiTest, PalettesAreRecordedObjects) {
    LogicalPalette logical({{255, 0, 0, 0}, {0, 255, 0, 0}, {1, 2, 3, PC_NOCOLLAPSE}});
    HPALETTE palette = CreatePalette(logical.get());
    ASSERT_NE(palette, nullptr);

    PALETTEENTRY read[5]{};
    // With a null buffer the call only reports how many entries the palette has.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u);
    // Five entries are asked for from index 1 of a palette of three, so two are copied. The last
    // one, index 2, lands in read[1].
    EXPECT_EQ(GetPaletteEntries(palette, 1, 5, read), 2u);
    EXPECT_TRUE((read[1] == PALETTEENTRY{1, 2, 3, PC_NOCOLLAPSE}));
    // A start index equal to the entry count is already past the end.
    EXPECT_EQ(GetPaletteEntries(palette, 3, 1, read), 0u);

    HGDIOBJ stock = GetStockObject(DEFAULT_PALETTE);
    ASSERT_NE(stock, nullptr);
    // SelectPalette returns the palette it replaces: first the stock one, then `palette` itself
    // when it is selected a second time.
    EXPECT_EQ(SelectPalette(hdc, palette, FALSE), stock);
    EXPECT_EQ(SelectPalette(hdc, palette, TRUE), palette);
    // The default palette cannot be deleted; deleting it quietly succeeds.
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_TRUE(UnrealizeObject(palette));

    // A deleted palette leaves the device context with the default one.
    EXPECT_TRUE(DeleteObject(palette));
    // The handle is dead after the first deletion, so each later use of it must fail.
    EXPECT_FALSE(DeleteObject(palette));
    EXPECT_FALSE(UnrealizeObject(palette));
    EXPECT_EQ(SelectPalette(hdc, palette, FALSE), nullptr);
    if (!korvel::testing::onWindows) {
        // Windows documents that DeleteObject fails for an object selected into a device
        // context; Wine deletes the palette and keeps it selected.
        EXPECT_EQ(SelectPalette(hdc, static_cast<HPALETTE>(stock), FALSE), stock);
    }
}

TEST_F(GdiTest, CreatePaletteRejectsBadRecords) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << "Windows documents no refusal of these records (Wine takes them)";
    }
    LogicalPalette logical({{1, 2, 3, 0}});
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
    logical.get()->palVersion = 0x200;
    EXPECT_EQ(CreatePalette(logical.get()), nullptr);
    // The good version goes back in, so the zero count is the only fault left in the record.
    logical.get()->palVersion = 0x300;
    logical.get()->palNumEntries = 0;
    EXPECT_EQ(CreatePalette(logical.get()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(GdiTest, FakedPaletteDeviceMapsLogicalColours) {
    if (korvel::testing::onWindows) {
        GTEST_SKIP() << "a palette display cannot be faked on Windows";
    }
    // The device context was made in SetUp, before the fake, yet it must report the palette device
    // from here on.
    FakePaletteDevice fake;
    EXPECT_NE(GetDeviceCaps(hdc, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetDeviceCaps(hdc, SIZEPALETTE), 256);
    EXPECT_EQ(GetDeviceCaps(hdc, NUMRESERVED), 20);

    std::vector<PALETTEENTRY> system(256);
    ASSERT_EQ(GetSystemPaletteEntries(hdc, 0, 256, system.data()), 256u);
    EXPECT_TRUE((system[0] == PALETTEENTRY{0, 0, 0, 0}));
    EXPECT_TRUE((system[255] == PALETTEENTRY{255, 255, 255, 0}));

    // White collapses onto the static white; black with PC_NOCOLLAPSE takes a slot.
    LogicalPalette logical(
        {{255, 255, 255, 0}, {10, 20, 30, 0}, {0, 0, 0, PC_NOCOLLAPSE}, {40, 50, 60, 0}});
    HPALETTE palette = CreatePalette(logical.get());
    ASSERT_NE(palette, nullptr);
    HPALETTE previous = SelectPalette(hdc, palette, FALSE);
    // Of the four entries white finds a match, and the other three take slots 10, 11 and 12 in
    // their order in the palette.
    EXPECT_EQ(RealizePalette(hdc), 3u);
    EXPECT_EQ(RealizePalette(hdc), 0u) << "a realized palette maps nothing new";
    // `system` is reused as a plain buffer, so system[0] now holds system entry 10, not entry 0.
    ASSERT_EQ(GetSystemPaletteEntries(hdc, 10, 3, system.data()), 3u);
    EXPECT_TRUE((system[0] == PALETTEENTRY{10, 20, 30, 0}));
    EXPECT_TRUE((system[1] == PALETTEENTRY{0, 0, 0, 0}));
    EXPECT_TRUE((system[2] == PALETTEENTRY{40, 50, 60, 0}));

    // A background palette adds behind the foreground colours.
    LogicalPalette other({{10, 20, 30, 0}, {70, 80, 90, 0}});
    HPALETTE background = CreatePalette(other.get());
    SelectPalette(hdc, background, TRUE);
    // The first colour already sits in slot 10, so only {70, 80, 90} is new, and it takes slot 13,
    // the next one free.
    EXPECT_EQ(RealizePalette(hdc), 1u);
    ASSERT_EQ(GetSystemPaletteEntries(hdc, 13, 1, system.data()), 1u);
    EXPECT_TRUE((system[0] == PALETTEENTRY{70, 80, 90, 0}));

    // Unrealizing lets the palette map again.
    SelectPalette(hdc, palette, FALSE);
    // Selecting another palette in between did not undo the earlier mapping, so nothing is new
    // here.
    EXPECT_EQ(RealizePalette(hdc), 0u);
    EXPECT_TRUE(UnrealizeObject(palette));
    EXPECT_EQ(RealizePalette(hdc), 3u);

    // Puts the first palette back, so that neither of the two is still selected when it is
    // deleted.
    SelectPalette(hdc, previous, FALSE);
    EXPECT_TRUE(DeleteObject(palette));
    EXPECT_TRUE(DeleteObject(background));
}

} // namespace
