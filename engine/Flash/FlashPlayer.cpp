/*
 * Wraps one control and adds what playback needs around it: a pause count, a state that tells a
 * paused movie from an ended one, and a pixel surface. Load makes the surface that Draw and
 * SaveFrameAsBmp work on. The control is given m_site and m_sink to report back through, and many
 * of the other methods simply hand their arguments to it.
 */
#include "engine/Flash/FlashPlayer.h"

#include <algorithm>

#include "engine/Flash/FlashListener.h"
#include "qf_files.h"

namespace QuorFramework {

// The constructor is private, so each player comes from here and has a control; that is why the
// other methods use m_control unchecked.
std::unique_ptr<CFlashPlayer> CFlashPlayer::Create(CFlashListener* listener) {
    std::unique_ptr<IFlashControl> control = GetFlashControlProvider().CreateControl();
    if (!control) return nullptr;
    return std::unique_ptr<CFlashPlayer>(new CFlashPlayer(std::move(control), listener));
}

CFlashPlayer::CFlashPlayer(std::unique_ptr<IFlashControl> control, CFlashListener* listener)
    : m_site(this), m_sink(this), m_control(std::move(control)), m_pListener(listener) {
    m_control->Advise(&m_site, &m_sink);
    m_attachCount = 2;
    m_control->PutWMode("Transparent");
}

CFlashPlayer::~CFlashPlayer() {
    // Detached first, so that the control cannot call into a site or sink whose player is half
    // destroyed.
    m_control->Advise(nullptr, nullptr);
    m_attachCount = 0;
}

bool CFlashPlayer::Load(const std::string& path, int width, int height) {
    m_control->PutMovie(path);
    // A refusal to play returns before the size, the surface and the state are touched, so those
    // of the former movie stay.
    if (m_pauseCount == 0 && !m_control->Play()) return false;
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    MakeSurface();
    m_control->SetObjectRects(m_width, m_height);
    m_state = 1;
    return true;
}

void CFlashPlayer::MakeSurface() {
    m_bits.assign(size_t(m_width) * size_t(m_height), 0u);
    m_dirty = 1;
}

void CFlashPlayer::SetQuality(int index) {
    static const char* const kNames[] = {"Low", "Medium", "High"};
    m_control->PutQuality2(kNames[index == 0 ? 0 : (index == 1 ? 1 : 2)]);
}

// Pauses nest: after two Pause calls on a running movie, the second Unpause starts it again. State
// 0 keeps CheckEnd from taking the stop for the movie's end, and an ended movie stays in state 2.
void CFlashPlayer::Pause() {
    const int before = m_pauseCount++;
    if (m_state != 2) m_state = 0;
    if (before == 0 && m_state != 2) m_control->StopPlay();
}

void CFlashPlayer::Unpause() {
    // More unpauses than pauses would leave the count below zero for good.
    if (m_pauseCount <= 0) return;
    const int before = m_pauseCount--;
    if (before == 1 && m_state != 2) {
        m_state = 1;
        m_control->Play();
    }
}

void CFlashPlayer::CheckEnd() {
    if (m_state != 1 || m_control->IsPlaying()) return;
    // Set before the listener is called, so that a CheckEnd from inside OnMovieEnd does not report
    // the end again.
    m_state = 2;
    if (m_pauseCount == 0 && m_pListener) m_pListener->OnMovieEnd();
}

// The surface is filled anew for each draw, else the last frame would show through the transparent
// parts of the next.
bool CFlashPlayer::Draw() {
    if (m_bits.empty()) return false;
    // The white the control draws a transparent movie over.
    std::fill(m_bits.begin(), m_bits.end(), 0x00FFFFFFu);
    return m_control->Draw(m_bits.data(), m_width, m_height);
}

bool CFlashPlayer::IsPlaying() { return m_control->IsPlaying(); }

void CFlashPlayer::Back() {
    m_control->Back();
    m_control->Play();
}

void CFlashPlayer::Rewind() {
    m_control->Rewind();
    m_control->Play();
}

void CFlashPlayer::Forward() {
    m_control->Forward();
    m_control->Play();
}

void CFlashPlayer::GotoFrame(int frame) {
    m_control->GotoFrame(frame);
    m_control->Play();
}

int CFlashPlayer::GetCurrentFrame() { return m_control->CurrentFrame(); }
int CFlashPlayer::GetTotalFrames() { return m_control->TotalFrames(); }
bool CFlashPlayer::GetLoopPlay() { return m_control->GetLoop() != 0; }
void CFlashPlayer::SetLoopPlay(bool loop) { m_control->PutLoop(loop ? 1 : 0); }
int32_t CFlashPlayer::GetBackgroundColor() { return m_control->GetBackgroundColor(); }
void CFlashPlayer::SetBackgroundColor(int32_t color) { m_control->PutBackgroundColor(color); }
std::string CFlashPlayer::GetCurrentLabel(const std::string& target) { return m_control->TCurrentLabel(target); }
void CFlashPlayer::CallFrame(const std::string& target, int frame) { m_control->TCallFrame(target, frame); }
void CFlashPlayer::CallLabel(const std::string& target, const std::string& label) {
    m_control->TCallLabel(target, label);
}
std::string CFlashPlayer::GetVariable(const std::string& name) { return m_control->GetVariable(name); }
void CFlashPlayer::SetVariable(const std::string& name, const std::string& value) {
    m_control->SetVariable(name, value);
}

void CFlashPlayer::OnMouseMove(int x, int y) { m_control->OnWindowMessage(kWmMouseMove, 0, PackMousePosition(x, y)); }
void CFlashPlayer::OnLButtonDown(int x, int y) {
    m_control->OnWindowMessage(kWmLButtonDown, kMkLButton, PackMousePosition(x, y));
}
void CFlashPlayer::OnLButtonUp(int x, int y) { m_control->OnWindowMessage(kWmLButtonUp, 0, PackMousePosition(x, y)); }

namespace {
// Writes the lowest byte first whatever the machine's own order: 54 in 4 bytes becomes 36 00 00 00
// in hexadecimal.
void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}
}  // namespace

