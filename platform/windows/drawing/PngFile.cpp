/*
 * Packs the pixels into rows and passes them through a chain of COM objects: the factory makes an
 * encoder, which writes one frame into a stream in memory. Both commits must come before the
 * stream's length and memory are read, and the bytes are copied out before the stream is released.
 */
#include "platform/windows/drawing/PngFile.h"

#include "platform/windows/os/Windows.h"

#include <wincodec.h>

#include <vector>

namespace veltany::platform {

namespace {

// A COM interface pointer, released with its owner.
template <typename T>
class Com {
public:
    Com() = default;
    ~Com() {
        if (p_) p_->Release();
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T* operator->() const { return p_; }
    // Does not release what is already held, so a holder is to be filled only once.
    T** Out() { return &p_; }
    T* get() const { return p_; }

private:
    T* p_ = nullptr;
};

}  // namespace

// The system's PNG encoder (the Windows Imaging Component), into a stream in memory; empty where
// it cannot be had.
std::string EncodePng(const uint32_t* pixels, int width, int height) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::string png;
    {
        // The inner block makes these release before CoUninitialize, the frame first and the
        // factory last.
        Com<IWICImagingFactory> factory;
        Com<IStream> stream;
        Com<IWICBitmapEncoder> encoder;
        Com<IWICBitmapFrameEncode> frame;
        // 24-bit BGR rows: the surface's 0x00RRGGBB pixels, each as its three low bytes.
        std::vector<BYTE> rows(static_cast<std::size_t>(width) * height * 3);
        // 0x00112233 becomes the bytes 33 22 11; rows have no padding, so each takes width * 3
        // bytes.
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
            rows[3 * i] = static_cast<BYTE>(pixels[i]);
            rows[3 * i + 1] = static_cast<BYTE>(pixels[i] >> 8);
            rows[3 * i + 2] = static_cast<BYTE>(pixels[i] >> 16);
        }
        WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
        HGLOBAL memory = nullptr;
        STATSTG stat{};
        // A failed step ends the chain, so no pointer is used before it is filled. SetPixelFormat
        // may write back another format, which these rows would not match.
        const bool made =
            SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                       reinterpret_cast<void**>(factory.Out()))) &&
            SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out())) &&
            SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) &&
            SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
            SUCCEEDED(encoder->CreateNewFrame(frame.Out(), nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
            SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
            SUCCEEDED(frame->SetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
            SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width) * 3,
                                         static_cast<UINT>(rows.size()), rows.data())) &&
            SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit()) &&
            SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && SUCCEEDED(GetHGlobalFromStream(stream.get(), &memory));
        if (made) {
            if (const void* bytes = GlobalLock(memory)) {
                // The block can be larger than the PNG, so the length comes from Stat. The stream
                // frees the block on its release.
                png.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(stat.cbSize.QuadPart));
                GlobalUnlock(memory);
            }
        }
    }
    // Balances only a successful start: it fails where the thread already uses COM in another
    // mode.
    if (SUCCEEDED(com)) CoUninitialize();
    return png;
}

}  // namespace veltany::platform
