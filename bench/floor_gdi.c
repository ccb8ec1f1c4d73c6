// The floor of the Windows window: a bare GDI program of the same shape and picture as
// veltany.exe, and nothing else. A 401 × 411 client area in an overlapped window, the picture in
// a DIB section: 100 points whose places come from 400 extended-precision cosines and sines a
// frame, each frame's old pixels put back blue and the new ones white, the two text lines drawn
// into it with ExtTextOutW in the window's font (the status line only when it changes), and the
// whole picture blitted into the window with one BitBlt, paced to 60 frames a second by the same
// wait for messages or the next frame. Frames pause while the window is not the active one.
#include <windows.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

enum { Width = 401, Height = 411, Points = 100 };
static const wchar_t Title[] = L"\x412\x435\x43b\x44c\x442\x430\x43d\x44b - floor";

static int active = 1;

static LRESULT CALLBACK Procedure(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    case WM_ACTIVATE: active = LOWORD(wp) != WA_INACTIVE; return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(w, message, wp, lp);
    }
}

static HFONT Font(int points) {
    return CreateFontW(-MulDiv(points, 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR line, int show) {
    (void)previous;
    (void)line;
    timeBeginPeriod(1);
    WNDCLASSW c = {0};
    c.style = CS_OWNDC;
    c.lpfnWndProc = Procedure;
    c.hInstance = instance;
    c.hCursor = LoadCursor(NULL, IDC_ARROW);
    c.lpszClassName = L"VeltanyFloor";
    RegisterClassW(&c);
    RECT frame = {0, 0, Width, Height};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND w = CreateWindowExW(0, c.lpszClassName, L"Veltany floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                             frame.right - frame.left, frame.bottom - frame.top, NULL, NULL, instance, NULL);
    BITMAPINFO info = {0};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = -Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC memory = CreateCompatibleDC(NULL);
    unsigned* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    SelectObject(memory, bitmap);
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(255, 255, 255));
    HFONT title = Font(12), status = Font(8);
    for (int k = 0; k < Width * Height; ++k) bits[k] = 0x0000FF;
    SelectObject(memory, title);
    ExtTextOutW(memory, 10, 10, 0, NULL, Title, (UINT)wcslen(Title), NULL);
    SelectObject(memory, status);
    GdiFlush();
    ShowWindow(w, show);
    HDC screen = GetDC(w);

    long double xt[Points], yt[Points];
    int before[Points];
    for (int i = 0; i < Points; ++i) {
        xt[i] = 100 + rand() % 261;
        yt[i] = 100 + rand() % 261;
        before[i] = 0;
    }
    wchar_t shown[32] = L"";
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    const LONGLONG period = frequency.QuadPart / 60;
    LONGLONG next = now.QuadPart;
    for (unsigned frame_ = 0;;) {
        MSG m;
        while (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) return 0;
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        QueryPerformanceCounter(&now);
        if (active && now.QuadPart >= next) {
            next += period;
            for (int i = 0; i < Points; ++i) {
                bits[before[i]] = 0x0000FF;
                const long double ax = xt[i] * 57.3L, ay = yt[i] * 57.3L;
                const int x = (int)(200 + 90 * cosl(ax) + 90 * cosl(ax * 1.5L));
                const int y = (int)(204 + 90 * sinl(ay) + 90 * sinl(ay * 1.5L));
                xt[i] -= 0.001L;
                yt[i] -= 0.001L;
                before[i] = y * Width + x;
                bits[before[i]] = 0xFFFFFF;
            }
            wchar_t text[32];
            const int n = swprintf(text, 32, L"%u %u %u", frame_ / 600 % 5, frame_ / 60 % 30, 0u);
            if (wcscmp(text, shown) != 0) {
                for (int y = 30; y < 44; ++y) {
                    for (int x = 10; x < 70; ++x) bits[y * Width + x] = 0x0000FF;
                }
                ExtTextOutW(memory, 10, 30, 0, NULL, text, (UINT)n, NULL);
                GdiFlush();
                wcscpy(shown, text);
            }
            BitBlt(screen, 0, 0, Width, Height, memory, 0, 0, SRCCOPY);
            ++frame_;
        }
        QueryPerformanceCounter(&now);
        const LONGLONG wait = active ? (next - now.QuadPart) * 1000 / frequency.QuadPart : 250;
        if (wait > 0) MsgWaitForMultipleObjectsEx(0, NULL, (DWORD)wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}
