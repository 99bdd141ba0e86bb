#include "platform/sdl_platform.h"

#include "platform/wav.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/font_data.h"

namespace trov {

// The window library is opened when a window is, not at start: a headless
// station then never maps it, nor the display and sound libraries it pulls in.
#define TROV_SDL_FUNCTIONS(X)                                                               \
  X(Init) X(InitSubSystem) X(Quit) X(GetError) X(SetHint) X(CreateWindow) X(DestroyWindow)   \
  X(SetWindowMinimumSize) X(GetWindowSize) X(CreateRenderer) X(DestroyRenderer)              \
  X(GetRendererOutputSize) X(RenderTargetSupported) X(SetRenderTarget) X(SetRenderDrawColor) \
  X(RenderClear) X(RenderCopy) X(RenderPresent) X(CreateTexture) X(DestroyTexture)           \
  X(UpdateTexture) X(PollEvent) X(WaitEventTimeout) X(StartTextInput) X(OpenAudioDevice)     \
  X(CloseAudioDevice) X(PauseAudioDevice) X(QueueAudio) X(GetQueuedAudioSize)               \
  X(GetCurrentVideoDriver) X(GetWindowWMInfo)

struct SdlLibrary {
#define TROV_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
  TROV_SDL_FUNCTIONS(TROV_SDL_MEMBER)
#undef TROV_SDL_MEMBER
};

namespace {

constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";

// Opens the library once and finds every function used; null with the reason
// when it is not there or is not the library we were built for.
const SdlLibrary* LoadSdl(std::string* error) {
  static SdlLibrary lib;
  static bool loaded = false;
  if (loaded) return &lib;
  void* handle = dlopen(kSdlLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    if (error)
      *error = std::string("no window: the window library ") + kSdlLibraryName +
               " cannot be loaded (" + (why ? why : "not found") +
               "); install libsdl2-2.0-0, or start with --headless";
    return nullptr;
  }
  std::string missing;
#define TROV_SDL_RESOLVE(name)                                                         \
  lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, "SDL_" #name)); \
  if (!lib.name) missing += (missing.empty() ? "SDL_" : ", SDL_") + std::string(#name);
  TROV_SDL_FUNCTIONS(TROV_SDL_RESOLVE)
#undef TROV_SDL_RESOLVE
  if (!missing.empty()) {
    dlclose(handle);
    lib = SdlLibrary{};
    if (error)
      *error = std::string("no window: the window library ") + kSdlLibraryName + " lacks " +
               missing + "; install libsdl2-2.0-0, or start with --headless";
    return nullptr;
  }
  loaded = true;  // kept open for the life of the program
  return &lib;
}

// The display is tried by hand before the window library goes there: a
// server that is missing, refuses, or takes the connection and never answers
// is then told within a few seconds, with the reason.
using Steady = std::chrono::steady_clock;
constexpr auto kDisplayTime = std::chrono::seconds(4);

int MsLeft(Steady::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

// 0 when the address takes the connection and an X server answers its
// opening (any answer, even a refusal: the library brings the credentials);
// else errno, ETIMEDOUT when it says nothing before the deadline.
int TryX(const sockaddr* addr, socklen_t len, int family, Steady::time_point deadline) {
  const int fd = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  auto ready = [&](short events) {
    pollfd p{fd, events, 0};
    return poll(&p, 1, MsLeft(deadline)) == 1;
  };
  int err = 0;
  if (connect(fd, addr, len) != 0) {
    err = errno;
    if (err == EINPROGRESS) {
      socklen_t el = sizeof err;
      err = !ready(POLLOUT) ? ETIMEDOUT
            : getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &el) != 0 ? errno
                                                                   : err;
    }
  }
  if (err == 0) {
    // the connection setup of X11, little-endian, protocol 11.0, no credentials
    const unsigned char hello[12] = {0x6c, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    char reply[8];
    if (send(fd, hello, sizeof hello, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof hello)) {
      err = errno;
    } else if (!ready(POLLIN)) {
      err = ETIMEDOUT;
    } else if (recv(fd, reply, sizeof reply, 0) <= 0) {
      err = ECONNRESET;
    }
  }
  close(fd);
  return err;
}

int TryUnixX(const std::string& path, bool abstract, Steady::time_point deadline) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const size_t at = abstract ? 1 : 0;  // an abstract name starts with a zero byte
  if (path.size() + at >= sizeof a.sun_path) return ENAMETOOLONG;
  std::memcpy(a.sun_path + at, path.data(), path.size());
  const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at + path.size() +
                                          (abstract ? 0 : 1));
  return TryX(reinterpret_cast<const sockaddr*>(&a), len, AF_UNIX, deadline);
}

// Empty when an X server answers at HOST:PORT, else why not.
std::string TcpXProblem(const std::string& host, int port, Steady::time_point deadline) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res)
    return "unknown host " + host;
  int err = ENOTCONN;
  for (addrinfo* a = res; a && err != 0; a = a->ai_next)
    err = TryX(a->ai_addr, a->ai_addrlen, a->ai_family, deadline);
  freeaddrinfo(res);
  if (err == 0) return {};
  if (err == ETIMEDOUT) return "no answer from " + host + " port " + std::to_string(port) + " within 4 s";
  return "no X server at " + host + " port " + std::to_string(port) + " (" + std::strerror(err) + ")";
}

