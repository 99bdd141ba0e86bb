#include "tnc/modem_port.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/port_kinds.h"
#include "platform/sound_card.h"
#include "tnc/wav_audio.h"

namespace trov {

namespace {

// Samples wait here as bytes between the device and the demodulators: room
// for some seconds of a main loop held up by a modal wait.
constexpr size_t kAudioBuffer = 48000 * sizeof(float) * 30;

// The audio device as the byte transport the text TNC port wraps: what it
// hears arrives as the bytes of float samples.
class AudioTransport : public SerialPort {
 public:
  explicit AudioTransport(std::unique_ptr<AudioDevice> audio) : audio_(std::move(audio)), rx_(kAudioBuffer) {}
  bool Pump() override {
    heard_.clear();
    bool ok = audio_->Capture(&heard_);
    // whole samples only, so what follows an overflow still lines up
    const size_t room = (rx_.Capacity() - static_cast<size_t>(rx_.Size())) / sizeof(float);
    if (heard_.size() > room) {
      heard_.resize(room);
      overflow_ = true;
    }
    rx_.Append(std::string_view(reinterpret_cast<const char*>(heard_.data()), heard_.size() * sizeof(float)));
    return ok;
  }
  int Waiting() override { return rx_.Size() / static_cast<int>(sizeof(float)) * static_cast<int>(sizeof(float)); }
  std::string Read(int n) override { return rx_.Take(n); }
  bool Write(std::string_view) override { return true; }  // the modem plays through the device itself
  std::string FailReason() const override { return audio_->FailReason(); }
  AudioDevice* Device() { return audio_.get(); }

 private:
  std::unique_ptr<AudioDevice> audio_;
  RxBuffer rx_;
  std::vector<float> heard_;
};

// WAV files in place of the sound card.
class WavDevice : public AudioDevice {
 public:
  WavDevice(Clock& clock, int outRate) : clock_(clock), rate_(outRate), last_(clock.Now()) {}
  ~WavDevice() override {
    if (out_) std::fclose(out_);
  }
  bool OpenIn(const std::string& path, std::string* error) {
    reader_ = std::make_unique<WavReader>();
    if (!reader_->Open(path, error)) return false;
    rate_ = reader_->Rate();
    return true;
  }
  bool OpenOut(const std::string& path, std::string* error) {
    out_ = std::fopen(path.c_str(), "wb");
    if (!out_) {
      if (error) *error = std::strerror(errno);
      return false;
    }
    return Header();
  }
  double Rate() const override { return rate_; }
  bool Capture(std::vector<float>* out) override {
    // the file is heard at the pace of the clock; a clock set forward or
    // back does not skip through it
    const double now = clock_.Now();
    const double step = now - last_;
    last_ = now;
    if (step > 0) elapsed_ += std::min(step, kLongestStep);
    if (!reader_) return true;
    const auto due = static_cast<size_t>(elapsed_ * rate_);
    if (due > given_) {
      reader_->Read(due - given_, out);  // past the end of the file, nothing
      given_ = due;
    }
    return true;
  }
  bool Play(const std::vector<float>& samples) override {
    const double now = clock_.Now();
    end_ = std::max(end_, now) + static_cast<double>(samples.size()) / rate_;
    if (!out_) return true;
    // a little silence ahead of each transmission keeps them apart
    std::vector<float> gap(static_cast<size_t>(rate_ * 0.1), 0.0f);
    std::string pcm = Pcm16(gap.data(), gap.size()) + Pcm16(samples.data(), samples.size());
    if (std::fseek(out_, 0, SEEK_END) != 0 || std::fwrite(pcm.data(), 1, pcm.size(), out_) != pcm.size())
      return Failed();
    bytes_ += pcm.size();
    return Header();
  }
  bool Playing() override { return clock_.Now() < end_; }
  std::string FailReason() const override { return reason_; }

 private:
  static constexpr double kLongestStep = 5;
  bool Header() {
    std::string h = WavHeader(static_cast<int>(rate_), bytes_);
    if (std::fseek(out_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), out_) != h.size() ||
        std::fflush(out_) != 0)
      return Failed();
    return true;
  }
  bool Failed() {
    reason_ = std::strerror(errno);
    return false;
  }

