/*
 * Runs one table of exception classes through four shared checks, with two separate tests for
 * nesting and copying. Each row holds the expected names and two closures that throw the class, so
 * a parameterized test can raise it without knowing its type. The tests catch the object through a
 * base class and compare what it reports with the row. The catches helper turns whether a handler
 * would match into a bool, which is compared with the row's family.
 */
#include "korvel/object/Exception.h"
#include "korvel/freetype/FreetypeException.h"
#include "korvel/graphics3d/Graphics3dException.h"
#include "korvel/io/IOException.h"
#include "korvel/io/TranslatorException.h"
#include "korvel/object/Class.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <ostream>
#include <string>

namespace korvel {
namespace {

using object::Exception;

// The branch below Exception that a class belongs to. None marks Exception itself, which no
// family's handler may catch.
enum class Family { None, Freetype, IO, Translator, Graphics3d };

struct ExceptionCase {
    std::string shortName;
    // Colon-separated path from Object down to the class; its last part equals shortName.
    std::string className;
    Family family;
    std::function<void()> throwDefault;
    std::function<void(const char*)> throwWithMessage;
};

// Keeps test names and failure messages readable instead of dumping the record's bytes.
void PrintTo(const ExceptionCase& c, std::ostream* out) {
    *out << c.shortName;
}

// Fixes E inside the two lambdas, so each throws an object whose static type is exactly E. E needs
// a default constructor and one that accepts a const char*.
template <typename E>
ExceptionCase make(const char* shortName, const char* className, Family family) {
    return {shortName, className, family, [] { throw E(); },
            [](const char* message) { throw E(message); }};
}

// Matches by const reference, so a handler for a base class counts: with Caught as
// io::IOException, a thrown FileSeekException gives true. Other exceptions are swallowed and give
// false.
template <typename Caught>
bool catches(const std::function<void()>& thrower) {
    try {
        thrower();
    } catch (const Caught&) {
        return true;
    } catch (...) {
        return false;
    }
    // Reached when the thrower returns normally, so false alone does not prove that something was
    // thrown.
    return false;
}

class ExceptionTree : public ::testing::TestWithParam<ExceptionCase> {};

TEST_P(ExceptionTree, DefaultMessageIsTheShortName) {
    const ExceptionCase& c = GetParam();
    try {
        c.throwDefault();
        // Without this, a thrower that returned normally would skip the handler and the test would
        // pass with nothing checked.
        FAIL() << "nothing thrown";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getName(), c.shortName.c_str());
        EXPECT_EQ(e.toString(), c.shortName.c_str());
        EXPECT_EQ(e.getClassName(), c.className.c_str());
        EXPECT_EQ(e.getClass().getName(), c.className.c_str());
        EXPECT_TRUE(e.isValid());
    }
}

TEST_P(ExceptionTree, GivenMessageIsTheText) {
    const ExceptionCase& c = GetParam();
    try {
        c.throwWithMessage("The disk is full.");
        FAIL() << "nothing thrown";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getName(), c.shortName.c_str());
        EXPECT_EQ(e.toString(), "The disk is full.");
    }
}

// A caller that knows only the standard library learns the class and the reason.
TEST_P(ExceptionTree, CaughtAsAStandardExceptionItNamesItsClassAndMessage) {
    // For DiskFullException the two results are "DiskFullException: The disk is full." and plain
    // "DiskFullException". Without a message toString() also gives the name, and what() must not
    // repeat it.
    const ExceptionCase& c = GetParam();
    try {
        c.throwWithMessage("The disk is full.");
        FAIL() << "nothing thrown";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), c.shortName + ": The disk is full.");
    }
    try {
        c.throwDefault();
        FAIL() << "nothing thrown";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), c.shortName) << "the name alone says all there is";
    }
}

TEST_P(ExceptionTree, CaughtByItsFamilyAndByNoOther) {
    const ExceptionCase& c = GetParam();
    EXPECT_TRUE(catches<Exception>(c.throwDefault));
    EXPECT_TRUE(catches<object::Object>(c.throwDefault));
    // Comparing two bools checks both directions: an IO row must give true for IOException and
    // false for the other three families, and the row for Exception must give false four times.
    EXPECT_EQ(catches<freetype::FreetypeException>(c.throwDefault), c.family == Family::Freetype);
    EXPECT_EQ(catches<io::IOException>(c.throwDefault), c.family == Family::IO);
    EXPECT_EQ(catches<io::TranslatorException>(c.throwDefault), c.family == Family::Translator);
    EXPECT_EQ(catches<graphics3d::Graphics3dException>(c.throwDefault),
              c.family == Family::Graphics3d);
}