bool CFlashPlayer::SaveFrameAsBmp(const std::string& path) const {
    if (m_bits.empty()) return false;
    // The pixels follow a 14-byte file header and a 40-byte info header, hence the 54 below. A 2 x
    // 2 surface has 16 pixel bytes and makes a file of 70.
    const uint32_t pixelBytes = 4u * uint32_t(m_width) * uint32_t(m_height);
    std::string file;
    file.reserve(54 + pixelBytes);
    file += "BM";
    PutLE(file, 54 + pixelBytes, 4);
    PutLE(file, 0, 2);
    PutLE(file, 0, 2);
    PutLE(file, 54, 4);
    PutLE(file, 40, 4);
    PutLE(file, uint32_t(m_width), 4);
    PutLE(file, uint32_t(m_height), 4);
    PutLE(file, 1, 2);
    PutLE(file, 32, 2);
    PutLE(file, 0, 4);  // no compression
    PutLE(file, 0, 4);  // image size
    PutLE(file, 3780, 4);
    PutLE(file, 3780, 4);
    PutLE(file, 0, 4);
    PutLE(file, 0, 4);
    // A positive height in the header means that the bottom row comes first, while m_bits starts
    // at the top. Rows of 4-byte pixels need no padding.
    for (int y = m_height - 1; y >= 0; --y)
        for (int x = 0; x < m_width; ++x) PutLE(file, m_bits[size_t(y) * size_t(m_width) + size_t(x)], 4);
    return qf::WriteFileAtomic(qf::ResolvePath(path), file);
}

// The upper 16 bits of the version land before the point: 0x000A0000 gives 10.0.
float CFlashPlayer::GetFlashVersion() { return float(GetFlashControlProvider().GetFlashVersion()) / 65536.0f; }

}  // namespace QuorFramework
