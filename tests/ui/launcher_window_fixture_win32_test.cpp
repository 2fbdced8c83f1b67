#include <gtest/gtest-spi.h>

#include "common/system_message_win32.h"
#include "common/text_codec.h"
#include "launcher_window_fixture_win32.h"

// A window the fixture cannot make ends its test there, with the system's
// error and the launcher's own log line: no test goes on to read the
// controls of a null window. For user32's own module no class can be
// registered, so the real CreateWindowExW finds none.
TEST_F(LauncherWindow, AWindowItCannotMakeEndsTheTestWithTheSystemsError) {
    instance = GetModuleHandleW(L"user32.dll");
    ASSERT_NE(instance, nullptr);
    bool went_on = false;
    testing::TestPartResultArray failures;
    {
        const testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // A test body, calling it as every test does.
        [&] {
            ASSERT_NO_FATAL_FAILURE(open_window(two_rows_ini));
            went_on = true;
        }();
    }
    EXPECT_FALSE(went_on);
    EXPECT_EQ(window, nullptr);
    ASSERT_GE(failures.size(), 1);
    const testing::TestPartResult& failure = failures.GetTestPartResult(0);
    EXPECT_TRUE(failure.fatally_failed());
    const std::string said = failure.message();
    // Windows names a class it cannot find 1407; Wine 8 says 1411.
    const bool named = said.find("open_main_window failed (GetLastError=1407) " +
                                 utf16_to_utf8(system_message(ERROR_CANNOT_FIND_WND_CLASS))) != std::string::npos ||
                       said.find("open_main_window failed (GetLastError=1411) " +
                                 utf16_to_utf8(system_message(ERROR_CLASS_DOES_NOT_EXIST))) != std::string::npos;
    EXPECT_TRUE(named) << said;
    EXPECT_NE(said.find("ERROR: failed to create the launcher window. (GetLastError=14"), std::string::npos) << said;
}
