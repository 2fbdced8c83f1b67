// The main of every Windows test binary. A crash ends the binary at once
// with the exception's code and address on stderr, named by the test that
// ran: under Wine an unhandled exception otherwise starts the prefix's
// debugger, which can wait until the test's time-out with nothing said.
#include <windows.h>

#include <cstddef>

#include <gtest/gtest.h>

namespace {

// Formatting by hand: the filter may run on the last pages of an
// overflowed stack, or with the C runtime's locks held by the crashed code.
struct crash_line {
    char text[512];
    std::size_t length = 0;
    void add(const char* s) {
        while (*s && length + 1 < sizeof text) text[length++] = *s++;
    }
    void add_hex(ULONG_PTR value, int digits) {
        static const char hex[] = "0123456789ABCDEF";
        add("0x");
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
            const char digit[2] = {hex[(value >> shift) & 0xF], '\0'};
            add(digit);
        }
    }
};

const char* access_kind(ULONG_PTR kind) {
    switch (kind) {
        case 0:
            return "read";
        case 1:
            return "write";
        case 8:
            return "execute";
        default:
            return "access";
    }
}

LONG WINAPI report_crash(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
    crash_line line;
    line.add("\nCrash: exception ");
    line.add_hex(record->ExceptionCode, 8);
    line.add(" at address ");
    line.add_hex(reinterpret_cast<ULONG_PTR>(record->ExceptionAddress), sizeof(void*) * 2);
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
        line.add(" (");
        line.add(access_kind(record->ExceptionInformation[0]));
        line.add(" of ");
        line.add_hex(record->ExceptionInformation[1], sizeof(void*) * 2);
        line.add(")");
    }
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info()) {
        line.add(" in ");
        line.add(test->test_suite_name());
        line.add(".");
        line.add(test->name());
    }
    line.add("\n");
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.text, static_cast<DWORD>(line.length), &written, nullptr);
    // The exception's code is the binary's exit code.
    TerminateProcess(GetCurrentProcess(), record->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int main(int argc, char** argv) {
    SetUnhandledExceptionFilter(report_crash);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
