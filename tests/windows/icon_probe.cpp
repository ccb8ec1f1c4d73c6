// Loads a program's icon at a size, as Explorer's views do (ExtractIconEx's large icons and the
// 256-pixel view), draws it, and prints how many of its pixels are the surface's blue, white, and
// of any colour with more red than blue (the colours swapped).
// usage: icon_probe PROGRAM SIZE
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <vector>

int main() {
    // The path in UTF-16, as the system passed it: its folder may hold any letters.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 3) return 2;
    const int size = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
    HICON icon = nullptr;
    if (PrivateExtractIconsW(argv[1], 0, size, size, &icon, nullptr, 1, 0) != 1 || !icon) {
        std::puts("no icon");
        return 1;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, picture);
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    GdiFlush();
    long blue = 0, white = 0, reddish = 0;
    const auto* pixel = static_cast<const unsigned char*>(bits);  // B, G, R, A
    for (int i = 0; i < size * size; ++i, pixel += 4) {
        if (pixel[0] > 200 && pixel[1] < 60 && pixel[2] < 60) ++blue;
        else if (pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200) ++white;
        if (pixel[2] > pixel[0]) ++reddish;
    }
    std::printf("%ld %ld %ld\n", blue, white, reddish);
    return 0;
}