// Why the X display cannot be reached, or empty when an X server answers
// there (or the name has a form left to the window library).
std::string XDisplayProblem(const std::string& display) {
  const auto deadline = Steady::now() + kDisplayTime;
  const size_t colon = display.rfind(':');
  const char* digits = colon == std::string::npos ? "" : display.c_str() + colon + 1;
  char* end = nullptr;
  const long number = std::strtol(digits, &end, 10);
  if (colon == std::string::npos || end == digits || (*end && *end != '.') || number < 0 ||
      number > 65535 - 6000)
    return "it is not of the form [HOST]:NUMBER";
  const std::string host = display.substr(0, colon);
  if (!host.empty() && (host[0] == '/' || host.back() == ':')) return {};  // forms of their own
  const int port = 6000 + static_cast<int>(number);
  if (!host.empty() && host != "unix") return TcpXProblem(host, port, deadline);
  const std::string socketPath = "/tmp/.X11-unix/X" + std::to_string(number);
  if (TryUnixX(socketPath, true, deadline) == 0) return {};
  const int err = TryUnixX(socketPath, false, deadline);
  if (err == 0) return {};
  if (host.empty() && err != ETIMEDOUT && TcpXProblem("localhost", port, deadline).empty()) return {};
  if (err == ETIMEDOUT) return "the X server there does not answer (" + socketPath + ")";
  return "no X server there (" + socketPath + ": " + std::strerror(err) + ")";
}

// ALSA writes every failed probe of a missing sound card to stderr, eight
// lines at each start; the station says once that it has no sound instead.
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  // the window library opens the same library later and finds the handler set
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(IgnoreAlsaError);
}

}  // namespace

namespace {

constexpr int kSliceMs = 20;  // longest sleep while events or ports must be looked for
constexpr int kIdleMs = 50;   // longest sleep on window events alone
constexpr double kLongestIdle = 1.0;  // the main loop passes at least once a second
// The sound device is closed this long after its last tone has played: an
// open device wakes its thread for every buffer, silence or not.
constexpr double kSoundLinger = 2.0;

long long MsUntil(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t - std::chrono::steady_clock::now()).count();
}
// Room for the Morse echo of a whole beacon text (about 70 s), not for an
// endless burst of beeps.
constexpr double kMaxQueuedSeconds = 90;

// SIGUSR1 asks for a picture of the screen (for tests and bug reports).
volatile std::sig_atomic_t gSnapshotsAsked = 0;
extern "C" void AskSnapshot(int) { gSnapshotsAsked = gSnapshotsAsked + 1; }