  Clock& clock_;
  double rate_;
  double last_, elapsed_ = 0;
  size_t given_ = 0;
  std::unique_ptr<WavReader> reader_;
  std::FILE* out_ = nullptr;
  size_t bytes_ = 0;
  double end_ = 0;
  std::string reason_;
};

bool Number(const std::string& text, double lo, double hi, double* out) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end || !(v >= lo && v <= hi)) return false;
  *out = v;
  return true;
}

std::pair<std::unique_ptr<SerialPort>, AudioDevice*> Wrap(std::unique_ptr<AudioDevice> audio) {
  auto t = std::make_unique<AudioTransport>(std::move(audio));
  AudioDevice* raw = t->Device();
  return {std::move(t), raw};
}

}  // namespace

bool ParseModemTarget(const std::string& text, std::string* target, std::string* ptt, ModemOptions* o, int* rate,
                      std::string* error) {
  size_t comma = text.find(',');
  *target = text.substr(0, comma);
  while (comma != std::string::npos) {
    size_t next = text.find(',', comma + 1);
    std::string item = text.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
    comma = next;
    size_t eq = item.find('=');
    std::string key = item.substr(0, eq), value = eq == std::string::npos ? "" : item.substr(eq + 1);
    double v = 0;
    bool ok = eq != std::string::npos;
    if (!ok) {
    } else if (key == "ptt") {
      *ptt = value;
    } else if (key == "txdelay" && (ok = Number(value, 0, 2000, &v))) {
      o->txdelayMs = v;
    } else if (key == "txtail" && (ok = Number(value, 0, 1000, &v))) {
      o->txtailMs = v;
    } else if (key == "persist" && (ok = Number(value, 1, 256, &v))) {
      o->persist = v / 256;
    } else if (key == "slottime" && (ok = Number(value, 0, 1000, &v))) {
      o->slotSeconds = v / 1000;
    } else if (key == "rate" && (ok = Number(value, 8000, 192000, &v))) {
      *rate = static_cast<int>(v);
    } else {
      ok = false;
    }
    if (!ok) {
      if (error)
        *error = "bad option \"" + item +
                 "\" (ptt=KEYING, txdelay=MS, txtail=MS, persist=1-256, slottime=MS, rate=HZ)";
      return false;
    }
  }
  return true;
}

ModemPort::ModemPort(std::unique_ptr<AudioDevice> audio, std::unique_ptr<Ptt> ptt, std::shared_ptr<TextTnc> tnc,
                     size_t bufferSize, Clock& clock, const ModemOptions& options)
    : ModemPort(Wrap(std::move(audio)), std::move(ptt), std::move(tnc), bufferSize, clock, options) {}

ModemPort::ModemPort(std::pair<std::unique_ptr<SerialPort>, AudioDevice*> t, std::unique_ptr<Ptt> ptt,
                     std::shared_ptr<TextTnc> tnc, size_t bufferSize, Clock& clock, const ModemOptions& options)
    : TextTncPort(std::move(t.first), std::move(tnc), bufferSize, clock),
      audio_(t.second),
      ptt_(std::move(ptt)),
      opt_(options),
      rx_(audio_->Rate()),
      mod_(audio_->Rate()),
      rng_(options.seed ? options.seed : std::random_device{}()) {}

ModemPort::~ModemPort() {
  if (keyed_ && ptt_) {
    std::string ignored;
    ptt_->Set(false, &ignored);
  }
}

void ModemPort::FromTransport(std::string_view bytes) {
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  heard_.clear();
  rx_.Feed(samples.data(), samples.size(), &heard_);
  for (const auto& f : heard_) {
    std::string line;
    if (!frames_.Heard(f.bytes, &line)) continue;
    repaired_ += f.repaired;
    Hear(line);
  }
}

void ModemPort::Transmit(const Transmission& t) {
  std::string frame;
  if (frames_.ToSend(t, &frame)) queue_.push_back(std::move(frame));
}

bool ModemPort::Key(bool on) {
  keyed_ = on;
  std::string why;
  if (!ptt_ || ptt_->Set(on, &why)) return true;
  failed_ = true;
  failReason_ = why;
  notice_ = " *Modem: PTT failed*";
  keyed_ = false;
  return false;
}