// Inside this namespace a bare io means this string, while io:: still names the namespace, because
// lookup before :: ignores variables.
constexpr const char* io = "Object:Exception:IOException";

// A class goes through the shared checks only if it has a row here. The short name doubles as the
// test name, so it must be unique and valid as one.
INSTANTIATE_TEST_SUITE_P(
    AllClasses, ExceptionTree,
    ::testing::Values(
        make<Exception>("Exception", "Object:Exception", Family::None),
        make<freetype::FreetypeException>("FreetypeException", "Object:Exception:FreetypeException",
                                          Family::Freetype),
        make<freetype::NoMatchException>("NoMatchException",
                                         "Object:Exception:FreetypeException:NoMatchException",
                                         Family::Freetype),
        make<freetype::FormatException>("FormatException",
                                        "Object:Exception:FreetypeException:FormatException",
                                        Family::Freetype),
        make<io::IOException>("IOException", io, Family::IO),
        make<io::FileNotFoundException>("FileNotFoundException",
                                        "Object:Exception:IOException:FileNotFoundException",
                                        Family::IO),
        make<io::FileExistsException>("FileExistsException",
                                      "Object:Exception:IOException:FileExistsException",
                                      Family::IO),
        make<io::DiskFullException>("DiskFullException",
                                    "Object:Exception:IOException:DiskFullException", Family::IO),
        make<io::FileWriteException>("FileWriteException",
                                     "Object:Exception:IOException:FileWriteException", Family::IO),
        make<io::FileReadException>("FileReadException",
                                    "Object:Exception:IOException:FileReadException", Family::IO),
        make<io::FileOpenException>("FileOpenException",
                                    "Object:Exception:IOException:FileOpenException", Family::IO),
        make<io::FileSeekException>("FileSeekException",
                                    "Object:Exception:IOException:FileSeekException", Family::IO),
        make<io::IllegalPositionModeException>(
            "IllegalPositionModeException",
            "Object:Exception:IOException:FileSeekException:IllegalPositionModeException",
            Family::IO),
        make<io::TranslatorException>("TranslatorException", "Object:Exception:TranslatorException",
                                      Family::Translator),
        make<io::TranslatorFormatException>(
            "TranslatorFormatException",
            "Object:Exception:TranslatorException:TranslatorFormatException", Family::Translator),
        make<io::TranslatorMemoryException>(
            "TranslatorMemoryException",
            "Object:Exception:TranslatorException:TranslatorMemoryException", Family::Translator),
        make<graphics3d::Graphics3dException>("Graphics3dException",
                                              "Object:Exception:Graphics3dException",
                                              Family::Graphics3d),
        make<graphics3d::TextureException>("TextureException",
                                           "Object:Exception:Graphics3dException:TextureException",
                                           Family::Graphics3d),
        make<graphics3d::TypeException>("TypeException",
                                        "Object:Exception:Graphics3dException:TypeException",
                                        Family::Graphics3d)),
    [](const ::testing::TestParamInfo<ExceptionCase>& info) { return info.param.shortName; });

// The family check cannot tell classes of one family apart, so this covers the levels below: a
// base handler takes the derived class but not the reverse, and siblings do not catch each other.
TEST(ExceptionHierarchy, SeekExceptionsNestAsDeclared) {
    const auto throwSeek = [] { throw io::FileSeekException(); };
    const auto throwMode = [] { throw io::IllegalPositionModeException(); };
    EXPECT_TRUE(catches<io::FileSeekException>(throwMode));
    EXPECT_FALSE(catches<io::IllegalPositionModeException>(throwSeek));
    EXPECT_FALSE(catches<io::FileReadException>(throwMode));
    EXPECT_FALSE(catches<freetype::NoMatchException>([] { throw freetype::FormatException(); }));
}

TEST(ExceptionCopy, CopyKeepsTheMessageInItsOwnStorage) {
    auto* original = new io::FileSeekException("Seek past the end.");
    io::FileSeekException copy(*original);
    // Drops the original's only reference before the copy is read; a copy that merely pointed at
    // the original's text would now be reading freed memory.
    original->release();
    EXPECT_EQ(copy.toString(), "Seek past the end.");
    EXPECT_EQ(copy.getName(), "FileSeekException");
    EXPECT_STREQ(copy.what(), "FileSeekException: Seek past the end.");

    try {
        // Throwing the local copies it once more, and catching by reference to a base must still
        // show the message and the full class path.
        throw copy;
    } catch (const io::IOException& e) {
        EXPECT_EQ(e.toString(), "Seek past the end.");
        EXPECT_EQ(e.getClassName(), "Object:Exception:IOException:FileSeekException");
    }
}

} // namespace
} // namespace korvel
