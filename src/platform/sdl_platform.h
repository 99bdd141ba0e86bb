// The windowed backend: the framebuffer shown as a 4:3 picture in a resizable
// SDL window, the keyboard turned into PC key texts, and tones on the audio device.
#pragma once

#include <SDL_audio.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace trov {

struct SdlLibrary;  // the window library's functions, found when it is opened

class SdlPlatform : public Platform {
 public:
  explicit SdlPlatform(std::string dataDir);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Loads the window library, opens the window (and the audio device when
  // there is one); false with a reason when the library or the display is missing.
  bool Init(std::string* error);
  // Init failed on a display that was named (DISPLAY, WAYLAND_DISPLAY or
  // SDL_VIDEODRIVER), not on a missing library or a machine without one.
  bool DisplayFailed() const { return displayFailed_; }

  void Wait(double maxSeconds) override;
  void Idle(double tick, double untilDue) override;
  bool Running() const override { return !closed_ && !StopAsked(); }
  bool Headless() const override { return false; }
  double SliceSeconds() const override { return 0.05; }
  void Sound(double frequency, double ticks) override;

  // Shows the framebuffer now (Wait does this whenever it changed).
  void Present();
  // Says on stderr how long after FROM the first drawn picture was shown.
  void TimeFirstPicture(std::chrono::steady_clock::time_point from) { timedFrom_ = from; }

 private:
  void PumpEvents();
  void HandleEvent(const SDL_Event& e);
  void HandleKeyDown(const SDL_Event& e);
  void HandleText(const char* utf8);
  // A window point in framebuffer pixels; false outside the picture.
  bool ToScreen(int wx, int wy, int* x, int* y) const;
  void WriteAskedSnapshots();
  int DisplayConnection() const;
  void SilenceIdleSound();

  const SdlLibrary* sdl_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;   // the framebuffer, one texel per pixel
  SDL_Texture* sharp_ = nullptr;   // the frame blown up by whole factors
  int frameHeight_ = 0;
  int sharpW_ = 0, sharpH_ = 0;
  uint32_t audio_ = 0;  // open only while tones play, and a moment after
  int audioRate_ = 0;   // 0: no sound device
  SDL_AudioSpec audioWant_{};
  std::chrono::steady_clock::time_point audioCloseAt_{};
  int displayFd_ = -1;  // the window system's connection, when it has one
  std::optional<std::chrono::steady_clock::time_point> timedFrom_;
  bool sdlUp_ = false;
  bool displayFailed_ = false;
  bool closed_ = false;
  int closeRequests_ = 0;
  int snapshotsTaken_ = 0, snapshotNumber_ = 0;
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } picture_;  // where the picture stands in the window, in output pixels
  bool dirty_ = true;          // the window needs painting whatever the generation
  bool swallowText_ = false;   // the key went out as a control or Alt key
  uint64_t shownGeneration_ = ~0ULL;
  std::vector<uint32_t> argb_;
};

// The code page 437 byte of a Unicode character, or -1.
int UnicodeToCp437(uint32_t cp);

}  // namespace trov