// Decodes one UTF-8 sequence; advances p. Returns 0xFFFD on a broken one.
uint32_t NextCodePoint(const unsigned char*& p) {
  const unsigned char c = *p++;
  if (c < 0x80) return c;
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  uint32_t cp = c & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    if ((*p & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (*p++ & 0x3F);
  }
  return cp;
}

}  // namespace

int UnicodeToCp437(uint32_t cp) {
  if (cp >= 32 && cp < 127) return static_cast<int>(cp);
  for (int c = 128; c < 256; ++c) {
    if (font::kCp437Unicode[c] == cp) return c;
  }
  return -1;
}

SdlPlatform::SdlPlatform(std::string dataDir)
    : Platform(std::make_unique<RealClock>(), std::move(dataDir)) {}

SdlPlatform::~SdlPlatform() {
  if (audio_) sdl_->CloseAudioDevice(audio_);
  if (sharp_) sdl_->DestroyTexture(sharp_);
  if (frame_) sdl_->DestroyTexture(frame_);
  if (renderer_) sdl_->DestroyRenderer(renderer_);
  if (window_) sdl_->DestroyWindow(window_);
  if (sdlUp_) sdl_->Quit();
}

bool SdlPlatform::Init(std::string* error) {
  std::signal(SIGUSR1, AskSnapshot);  // before the window can be found
  sdl_ = LoadSdl(error);
  if (!sdl_) return false;
  // SIGINT and SIGTERM are the station's own (they save and end it), not a
  // close of the window
  sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A 640 x 350 picture that changes a few times a second at most is drawn
  // by SDL's own renderer into the window system's shared image: no GL
  // library is loaded (a software GL costs some 60 MB, a thread per core and
  // CPU time at every picture). The environment can still choose another.
  sdl_->SetHint(SDL_HINT_RENDER_DRIVER, "software");
  sdl_->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  const std::string x11 = env("DISPLAY"), wayland = env("WAYLAND_DISPLAY");
  const bool driverChosen = !env("SDL_VIDEODRIVER").empty();
  if (!driverChosen && x11.empty() && wayland.empty()) {
    // SDL would open an unseen window of its own
    if (error) *error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  const std::string shown = !wayland.empty() && x11.empty() ? "WAYLAND_DISPLAY=" + wayland
                            : !x11.empty()                  ? "DISPLAY=" + x11
                                                            : "the SDL_VIDEODRIVER " +
                                                                  env("SDL_VIDEODRIVER");
  auto displayFails = [&](const std::string& why) {
    displayFailed_ = true;
    if (error) *error = "cannot open a window on " + shown + ": " + why;
    return false;
  };
  auto refusedWhy = [](const std::string& sdlSays) {
    return "something answers there, but does not let this program open a window (" + sdlSays +
           "); check XAUTHORITY and the X server's access control";
  };
  if (!driverChosen && !x11.empty() && wayland.empty()) {
    const std::string why = XDisplayProblem(x11);
    if (!why.empty()) return displayFails(why);
    // only X: SDL would otherwise go on to the console and to unseen drivers
    sdl_->SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (sdl_->Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      // a server that just answered may turn one connection away while it is
      // busy (seen with several windows opening at once): one more try
      usleep(300 * 1000);
      if (sdl_->Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return displayFails(refusedWhy(sdl_->GetError()));
    }
  } else if (sdl_->Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return displayFails(sdl_->GetError());
  }
  sdlUp_ = true;
  const char* driver = sdl_->GetCurrentVideoDriver();
  const std::string used = driver ? driver : "";
  if (!driverChosen && (used == "offscreen" || used == "dummy"))
    return displayFails(refusedWhy("only the unseen " + used + " driver works"));
  window_ = sdl_->CreateWindow("TROV", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                             SDL_WINDOW_RESIZABLE);
  if (window_) {
    renderer_ = sdl_->CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = sdl_->CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!window_ || !renderer_) return displayFails(sdl_->GetError());
  displayFd_ = DisplayConnection();
  sdl_->SetWindowMinimumSize(window_, 320, 240);
  sdl_->StartTextInput();

  // Sound is a nicety: without a device the station says so once and runs silent.
  QuietAlsa();
  if (sdl_->InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{}, have{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    audio_ = sdl_->OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_) {
      audioRate_ = have.freq;
      audioWant_ = have;
      sdl_->PauseAudioDevice(audio_, 0);
      audioCloseAt_ = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                             std::chrono::duration<double>(kSoundLinger));
    }
  }
  if (!audio_) {
    const char* why = sdl_->GetError();
    std::fprintf(stderr, "trov: no sound: %s; the station runs silent\n",
                 why && *why ? why : "no audio device");
  }
  Present();
  return true;
}

int SdlPlatform::DisplayConnection() const {
  // the window system's socket: a wait can then sleep in poll() until an
  // event, a port's data or its deadline, rather than look every few ms
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!sdl_->GetWindowWMInfo(window_, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) return ConnectionNumber(info.info.x11.display);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (info.subsystem == SDL_SYSWM_WAYLAND && info.info.wl.display) {
    // the client library is already loaded by SDL; it is only looked up here
    void* wl = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    using GetFd = int (*)(struct wl_display*);
    auto fd = wl ? reinterpret_cast<GetFd>(dlsym(wl, "wl_display_get_fd")) : nullptr;
    if (fd) return fd(info.info.wl.display);
  }
#endif
  return -1;
}

void SdlPlatform::Present() {
  if (!renderer_) return;
  const Screen& s = screen_;
  const int w = Screen::kWidth, h = s.Height();
  if (!frame_ || frameHeight_ != h) {
    if (frame_) sdl_->DestroyTexture(frame_);
    sdl_->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    frame_ = sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               w, h);
    frameHeight_ = h;
    sharpW_ = sharpH_ = 0;
    if (!frame_) return;
  }
  const auto& px = s.Pixels();
  argb_.resize(px.size());
  for (size_t i = 0; i < px.size(); ++i) argb_[i] = 0xFF000000u | kEgaPalette[px[i] & 15];
  sdl_->UpdateTexture(frame_, nullptr, argb_.data(), w * 4);

  // The picture is 4:3 whatever the pixel rows, letterboxed in the window.
  int ww = 0, wh = 0;
  sdl_->GetRendererOutputSize(renderer_, &ww, &wh);
  int dw = ww, dh = ww * 3 / 4;
  if (dh > wh) {
    dh = wh;
    dw = wh * 4 / 3;
  }
  const SDL_Rect dest{(ww - dw) / 2, (wh - dh) / 2, dw, dh};
  picture_ = {dest.x, dest.y, dest.w, dest.h};

  // Whole-factor enlargement first, then a smooth last step: sharp pixels
  // without the uneven rows of plain nearest scaling.
  const int fx = std::max(1, (dw + w - 1) / w), fy = std::max(1, (dh + h - 1) / h);
  if (sdl_->RenderTargetSupported(renderer_) && (sharpW_ != fx * w || sharpH_ != fy * h)) {
    if (sharp_) sdl_->DestroyTexture(sharp_);
    sdl_->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    sharp_ = sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                               fx * w, fy * h);
    sharpW_ = fx * w;
    sharpH_ = fy * h;
  }
  sdl_->SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (sharp_ && sdl_->SetRenderTarget(renderer_, sharp_) == 0) {
    sdl_->RenderCopy(renderer_, frame_, nullptr, nullptr);
    sdl_->SetRenderTarget(renderer_, nullptr);
    sdl_->RenderClear(renderer_);
    sdl_->RenderCopy(renderer_, sharp_, nullptr, &dest);
  } else {
    sdl_->RenderClear(renderer_);
    sdl_->RenderCopy(renderer_, frame_, nullptr, &dest);
  }
  sdl_->RenderPresent(renderer_);
  NotePicture();
  if (timedFrom_ && s.Generation() != 0) {
    // the first picture with something drawn on it (TROV_TIMING)
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - *timedFrom_).count();
    std::fprintf(stderr, "trov: first screen shown %.1f ms after start (window)\n", ms);
    timedFrom_.reset();
  }
  shownGeneration_ = s.Generation();
  dirty_ = false;
}

