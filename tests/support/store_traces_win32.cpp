#include "support/store_traces_win32.h"

#include <gtest/gtest.h>

#include "common/file_io_win32.h"
#include "support/process_win32.h"
#include "support/temp_dir_win32.h"

// An ASSERT that fails returns from this function only, which is why it must return void; the
// calling test runs on, already marked as failed.
void run_reg_exe(const std::wstring& arguments) {
    child_process child;
    ASSERT_TRUE(start_process(L"C:\\windows\\system32\\reg.exe", arguments, L"", &child));
    DWORD code = 1;
    ASSERT_TRUE(wait_exit(child, 30000, &code));
    ASSERT_EQ(code, 0u) << std::string(arguments.begin(), arguments.end());
}

testing::AssertionResult put_file(const std::wstring& path, std::string_view bytes) {
    ensure_parent_dir(path);
    return write_bytes(path, bytes);
}
