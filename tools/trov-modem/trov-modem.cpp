// The station's modem on WAV files:
//   trov-modem decode FILE.wav          monitor lines of every frame, then the count
//   trov-modem encode OUT.wav [LINES]   frames from monitor lines (stdin without LINES)
//   trov-modem gen OUT.wav [options]    generated test traffic, its lines on stdout
//   trov-modem quality [options]        decoding figures on generated traffic
//   trov-modem noise [options]          frames found in white noise alone (none, it should be)
//   trov-modem devices                  the sound cards' capture and playback devices
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sound_card.h"
#include "tnc/afsk.h"
#include "tnc/afsk_testaudio.h"
#include "tnc/ax25.h"
#include "tnc/wav_audio.h"

using namespace trov;

namespace {

int Usage() {
  std::cerr << "usage: trov-modem decode FILE.wav [--no-repair]\n"
               "       trov-modem encode OUT.wav [LINES] [--rate HZ] [--txdelay MS] [--txtail MS]\n"
               "       trov-modem gen OUT.wav [--frames N] [--rate HZ] [--noise X] [--ramp X] [--deemphasis]\n"
               "                              [--clock-error E] [--seed N] [--info BYTES]\n"
               "       trov-modem quality [--frames N] [--rate HZ] [--seed N] [--steps X,Y,...]\n"
               "       trov-modem noise [--seconds S] [--rate HZ] [--seed N]\n"
               "       trov-modem devices\n";
  return 2;
}

struct Args {
  std::vector<std::string> plain;
  double rate = 44100, seconds = 3600, noise = 0, ramp = -1, clockError = 0, txdelay = 300, txtail = 30;
  int frames = 100, seed = 1, info = 50;
  bool deemphasis = false, repair = true;
  std::string steps = "0,0.25,0.5,0.75,1,1.25,1.5,1.75,2";
};

bool Parse(int argc, char** argv, Args* a) {
  for (int i = 2; i < argc; ++i) {
    std::string s = argv[i];
    auto num = [&](double* v) {
      if (i + 1 >= argc) return false;
      char* end = nullptr;
      *v = std::strtod(argv[++i], &end);
      return *end == 0;
    };
    double v = 0;
    bool ok = true;
    if (s == "--rate") ok = num(&a->rate) && a->rate >= 8000 && a->rate <= 192000;
    else if (s == "--noise") ok = num(&a->noise) && a->noise >= 0;
    else if (s == "--seconds") ok = num(&a->seconds) && a->seconds > 0;
    else if (s == "--ramp") ok = num(&a->ramp) && a->ramp >= 0;
    else if (s == "--clock-error") ok = num(&a->clockError) && std::abs(a->clockError) < 0.05;
    else if (s == "--txdelay") ok = num(&a->txdelay) && a->txdelay >= 0;
    else if (s == "--txtail") ok = num(&a->txtail) && a->txtail >= 0;
    else if (s == "--frames") ok = num(&v) && v >= 1 && v <= 100000, a->frames = static_cast<int>(v);
    else if (s == "--seed") ok = num(&v) && v >= 0, a->seed = static_cast<int>(v);
    else if (s == "--info") ok = num(&v) && v >= 20 && v <= 256, a->info = static_cast<int>(v);
    else if (s == "--steps" && i + 1 < argc) a->steps = argv[++i];
    else if (s == "--deemphasis") a->deemphasis = true;
    else if (s == "--no-repair") a->repair = false;
    else if (!s.empty() && s[0] == '-') ok = false;
    else a->plain.push_back(s);
    if (!ok) {
      std::cerr << "trov-modem: bad option " << s << "\n";
      return false;
    }
  }
  return true;
}

bool ReadFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out.flush());
}

int Decode(const Args& a) {
  if (a.plain.size() != 1) return Usage();
  std::string bytes, error;
  WavAudio w;
  if (!ReadFile(a.plain[0], &bytes) || !ParseWav(bytes, &w, &error)) {
    std::cerr << "trov-modem: " << a.plain[0] << ": " << (error.empty() ? std::strerror(errno) : error) << "\n";
    return 1;
  }
  AfskReceiver rx(w.rate, a.repair);
  std::vector<ReceivedFrame> got;
  rx.Feed(w.samples.data(), w.samples.size(), &got);
  long shown = 0, dropped = 0;
  for (const auto& f : got) {
    UiFrame u;
    if (DecodeUiFrame(f.bytes, &u) != Ax25Result::kOk) {
      ++dropped;
      continue;
    }
    ++shown;
    std::cout << MonitorLine(u) << "\n";
  }
  std::cout << shown << " frames";
  if (rx.Repaired()) std::cout << " (" << rx.Repaired() << " mended)";
  if (dropped) std::cout << ", " << dropped << " not UI frames";
  std::cout << "\n";
  return 0;
}

