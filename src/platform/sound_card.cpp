#include "platform/sound_card.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>

#include "tnc/modem_port.h"

namespace trov {

namespace {

#define TROV_SDL_AUDIO(X)                                                                        \
  X(InitSubSystem) X(GetError) X(GetNumAudioDevices) X(GetAudioDeviceName) X(OpenAudioDevice)   \
  X(CloseAudioDevice) X(PauseAudioDevice) X(QueueAudio) X(DequeueAudio) X(GetQueuedAudioSize) \
  X(GetAudioDeviceStatus)

struct SdlAudio {
#define TROV_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
  TROV_SDL_AUDIO(TROV_SDL_MEMBER)
#undef TROV_SDL_MEMBER
};

// The audio functions of the library, once; null with the reason when it is
// not there, or its audio cannot start.
const SdlAudio* LoadSdlAudio(std::string* error) {
  static SdlAudio lib;
  static std::string failed;
  static bool loaded = false;
  if (loaded) return &lib;
  if (!failed.empty()) {
    if (error) *error = failed;
    return nullptr;
  }
  void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    failed = std::string("the sound library libSDL2-2.0.so.0 cannot be loaded (") + (why ? why : "not found") +
             "); install libsdl2-2.0-0";
  } else {
#define TROV_SDL_RESOLVE(name)                                                   \
  lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, "SDL_" #name)); \
  if (!lib.name && failed.empty()) failed = "the sound library lacks SDL_" #name;
    TROV_SDL_AUDIO(TROV_SDL_RESOLVE)
#undef TROV_SDL_RESOLVE
    if (failed.empty() && lib.InitSubSystem(SDL_INIT_AUDIO) != 0)
      failed = std::string("no sound: ") + lib.GetError();
  }
  if (!failed.empty()) {
    if (error) *error = failed;
    return nullptr;
  }
  loaded = true;  // kept open for the life of the program
  return &lib;
}

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The device DEVICE names: its exact name, or the only one whose name holds it.
bool Choose(const SdlAudio& sdl, bool capture, const std::string& device, std::string* name, std::string* error) {
  if (device.empty()) {
    name->clear();
    return true;
  }
  std::vector<std::string> matches;
  const int n = sdl.GetNumAudioDevices(capture);
  for (int i = 0; i < n; ++i) {
    const char* d = sdl.GetAudioDeviceName(i, capture);
    if (!d) continue;
    if (device == d) {
      *name = d;
      return true;
    }
    if (Lower(d).find(Lower(device)) != std::string::npos) matches.push_back(d);
  }
  if (matches.size() == 1) {
    *name = matches[0];
    return true;
  }
  *error = std::string(matches.empty() ? "no " : "more than one ") + (capture ? "capture" : "playback") +
           " device called \"" + device + "\" (trov-modem devices lists them)";
  return false;
}

class SoundCard : public AudioDevice {
 public:
  SoundCard(const SdlAudio& sdl, SDL_AudioDeviceID in, SDL_AudioDeviceID out, double rate)
      : sdl_(sdl), in_(in), out_(out), rate_(rate) {}
  ~SoundCard() override {
    sdl_.CloseAudioDevice(in_);
    sdl_.CloseAudioDevice(out_);
  }
  double Rate() const override { return rate_; }
  bool Capture(std::vector<float>* out) override {
    if (sdl_.GetAudioDeviceStatus(in_) == SDL_AUDIO_STOPPED) return Failed("the capture device stopped");
    float buf[4096];
    while (Uint32 got = sdl_.DequeueAudio(in_, buf, sizeof buf)) out->insert(out->end(), buf, buf + got / sizeof(float));
    return true;
  }
  bool Play(const std::vector<float>& samples) override {
    if (sdl_.QueueAudio(out_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float))) != 0)
      return Failed(std::string("cannot play: ") + sdl_.GetError());
    return true;
  }
  bool Playing() override { return sdl_.GetQueuedAudioSize(out_) > 0; }
  std::string FailReason() const override { return reason_; }

 private:
  bool Failed(std::string why) {
    reason_ = std::move(why);
    return false;
  }
  const SdlAudio& sdl_;
  SDL_AudioDeviceID in_, out_;
  double rate_;
  std::string reason_;
};

}  // namespace

std::vector<std::string> SoundDevices(bool capture, std::string* error) {
  std::vector<std::string> names;
  const SdlAudio* sdl = LoadSdlAudio(error);
  if (!sdl) return names;
  const int n = sdl->GetNumAudioDevices(capture);
  for (int i = 0; i < n; ++i)
    if (const char* d = sdl->GetAudioDeviceName(i, capture)) names.push_back(d);
  return names;
}

std::unique_ptr<AudioDevice> OpenSoundCard(const std::string& device, int rate, std::string* error) {
  const SdlAudio* sdl = LoadSdlAudio(error);
  if (!sdl) return nullptr;
  std::string inName, outName;
  if (!Choose(*sdl, true, device, &inName, error) || !Choose(*sdl, false, device, &outName, error)) return nullptr;
  SDL_AudioSpec want{}, have{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = nullptr;  // queued both ways: nothing runs behind the program's back
  SDL_AudioDeviceID in = sdl->OpenAudioDevice(inName.empty() ? nullptr : inName.c_str(), 1, &want, &have,
                                              SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!in) {
    if (error) *error = std::string("cannot open the capture device: ") + sdl->GetError();
    return nullptr;
  }
  // playback at the rate capture got, so one modulator and one receiver serve
  want.freq = have.freq;
  SDL_AudioSpec got{};
  SDL_AudioDeviceID out = sdl->OpenAudioDevice(outName.empty() ? nullptr : outName.c_str(), 0, &want, &got, 0);
  if (!out) {
    if (error) *error = std::string("cannot open the playback device: ") + sdl->GetError();
    sdl->CloseAudioDevice(in);
    return nullptr;
  }
  sdl->PauseAudioDevice(in, 0);
  sdl->PauseAudioDevice(out, 0);
  return std::make_unique<SoundCard>(*sdl, in, out, have.freq);
}

}  // namespace trov