void SdlPlatform::PumpEvents() {
  SDL_Event e;
  while (sdl_->PollEvent(&e)) HandleEvent(e);
}

void SdlPlatform::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      // the first close quits as Q does; a second one when that hangs ends it
      if (++closeRequests_ > 1) {
        closed_ = true;
      } else {
        RequestClose();
      }
      break;
    case SDL_WINDOWEVENT:
      dirty_ = true;  // exposed, resized, restored ...
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        int x = 0, y = 0;
        if (ToScreen(e.button.x, e.button.y, &x, &y))
          PushPointer({e.button.clicks >= 2 ? Pointer::DoubleClick : Pointer::Click, x, y});
      }
      break;
    case SDL_MOUSEWHEEL: {
      int dy = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
      if (dy != 0) PushPointer({dy > 0 ? Pointer::WheelUp : Pointer::WheelDown, 0, 0});
      break;
    }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      sharpW_ = sharpH_ = 0;
      dirty_ = true;
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(e);
      break;
    case SDL_TEXTINPUT:
      HandleText(e.text.text);
      break;
    default:
      break;
  }
}

bool SdlPlatform::ToScreen(int wx, int wy, int* x, int* y) const {
  // window points to output pixels (they differ on high-density screens)
  int winW = 0, winH = 0, outW = 0, outH = 0;
  sdl_->GetWindowSize(window_, &winW, &winH);
  sdl_->GetRendererOutputSize(renderer_, &outW, &outH);
  if (winW <= 0 || winH <= 0 || picture_.w <= 0 || picture_.h <= 0) return false;
  const double px = wx * static_cast<double>(outW) / winW - picture_.x;
  const double py = wy * static_cast<double>(outH) / winH - picture_.y;
  if (px < 0 || py < 0 || px >= picture_.w || py >= picture_.h) return false;
  *x = static_cast<int>(px * Screen::kWidth / picture_.w);
  *y = static_cast<int>(py * screen_.Height() / picture_.h);
  return true;
}

