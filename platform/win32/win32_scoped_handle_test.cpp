// A ScopedHandle closes the handle it holds exactly once, through the table, and never a failed
// open's INVALID_HANDLE_VALUE.
#include "platform/win32/win32_scoped_handle.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace ferrolin {
namespace {

// ScopedHandle calls through the table it is given, so replacing CloseHandle in this copy records
// every close it makes. The event is a real handle, so the tests can also ask the system whether
// it is still open.
class ScopedHandleTest : public ::testing::Test {
protected:
    // The real CloseHandle, each call recorded.
    ScopedHandleTest() {
        api_.CloseHandle = [this](HANDLE handle) {
            closed_.push_back(handle);
            return ::CloseHandle(handle);
        };
    }

    static bool StillOpen(HANDLE handle) {
        DWORD flags = 0;
        // The query fails for a closed handle; the flags themselves do not matter.
        return GetHandleInformation(handle, &flags) != FALSE;
    }

    Win32Api api_ = SystemWin32Api();
    std::vector<HANDLE> closed_;
    // A real kernel handle that needs no file.
    HANDLE event_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
};

TEST_F(ScopedHandleTest, ClosesItsHandleOnceWhenItGoes) {
    ASSERT_NE(event_, nullptr);
    {
        const ScopedHandle handle(api_, event_);
        EXPECT_TRUE(handle.IsOpen());
        EXPECT_EQ(handle.Get(), event_);
        EXPECT_TRUE(StillOpen(event_));
    }
    // Comparing the whole list catches a second close as well as a missing one.
    EXPECT_EQ(closed_, std::vector<HANDLE>{event_});
    EXPECT_FALSE(StillOpen(event_));
}

TEST_F(ScopedHandleTest, CloseClosesNowAndNotAgain) {
    ASSERT_NE(event_, nullptr);
    {
        ScopedHandle handle(api_, event_);
        EXPECT_TRUE(handle.Close());
        EXPECT_FALSE(handle.IsOpen());
        EXPECT_FALSE(StillOpen(event_));
    }
    // Close() marks the handle as gone, so the destructor adds no second entry.
    EXPECT_EQ(closed_, std::vector<HANDLE>{event_});
}

TEST_F(ScopedHandleTest, CloseGivesTheResultOfAFailedClose) {
    ASSERT_NE(event_, nullptr);
    // This fake closes nothing, so the event stays open until the test closes it directly.
    api_.CloseHandle = [this](HANDLE handle) {
        closed_.push_back(handle);
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    };
    {
        ScopedHandle handle(api_, event_);
        EXPECT_FALSE(handle.Close());
        // The error must outlast Close(), since RemoveLinkItself reads it afterwards.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        // Even a failed close gives the handle up; it is not tried again.
        EXPECT_FALSE(handle.IsOpen());
    }
    EXPECT_EQ(closed_, std::vector<HANDLE>{event_});
    ::CloseHandle(event_);
}

TEST_F(ScopedHandleTest, AFailedOpenIsNeverClosed) {
    { const ScopedHandle handle(api_, INVALID_HANDLE_VALUE); }
    EXPECT_TRUE(closed_.empty());
    ::CloseHandle(event_);
}

}  // namespace
}  // namespace ferrolin
