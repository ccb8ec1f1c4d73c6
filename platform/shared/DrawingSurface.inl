// The drawing surface passes every call on to the platform's own part. Written once, and included
// by each platform's output/NativeSurface.cpp, where that part is a complete type (platform/Platform.h).
static_assert(PlatformSurface<NativeSurface, NativeWindow>, "the platform's surface is not what platform/Platform.h lists");

DrawingSurface::DrawingSurface(Window& owner, ErrorReports& reports)
    : native_(std::make_unique<NativeSurface>(*this, owner.Native(), reports)) {}

DrawingSurface::~DrawingSurface() = default;

uint64_t DrawingSurface::RefreshPeriod() const { return native_->RefreshPeriod(); }
void DrawingSurface::DrawText(bool on) { native_->DrawText(on); }
bool DrawingSurface::CanDraw() { return native_->CanDraw(); }
void DrawingSurface::Fill(uint32_t deviceValue) { native_->Fill(deviceValue); }
Canvas& DrawingSurface::GetCanvas() { return native_->GetCanvas(); }
void DrawingSurface::Flip() { native_->Flip(); }