void SdlPlatform::HandleKeyDown(const SDL_Event& e) {
  swallowText_ = false;
  SDL_Keycode k = e.key.keysym.sym;
  const Uint16 mod = e.key.keysym.mod;
  const bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;

  // The keypad without NumLock is a second set of cursor keys.
  if (!(mod & KMOD_NUM)) {
    switch (k) {
      case SDLK_KP_7: k = SDLK_HOME; break;
      case SDLK_KP_8: k = SDLK_UP; break;
      case SDLK_KP_9: k = SDLK_PAGEUP; break;
      case SDLK_KP_4: k = SDLK_LEFT; break;
      case SDLK_KP_6: k = SDLK_RIGHT; break;
      case SDLK_KP_1: k = SDLK_END; break;
      case SDLK_KP_2: k = SDLK_DOWN; break;
      case SDLK_KP_3: k = SDLK_PAGEDOWN; break;
      case SDLK_KP_0: k = SDLK_INSERT; break;
      case SDLK_KP_PERIOD: k = SDLK_DELETE; break;
      default: break;
    }
  }
  auto ext = [this](int code) { PushKey(ExtendedKey(code)); };
  // Shifted cursor keys give the digits, as the keypad does under NumLock.
  auto cursor = [&](int code, char shifted) {
    if (shift && shifted) {
      PushKey(Key(1, shifted));
    } else {
      ext(code);
    }
  };

  if (k >= SDLK_F1 && k <= SDLK_F10) {
    ext(scan::F1 + static_cast<int>(k - SDLK_F1));
    return;
  }
  switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: PushKey("\r"); return;
    case SDLK_ESCAPE: PushKey("\x1b"); return;
    case SDLK_TAB: PushKey("\t"); return;
    case SDLK_BACKSPACE: PushKey("\x08"); return;
    case SDLK_HOME: ext(scan::Home); return;
    case SDLK_END: ext(scan::End); return;
    case SDLK_INSERT: ext(scan::Ins); return;
    case SDLK_DELETE: ext(scan::Del); return;
    case SDLK_UP: cursor(scan::Up, '8'); return;
    case SDLK_DOWN: cursor(scan::Down, '2'); return;
    case SDLK_LEFT: cursor(scan::Left, '4'); return;
    case SDLK_RIGHT: cursor(scan::Right, '6'); return;
    case SDLK_PAGEUP: ctrl ? ext(scan::CtrlPgUp) : cursor(scan::PgUp, '9'); return;
    case SDLK_PAGEDOWN: ctrl ? ext(scan::CtrlPgDn) : cursor(scan::PgDn, '3'); return;
    default: break;
  }
  if (k >= SDLK_a && k <= SDLK_z && (alt || ctrl)) {
    const int i = static_cast<int>(k - SDLK_a);
    if (alt) {
      ext(scan::kAlt[i]);
    } else {
      PushKey(Key(1, static_cast<char>(1 + i)));
    }
    swallowText_ = true;  // the window system may still send the plain letter
  }
}

