#include "platform/linux/output/PictureOutput.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/shared/PictureFit.h"
#include "platform/linux/output/ChangedRuns.h"
#include "platform/linux/x11/Display.h"

namespace veltany::platform {

namespace {

// An 8-bit channel into a mask of any width and place (24- and 30-bit true colour alike).
unsigned long Scaled(uint32_t channel, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0, bits = 0;
    while (!((mask >> shift) & 1)) ++shift;
    while ((mask >> (shift + bits)) & 1) ++bits;
    channel &= 0xFFu;
    const unsigned long value = bits >= 8 ? channel << (bits - 8) | channel >> (16 - bits) : channel >> (8 - bits);
    return (value << shift) & mask;
}

bool attachRefused = false;
int RefuseAttach(::Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

}  // namespace

// The picture as last shown, in memory the X server reads: a shared segment, or our own.
struct PictureOutput::Image {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shared = false;
    int Width() const { return image->width; }
    int Height() const { return image->height; }
    uint32_t* Row(int y) const {
        return reinterpret_cast<uint32_t*>(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
    }
};

std::unique_ptr<PictureOutput> PictureOutput::Make(const DrawTarget& target, std::string& why) {
    ::Display* display = Connection();
    XGCValues values{};
    values.graphics_exposures = False;
    GC gc = XCreateGC(display, target.window, GCGraphicsExposures, &values);
    if (!gc) {
        why = "XCreateGC failed";
        return nullptr;
    }
    return std::make_unique<PictureOutput>(display, target, gc);
}

PictureOutput::PictureOutput(::Display* display, const DrawTarget& target, GC gc)
    : display_(display), window_(target.window), gc_(gc), visual_(target.visual), depth_(target.depth),
      colormap_(target.colormap) {
    direct_ = visual_->c_class == TrueColor && (depth_ == 24 || depth_ == 32) && visual_->red_mask == 0xFF0000 &&
              visual_->green_mask == 0xFF00 && visual_->blue_mask == 0xFF && ImageByteOrder(display_) == LSBFirst;
}

PictureOutput::~PictureOutput() {
    DropImage();
    XFreeGC(display_, gc_);
}

void PictureOutput::MakeImage(int width, int height) {
    DropImage();
    auto made = std::make_unique<Image>();
    if (XShmQueryExtension(display_)) {
        made->image = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &made->shm,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height));
    }
    if (made->image) {
        made->shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(made->image->bytes_per_line) * static_cast<std::size_t>(height),
                                 IPC_CREAT | 0600);
        void* at = made->shm.shmid >= 0 ? shmat(made->shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (at != reinterpret_cast<void*>(-1)) {
            made->shm.shmaddr = made->image->data = static_cast<char*>(at);
            made->shm.readOnly = True;
            // A server elsewhere (ssh's forwarding) cannot attach our memory: it says so once, here.
            attachRefused = false;
            XSync(display_, False);
            XErrorHandler previous = XSetErrorHandler(RefuseAttach);
            const bool attached = XShmAttach(display_, &made->shm);
            XSync(display_, False);
            XSetErrorHandler(previous);
            made->shared = attached && !attachRefused;
            if (!made->shared) shmdt(at);
        }
        if (made->shm.shmid >= 0) shmctl(made->shm.shmid, IPC_RMID, nullptr);  // gone with the last detach
        if (!made->shared) {
            made->image->data = nullptr;
            XDestroyImage(made->image);
            made->image = nullptr;
        }
    }
    if (!made->image) {
        made->image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
        if (made->image) {
            made->image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(made->image->bytes_per_line),
                                                               static_cast<std::size_t>(height)));
        }
        if (made->image && !made->image->data) {
            XDestroyImage(made->image);
            made->image = nullptr;
        }
    }
    if (made->image && made->image->bits_per_pixel == 32) image_ = std::move(made);
    else if (made->image) XDestroyImage(made->image);
}

void PictureOutput::DropImage() {
    if (!image_) return;
    if (image_->shared) {
        XShmDetach(display_, &image_->shm);
        XSync(display_, False);  // the server lets go of the segment before we do
        shmdt(image_->shm.shmaddr);
        image_->image->data = nullptr;
    }
    XDestroyImage(image_->image);
    image_.reset();
}

void PictureOutput::Begin(int width, int height, bool& fresh) {
    fresh = width != width_ || height != height_;
    width_ = width;
    height_ = height;
}

unsigned long PictureOutput::PixelOf(uint32_t rgb) {
    if (visual_->c_class == TrueColor || visual_->c_class == DirectColor) {
        return Scaled(rgb >> 16, visual_->red_mask) | Scaled(rgb >> 8, visual_->green_mask) | Scaled(rgb, visual_->blue_mask);
    }
    auto found = cells_.find(rgb);
    if (found != cells_.end()) return found->second;
    XColor c{};  // a colour cell, asked for once a colour
    c.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
    c.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
    c.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    const unsigned long pixel = XAllocColor(display_, colormap_, &c) ? c.pixel : 0;
    return cells_[rgb] = pixel;
}

void PictureOutput::Foreground(uint32_t rgb) {
    if (rgb == foreground_) return;
    foreground_ = rgb;
    XSetForeground(display_, gc_, PixelOf(rgb));
}

void PictureOutput::Fill(PixelArea a, uint32_t rgb) {
    if (a.w <= 0 || a.h <= 0) return;
    Foreground(rgb);
    XFillRectangle(display_, window_, gc_, a.x, a.y, static_cast<unsigned>(a.w), static_cast<unsigned>(a.h));
}