int Encode(const Args& a) {
  if (a.plain.empty() || a.plain.size() > 2) return Usage();
  std::string text;
  if (a.plain.size() == 2) {
    if (!ReadFile(a.plain[1], &text)) {
      std::cerr << "trov-modem: " << a.plain[1] << ": " << std::strerror(errno) << "\n";
      return 1;
    }
  } else {
    std::stringstream ss;
    ss << std::cin.rdbuf();
    text = ss.str();
  }
  AfskModulator mod(a.rate);
  std::vector<float> audio(static_cast<size_t>(a.rate * 0.2), 0.0f);
  std::istringstream in(text);
  std::string line;
  int n = 0, bad = 0;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty()) continue;
    UiFrame f;
    std::string frame;
    if (!ParseMonitorLine(line, &f) || !EncodeUiFrame(f, &frame)) {
      std::cerr << "trov-modem: cannot send: " << line << "\n";
      ++bad;
      continue;
    }
    mod.Transmission({frame}, a.txdelay, a.txtail, &audio);
    audio.resize(audio.size() + static_cast<size_t>(a.rate * 0.2), 0.0f);
    ++n;
  }
  if (!WriteFile(a.plain[0], MakeWav(audio, static_cast<int>(a.rate)))) {
    std::cerr << "trov-modem: " << a.plain[0] << ": cannot write\n";
    return 1;
  }
  std::cout << n << " frames\n";
  return bad ? 1 : 0;
}

int Generate(const Args& a) {
  if (a.plain.size() != 1) return Usage();
  auto frames = TestFrames(a.frames, static_cast<uint32_t>(a.seed), static_cast<size_t>(a.info));
  TestAudioOptions o;
  o.rate = a.rate;
  o.noise = a.noise;
  o.deemphasis = a.deemphasis;
  o.clockError = a.clockError;
  o.seed = static_cast<uint32_t>(a.seed);
  // --ramp X: the noise grows from none on the first frame to X on the last
  if (a.ramp >= 0)
    for (int i = 0; i < a.frames; ++i) o.noisePerFrame.push_back(a.frames > 1 ? a.ramp * i / (a.frames - 1) : 0);
  auto audio = MakeTestAudio(frames, o);
  if (!WriteFile(a.plain[0], MakeWav(audio, static_cast<int>(a.rate)))) {
    std::cerr << "trov-modem: " << a.plain[0] << ": cannot write\n";
    return 1;
  }
  for (const auto& f : frames) {
    UiFrame u;
    DecodeUiFrame(f, &u);
    std::cout << MonitorLine(u) << "\n";
  }
  return 0;
}

// Frames of SENT found in the audio, frames given that were never sent, and
// of those the ones the station drops (no sound address field).
void Count(const std::vector<std::string>& sent, const std::vector<float>& audio, double rate, int* found,
           int* unknown, int* dropped, double* seconds) {
  AfskReceiver rx(rate);
  std::vector<ReceivedFrame> got;
  auto t0 = std::chrono::steady_clock::now();
  rx.Feed(audio.data(), audio.size(), &got);
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::vector<std::string> sorted = sent;
  std::sort(sorted.begin(), sorted.end());
  *found = *unknown = 0;
  for (const auto& g : got) {
    UiFrame u;
    if (DecodeUiFrame(g.bytes, &u) != Ax25Result::kOk) {
      ++*dropped;  // the station would drop it
      continue;
    }
    if (std::binary_search(sorted.begin(), sorted.end(), g.bytes)) ++*found;
    else ++*unknown;
  }
}

