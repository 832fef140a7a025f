/*
 * Checks how raiseError() turns the thread's last Win32 error into an exception. A table pairs
 * error codes with the expected class and message, and one parameterised test sets the code, calls
 * raiseError() and compares what it catches. A separate test covers the exception for an illegal
 * seek mode, which is thrown directly and has no error code behind it.
 */
#include "TestEnvironment.h"

#include "korvel/io/IOError.h"
#include "korvel/io/IOException.h"

#include "platform/kernel.h"

#include <gtest/gtest.h>

#include <string>

namespace korvel::io {
namespace {

// className is the whole chain of classes from Object down, so a row checks the ancestors as well
// as the class itself.
struct ErrorCase {
    DWORD code;
    const char* className;
    const char* message;
};

// GoogleTest finds this by argument lookup and names a failing row by its code instead of by raw
// bytes.
void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << "error " << c.code;
}

// Expected where a code has no more specific class.
constexpr const char* io = "Object:Exception:IOException";

class RaiseError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RaiseError, ThrowsTheMatchingClassAndMessage) {
    const ErrorCase& c = GetParam();
    // Set right before the call, because other system calls in between could replace the thread's
    // last error.
    SetLastError(c.code);
    try {
        raiseError();
    } catch (const IOException& e) {
        // The handler catches by reference to the base, so getClassName() still answers for the
        // class that was thrown.
        EXPECT_EQ(std::string(e.getClassName().c_str()), c.className);
        if (!korvel::testing::underWine) {
            // Wine's texts of system errors are its own ("Access denied.").
            EXPECT_EQ(std::string(e.toString().c_str()), c.message);
        }
        // Leaves the test once the exception has been checked; the failure below is reached when
        // nothing was thrown.
        return;
    }
    FAIL() << "nothing thrown";
}

// The rows include codes that map to a subclass, codes that stay with the base class, and two, 0
// and 99999, for which the message is the class's short name.
INSTANTIATE_TEST_SUITE_P(
    ErrorTable, RaiseError,
    ::testing::Values(
        ErrorCase{2, "Object:Exception:IOException:FileNotFoundException",
                  "The system cannot find the file specified."},
        ErrorCase{4, "Object:Exception:IOException:FileOpenException",
                  "The system cannot open the file."},
        ErrorCase{19, "Object:Exception:IOException:FileWriteException",
                  "The media is write protected."},
        ErrorCase{25, io, "The drive cannot locate a specific area or track on the disk."},
        ErrorCase{29, "Object:Exception:IOException:FileWriteException",
                  "The system cannot write to the specified device."},
        ErrorCase{30, "Object:Exception:IOException:FileReadException",
                  "The system cannot read from the specified device."},
        ErrorCase{32, io,
                  "The process cannot access the file because it is being used by another "
                  "process."},
        ErrorCase{34, io, "The wrong diskette is in the drive."},
        ErrorCase{80, "Object:Exception:IOException:FileExistsException", "The file exists."},
        ErrorCase{110, "Object:Exception:IOException:FileOpenException",
                  "The system cannot open the device or file specified."},
        ErrorCase{112, "Object:Exception:IOException:DiskFullException",
                  "There is not enough space on the disk."},
        ErrorCase{132, "Object:Exception:IOException:FileSeekException",
                  "The file pointer cannot be set on the specified device or file."},
        ErrorCase{1005, io, "The volume does not contain a recognized file system."},
        ErrorCase{1006, io,
                  "The volume for a file has been externally altered so that the opened file is "
                  "no longer valid."},
        ErrorCase{1785, io, "The disk media is not recognized. It may not be formatted."},
        // Without a row of their own: the system's text, or the class's name without one.
        ErrorCase{5, io, "Access is denied."},
        ErrorCase{131, io,
                  "An attempt was made to move the file pointer before the beginning of the "
                  "file."},
        ErrorCase{0, io, "IOException"}, ErrorCase{99999, io, "IOException"}));

// Catching it as FileSeekException is part of the check: were it not derived from that class, it
// would escape and fail the test. With no system text to show, toString() gives the same short
// name as getName().
TEST(IllegalPositionMode, IsASeekErrorWithItsShortNameAsMessage) {
    try {
        throw IllegalPositionModeException();
    } catch (const FileSeekException& e) {
        EXPECT_STREQ(e.toString().c_str(), "IllegalPositionModeException");
        EXPECT_STREQ(e.getName().c_str(), "IllegalPositionModeException");
    }
}

} // namespace
} // namespace korvel::io