void ModemPort::Access() {
  const double now = Now();
  if (keyed_) {
    if (!audio_->Playing()) Key(false);
    return;
  }
  if (queue_.empty()) return;
  if (rx_.CarrierDetect()) {
    // a packet on the air: wait for it, then a slot
    if (!busy_) ++deferred_;
    busy_ = true;
    nextSlot_ = now + opt_.slotSeconds;
    return;
  }
  busy_ = false;
  if (now < nextSlot_) return;
  nextSlot_ = now + opt_.slotSeconds;
  if (static_cast<double>(rng_()) / 4294967296.0 >= opt_.persist) return;
  if (!Key(true)) {
    for (size_t i = 0; i < queue_.size(); ++i) frames_.Drop("ptt-failed");
    queue_.clear();
    return;
  }
  std::vector<float> samples;
  mod_.Transmission(queue_, opt_.txdelayMs, opt_.txtailMs, &samples);
  if (!audio_->Play(samples)) {
    failed_ = true;
    failReason_ = audio_->FailReason();
    for (size_t i = 0; i < queue_.size(); ++i) frames_.Drop("unplayed");
  } else {
    sent_ += static_cast<long>(queue_.size());
  }
  queue_.clear();
}

bool ModemPort::Pump() {
  bool alive = TextTncPort::Pump();
  Access();
  return alive && !failed_;
}

std::string ModemPort::FailReason() const {
  return failReason_.empty() ? TextTncPort::FailReason() : failReason_;
}

std::string ModemPort::TakeNotice() {
  std::string s;
  s.swap(notice_);
  return s;
}

std::string ModemPort::LinkStatus() const {
  return "modem" + frames_.Status(0, " sent=" + std::to_string(sent_) + " deferred=" + std::to_string(deferred_) +
                                         " repaired=" + std::to_string(repaired_));
}

std::unique_ptr<AudioDevice> OpenWavAudio(const std::string& in, const std::string& out, int outRate,
                                          Clock& clock, std::string* error) {
  auto dev = std::make_unique<WavDevice>(clock, outRate);
  std::string why;
  if (!in.empty() && !dev->OpenIn(in, &why)) {
    if (error) *error = in + ": " + why;
    return nullptr;
  }
  if (!out.empty() && !dev->OpenOut(out, &why)) {
    if (error) *error = out + ": " + why;
    return nullptr;
  }
  return dev;
}

std::unique_ptr<SerialPort> OpenModemPort(const std::string& text, size_t bufferSize, Clock& clock,
                                          std::string* error) {
  const size_t colon = text.find(':');
  const std::string kind = text.substr(0, colon);
  std::string target, pttSpec, why;
  ModemOptions o;
  int rate = 48000;
  if (!ParseModemTarget(text.substr(colon + 1), &target, &pttSpec, &o, &rate, &why)) {
    if (error) *error = text + ": " + why;
    return nullptr;
  }
  std::unique_ptr<AudioDevice> audio;
  if (kind == "audio") {
    audio = OpenSoundCard(target, rate, &why);
  } else if (target.empty()) {
    why = "no file";
  } else {
    audio = OpenWavAudio(kind == "wav" ? target : "", kind == "wav-out" ? target : "", rate, clock, &why);
  }
  if (!audio) {
    if (error) *error = text + ": " + why;
    return nullptr;
  }
  auto ptt = OpenPtt(pttSpec, &why);
  if (!ptt && !why.empty()) {
    if (error) *error = text + ": " + why;
    return nullptr;
  }
  return std::make_unique<ModemPort>(std::move(audio), std::move(ptt), LinkTnc(text), bufferSize, clock, o);
}

void AddModemPortKinds(std::vector<PortKind>& kinds) {
  auto open = [](const std::string& target, int, size_t bufferSize, Clock& clock, std::string* error) {
    return OpenModemPort(target, bufferSize, clock, error);
  };
  for (const char* prefix : {"audio:", "wav:", "wav-out:"}) kinds.push_back({prefix, open});
}

}  // namespace trov