void SdlPlatform::HandleText(const char* utf8) {
  if (swallowText_) {
    swallowText_ = false;
    return;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    const int c = UnicodeToCp437(NextCodePoint(p));
    if (c >= 0) PushKey(Key(1, static_cast<char>(c)));
  }
}

void SdlPlatform::WriteAskedSnapshots() {
  // only once the keys typed so far are taken, so the picture shows their effect
  if (gSnapshotsAsked == snapshotsTaken_ || !keys_.empty() || !pointer_.empty()) return;
  snapshotsTaken_ = gSnapshotsAsked;
  // TROV_SNAPSHOTS names the folder; window-N.png counts up from 1
  const char* dir = std::getenv("TROV_SNAPSHOTS");
  std::filesystem::path folder = dir && *dir ? dir : "snapshots";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  char name[32];
  std::snprintf(name, sizeof name, "window-%d.png", ++snapshotNumber_);
  const auto path = folder / name;
  const auto part = folder / (std::string(name) + ".part");
  // written under another name first, so a reader never sees half a picture
  if (screen_.WritePng(part.string())) std::filesystem::rename(part, path, ec);
}

void SdlPlatform::Idle(double tick, double untilDue) {
  // a port without a descriptor (the simulated TNC, the sound card) is read
  // at the loop's pace; otherwise the loop sleeps until it has work
  for (SerialPort* p : watched_)
    if (p && p->PollFd() < 0) return Wait(tick);
  Wait(std::clamp(untilDue, 0.0, kLongestIdle));
}