int Quality(const Args& a) {
  std::vector<double> steps;
  std::stringstream ss(a.steps);
  for (std::string s; std::getline(ss, s, ',');) steps.push_back(std::atof(s.c_str()));
  auto frames = TestFrames(a.frames, static_cast<uint32_t>(a.seed), static_cast<size_t>(a.info));
  std::printf("frames decoded of %d (%d-byte information fields, %.0f Hz, clock off by up to 0.5 %%, "
              "random phase and level)\n",
              a.frames, a.info, a.rate);
  std::printf("%-8s %-14s %-14s\n", "noise", "flat", "de-emphasised");
  double audioSeconds = 0, cpu = 0;
  long wrong = 0;
  int dropped = 0;
  for (double step : steps) {
    std::printf("%-8.2f", step);
    for (bool de : {false, true}) {
      TestAudioOptions o;
      o.rate = a.rate;
      o.noise = step;
      o.deemphasis = de;
      o.clockError = 0.005;
      o.seed = static_cast<uint32_t>(a.seed) * 1000 + static_cast<uint32_t>(step * 100) + (de ? 500 : 0);
      auto audio = MakeTestAudio(frames, o);
      int found = 0, unknown = 0;
      double secs = 0;
      Count(frames, audio, a.rate, &found, &unknown, &dropped, &secs);
      std::printf(" %-14d", found);
      audioSeconds += static_cast<double>(audio.size()) / a.rate;
      cpu += secs;
      wrong += unknown;
    }
    std::printf("\n");
  }
  // the standard ramp: 100 frames, noise from none to twice the signal
  for (bool de : {false, true}) {
    auto set = TestFrames(100, static_cast<uint32_t>(a.seed) + 7, static_cast<size_t>(a.info));
    TestAudioOptions o;
    o.rate = a.rate;
    o.deemphasis = de;
    o.clockError = 0.005;
    o.seed = static_cast<uint32_t>(a.seed) + 3;
    for (int i = 0; i < 100; ++i) o.noisePerFrame.push_back(2.0 * i / 99);
    auto audio = MakeTestAudio(set, o);
    int found = 0, unknown = 0;
    double secs = 0;
    Count(set, audio, a.rate, &found, &unknown, &dropped, &secs);
    std::printf("noise rising 0 to 2, %s: %d of 100\n", de ? "de-emphasised" : "flat", found);
    audioSeconds += static_cast<double>(audio.size()) / a.rate;
    cpu += secs;
    wrong += unknown;
  }
  std::printf("frames given that were never sent: %ld (and %d more the station drops for their address field)\n",
              wrong, dropped);
  std::printf("decoding speed: %.0f times real time (%.0f s of audio in %.1f s)\n", audioSeconds / cpu, audioSeconds,
              cpu);
  return 0;
}

// White noise alone, a minute at a time at a level that changes each minute:
// frames whose check passed, and of those the ones the station would show.
int Noise(const Args& a) {
  AfskReceiver rx(a.rate, a.repair);
  std::vector<ReceivedFrame> got;
  TestRandom levels(static_cast<uint32_t>(a.seed));
  double done = 0, cpu = 0;
  long shown = 0, checked = 0;
  for (uint32_t minute = 0; done < a.seconds; ++minute) {
    const double secs = std::min(60.0, a.seconds - done);
    const auto noise = TestNoise(static_cast<size_t>(secs * a.rate), 0.01 + 0.3 * levels.Uniform(),
                                 static_cast<uint32_t>(a.seed) * 100000 + minute);
    got.clear();
    auto t0 = std::chrono::steady_clock::now();
    rx.Feed(noise.data(), noise.size(), &got);
    cpu += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    done += secs;
    for (const auto& f : got) {
      ++checked;
      UiFrame u;
      if (DecodeUiFrame(f.bytes, &u) == Ax25Result::kOk) {
        ++shown;
        std::cout << "false frame: " << MonitorLine(u) << "\n";
      }
    }
  }
  std::printf("%.0f s of white noise: %ld frames shown (%ld passed the check, %ld of them mended; "
              "%ld candidates failed it); %.0f times real time\n",
              done, shown, checked, rx.Repaired(), rx.BadChecks(), done / cpu);
  return shown ? 1 : 0;
}

int Devices() {
  std::string error;
  for (bool capture : {true, false}) {
    auto names = SoundDevices(capture, &error);
    if (!error.empty()) {
      std::cerr << "trov-modem: " << error << "\n";
      return 1;
    }
    std::cout << (capture ? "capture:" : "playback:") << "\n";
    for (const auto& n : names) std::cout << "  " << n << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  Args a;
  if (!Parse(argc, argv, &a)) return 2;
  std::string cmd = argv[1];
  if (cmd == "decode") return Decode(a);
  if (cmd == "encode") return Encode(a);
  if (cmd == "gen") return Generate(a);
  if (cmd == "quality") return Quality(a);
  if (cmd == "noise") return Noise(a);
  if (cmd == "devices") return Devices();
  return Usage();
}
