// Another Veltany in the middle of a save: holds the savers' lock of a settings file, as a save
// makes it, until a line comes on standard input.
//   usage: lock_holder PATH\option.ini.veltany-lock   (says "held", then "released")
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    const HANDLE lock = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock == INVALID_HANDLE_VALUE) {
        std::printf("refused %lu\n", GetLastError());
        return 1;
    }
    const std::string mark = "veltany lock of process " + std::to_string(GetCurrentProcessId());
    DWORD put = 0;
    WriteFile(lock, mark.data(), static_cast<DWORD>(mark.size()), &put, nullptr);
    std::puts("held");
    std::fflush(stdout);
    char line[16];
    std::fgets(line, sizeof line, stdin);
    CloseHandle(lock);
    std::puts("released");
    std::fflush(stdout);
    return 0;
}