void SdlPlatform::Wait(double maxSeconds) {
  using Steady = std::chrono::steady_clock;
  const auto deadline =
      Steady::now() + std::chrono::duration_cast<Steady::duration>(
                          std::chrono::duration<double>(std::clamp(maxSeconds, 0.0, 86400.0)));
  const size_t keysBefore = keys_.size(), pointerBefore = pointer_.size();
  // a close request ends the wait when it comes, not every wait after it
  const bool closeBefore = CloseRequested();
  std::vector<pollfd> fds;
  std::vector<SerialPort*> ports;
  for (;;) {
    PumpEvents();
    if (dirty_ || screen_.Generation() != shownGeneration_) {
      Present();
      PumpEvents();  // what the window system said while the picture went out
    }
    WriteAskedSnapshots();
    SilenceIdleSound();
    if (closed_ || StopAsked() || (CloseRequested() && !closeBefore) || keys_.size() > keysBefore ||
        pointer_.size() > pointerBefore)
      return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                            Steady::now());
    if (left.count() <= 0) return;

    // a port with nothing to wait on (the simulated TNC) is read each turn
    PumpWatched(true);
    bool sliced = false;
    fds.clear();
    ports.clear();
    for (SerialPort* p : watched_) {
      if (!p) continue;
      if (p->PollFd() < 0) {
        sliced = true;
        continue;
      }
      fds.push_back(pollfd{p->PollFd(), POLLIN, 0});
      ports.push_back(p);
    }
    const size_t portFds = fds.size();
    if (displayFd_ >= 0) fds.push_back(pollfd{displayFd_, POLLIN, 0});
    if (fds.empty()) {
      // Nothing but the window to wait on, and no way to wait on it: sleep in the event queue.
      SDL_Event e;
      const int ms = static_cast<int>(std::min<long long>(left.count(), kIdleMs));
      if (sdl_->WaitEventTimeout(&e, ms)) HandleEvent(e);
      continue;
    }
    // without the window's socket (or with a port to read each turn) the
    // events are looked for every slice; with it, poll sleeps to the end
    long long most = displayFd_ >= 0 && !sliced ? left.count() : std::min<long long>(left.count(), kSliceMs);
    if (audio_) most = std::clamp<long long>(MsUntil(audioCloseAt_), 1, most);
    if (poll(fds.data(), fds.size(), static_cast<int>(most)) > 0) {
      // What came is moved into the port's buffer, so the next wait blocks
      // again even while nobody reads the port (a question on the screen);
      // a port that failed is left alone until it is opened anew.
      bool portData = false;
      for (size_t i = 0; i < portFds; ++i) {
        if (fds[i].revents == 0) continue;
        portData = true;
        if (!ports[i]->Pump()) UnwatchPort(ports[i]);
      }
      if (portData) {
        PumpEvents();
        if (dirty_ || screen_.Generation() != shownGeneration_) Present();
        return;
      }
    }
  }
}

void SdlPlatform::SilenceIdleSound() {
  if (!audio_ || MsUntil(audioCloseAt_) > 0) return;
  const double queued = sdl_->GetQueuedAudioSize(audio_) / (2.0 * audioRate_);
  if (queued > 0) {
    audioCloseAt_ = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(queued + 0.1));
    return;
  }
  sdl_->CloseAudioDevice(audio_);
  audio_ = 0;
}

void SdlPlatform::Sound(double frequency, double ticks) {
  Platform::Sound(frequency, ticks);
  if (!audioRate_ || !(ticks > 0) || !std::isfinite(frequency)) return;
  if (!audio_) {
    // opened again for this tone, as it was at start
    SDL_AudioSpec want = audioWant_, have{};
    audio_ = sdl_->OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_) return;
    sdl_->PauseAudioDevice(audio_, 0);
  }
  const double seconds = std::min(ticks * kTickSeconds, kMaxQueuedSeconds);
  const double queued = sdl_->GetQueuedAudioSize(audio_) / (2.0 * audioRate_);
  audioCloseAt_ = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(queued + seconds + kSoundLinger));
  if (queued + seconds > kMaxQueuedSeconds) return;  // a burst of beeps is not a concert
  const int n = static_cast<int>(seconds * audioRate_);
  std::vector<int16_t> samples(n, 0);
  // Frequencies a PC speaker cannot sound are a pause of the same length.
  if (AudibleTone(frequency)) {
    const double period = audioRate_ / frequency;
    for (int i = 0; i < n; ++i) {
      samples[i] = std::fmod(i, period) < period / 2 ? 3000 : -3000;
    }
  }
  sdl_->QueueAudio(audio_, samples.data(), static_cast<Uint32>(n * sizeof(int16_t)));
}

}  // namespace trov