void PictureOutput::Runs(const uint32_t* now, uint32_t* before, int py, int from, int to, int x, int y, int scale) {
    ChangedRuns(now, before, py, from, to, x, y, scale, [this](const Run& r) {
        RunOf(r.rgb).push_back({static_cast<short>(r.x), static_cast<short>(r.y), static_cast<unsigned short>(r.w),
                                static_cast<unsigned short>(r.h)});
    });
}

// Every run is sent in the picture's final colour, so their order does not matter: one request
// a colour.
std::vector<XRectangle>& PictureOutput::RunOf(uint32_t rgb) {
    for (auto& [colour, rectangles] : runs_) {
        if (colour == rgb) return rectangles;
    }
    runs_.push_back({rgb, {}});
    return runs_.back().second;
}

void PictureOutput::SendRuns() {
    for (auto& [colour, rectangles] : runs_) {
        if (rectangles.empty()) continue;
        Foreground(colour);
        XFillRectangles(display_, window_, gc_, rectangles.data(), static_cast<int>(rectangles.size()));
        rectangles.clear();
    }
    if (runs_.size() > 64) runs_.clear();  // a text's many shades need not be kept
}

// An area of the picture, copied into the image and put from there.
void PictureOutput::PutArea(const PixelBuffer& picture, PixelArea a, int x, int y) {
    for (int py = a.y; py < a.y + a.h; ++py) {
        std::memcpy(image_->Row(py) + a.x, picture.Row(py) + a.x, static_cast<std::size_t>(a.w) * sizeof(uint32_t));
    }
    const auto w = static_cast<unsigned>(a.w), h = static_cast<unsigned>(a.h);
    if (image_->shared) XShmPutImage(display_, window_, gc_, image_->image, a.x, a.y, x + a.x, y + a.y, w, h, False);
    else XPutImage(display_, window_, gc_, image_->image, a.x, a.y, x + a.x, y + a.y, w, h);
}

void PictureOutput::ShowPicture(const PixelBuffer& picture, PixelArea area, bool whole, const std::vector<PixelArea>* changed) {
    const PixelBuffer* source = &picture;
    int scale = area.w / picture.Width();
    const bool shrunk = scale == 0;
    if (shrunk) {
        const int w = std::clamp(area.w, 1, picture.Width()), h = std::clamp(area.h, 1, picture.Height());
        if (small_.Width() != w || small_.Height() != h) small_.Resize(w, h);
        ShrinkBrightest(picture.Data(), picture.Width(), picture.Height(), static_cast<std::size_t>(picture.Width()),
                        small_.Data(), w, h, static_cast<std::size_t>(w));
        source = &small_;
        scale = 1;
        changed = nullptr;  // the drawing's areas are in the picture's own pixels
    }
    const int w = source->Width(), h = source->Height();
    if (direct_ && scale == 1 && (!image_ || image_->Width() != w || image_->Height() != h)) {
        MakeImage(w, h);
        whole = true;
    }
    const bool imaged = direct_ && scale == 1 && image_;
    // Without a list of what changed (a shrunk picture), what was shown is kept to compare with;
    // a picture at its own size or magnified has one, or goes whole.
    if (!shrunk && !changed) whole = true;
    if (!imaged && shrunk && (shown_.Width() != w || shown_.Height() != h)) {
        shown_.Resize(w, h);
        whole = true;
    }
    if (whole && imaged) {
        PutArea(*source, {0, 0, w, h}, area.x, area.y);
    } else if (whole || !changed) {
        for (int py = 0; py < h; ++py) {
            uint32_t* was = imaged ? image_->Row(py) : shrunk ? shown_.Row(py) : nullptr;
            if (whole && was) std::memcpy(was, source->Row(py), static_cast<std::size_t>(w) * sizeof(uint32_t));
            Runs(source->Row(py), whole ? nullptr : was, py, 0, w, area.x, area.y, scale);
        }
    } else {
        for (const PixelArea& a : *changed) {
            if (imaged && (a.w > 1 || a.h > 1)) {
                PutArea(*source, a, area.x, area.y);
                continue;
            }
            // A lone pixel is a point that moved (the drawing drops those that stood still); an
            // area is a text's rows that a point crossed, drawn again whole.
            for (int py = a.y; py < a.y + a.h; ++py) {
                if (imaged) image_->Row(py)[a.x] = source->Row(py)[a.x];
                Runs(source->Row(py), nullptr, py, a.x, a.x + a.w, area.x, area.y, scale);
            }
        }
    }
    SendRuns();
}

void PictureOutput::ShowPixels(const PixelBuffer& small, int x, int y) {
    if (direct_) {
        XImage* header = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                      reinterpret_cast<char*>(const_cast<uint32_t*>(small.Data())),
                                      static_cast<unsigned>(small.Width()), static_cast<unsigned>(small.Height()), 32,
                                      small.Width() * 4);
        if (header && header->bits_per_pixel == 32) {
            XPutImage(display_, window_, gc_, header, 0, 0, x, y, static_cast<unsigned>(small.Width()),
                      static_cast<unsigned>(small.Height()));
        }
        if (header) {
            header->data = nullptr;  // the picture's own memory
            XDestroyImage(header);
        }
        if (header) return;
    }
    for (int py = 0; py < small.Height(); ++py) Runs(small.Row(py), nullptr, py, 0, small.Width(), x, y, 1);
    SendRuns();
}

void PictureOutput::Present() { XFlush(display_); }

}  // namespace veltany::platform
