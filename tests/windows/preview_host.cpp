// A stand-in for the screensaver settings' preview: a small window whose handle is printed, and
// that answers on standard output what a test asks on standard input:
//   child   the class and client size of its child window ("none" without one)
//   size W H  gives its client area that size, as the preview's dialog may
//   close   destroys the window, and the program ends
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

HWND preview = nullptr;
constexpr UINT Command = WM_APP + 1;
char line[64];

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == Command) {
        if (std::strcmp(line, "close") == 0) {
            DestroyWindow(hwnd);
            PostQuitMessage(0);
            std::puts("closed");
        } else if (std::strncmp(line, "size ", 5) == 0) {
            RECT frame{0, 0, std::atoi(line + 5), std::atoi(std::strchr(line + 5, ' ') ? std::strchr(line + 5, ' ') + 1 : "0")};
            AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
            SetWindowPos(hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
            std::puts("sized");
        } else if (std::strcmp(line, "child") == 0) {
            HWND child = GetWindow(hwnd, GW_CHILD);
            wchar_t name[64] = L"none";
            RECT r{};
            if (child) {
                GetClassNameW(child, name, 64);
                GetClientRect(child, &r);
            }
            std::printf("%ls %ld %ld\n", name, r.right, r.bottom);
        }
        std::fflush(stdout);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int main() {
    WNDCLASSW c{};
    c.lpfnWndProc = Procedure;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"PreviewHost";
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassW(&c);
    // A preview's size in the system's dialog, as a client area.
    RECT frame{0, 0, 152, 112};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    preview = CreateWindowW(L"PreviewHost", L"Preview host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 40,
                            40, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, c.hInstance, nullptr);
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(preview)));
    std::fflush(stdout);
    std::thread reader([] {
        while (std::fgets(line, sizeof line, stdin)) {
            line[std::strcspn(line, "\r\n")] = '\0';
            SendMessageW(preview, Command, 0, 0);
            if (std::strcmp(line, "close") == 0) break;
        }
    });
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    reader.join();
    return 0;
}
