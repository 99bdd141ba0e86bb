// The station's own 1200 baud modem behind the text TNC: audio in from a
// sound card or a WAV file becomes monitor lines; converse lines and the
// beacon go out as UI frames, keyed by PTT once the channel is clear.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/ptt.h"
#include "platform/text_tnc.h"
#include "tnc/afsk.h"
#include "tnc/kiss_port.h"

namespace trov {

class Clock;

// What a modem hears and plays: a sound card, or WAV files in its place.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual double Rate() const = 0;
  // What was heard since the last call, appended; false when the device failed.
  virtual bool Capture(std::vector<float>* out) = 0;
  // Starts playing SAMPLES after what still plays; false when the device failed.
  virtual bool Play(const std::vector<float>& samples) = 0;
  // True while some of what was played has not sounded yet.
  virtual bool Playing() = 0;
  virtual std::string FailReason() const { return {}; }
};

struct ModemOptions {
  double txdelayMs = 300;  // flags ahead of the frames while the transmitter comes up
  double txtailMs = 30;    // and after them
  double persist = 63.0 / 256;  // the chance of keying up in a free slot
  double slotSeconds = 0.1;
  uint32_t seed = 0;  // of the persistence draws; 0: a random one
};

// The options part of "KIND:TARGET,ptt=KEYING,txdelay=MS,..." into OPTIONS;
// the part before the first comma in *TARGET, the ptt keying in *PTT.
bool ParseModemTarget(const std::string& text, std::string* target, std::string* ptt, ModemOptions* options,
                      int* rate, std::string* error);

class ModemPort : public TextTncPort {
 public:
  // PTT may be null (VOX, or nothing to key).
  ModemPort(std::unique_ptr<AudioDevice> audio, std::unique_ptr<Ptt> ptt, std::shared_ptr<TextTnc> tnc,
            size_t bufferSize, Clock& clock, const ModemOptions& options = {});
  ~ModemPort() override;
  bool Pump() override;
  std::string LinkStatus() const override;
  std::string TakeNotice() override;
  std::string FailReason() const override;
  // The channel is busy: a packet is being heard.
  bool CarrierDetect() const { return rx_.CarrierDetect(); }
  bool Keyed() const { return keyed_; }
  long Sent() const { return sent_; }
  const AfskReceiver& Receiver() const { return rx_; }

 protected:
  void FromTransport(std::string_view bytes) override;
  void Transmit(const Transmission& t) override;

 private:
  ModemPort(std::pair<std::unique_ptr<SerialPort>, AudioDevice*> transport, std::unique_ptr<Ptt> ptt,
            std::shared_ptr<TextTnc> tnc, size_t bufferSize, Clock& clock, const ModemOptions& options);
  // Keys up when the channel is free and the persistence draw allows, and
  // unkeys once the audio has sounded.
  void Access();
  bool Key(bool on);

  AudioDevice* audio_;  // owned by the transport
  std::unique_ptr<Ptt> ptt_;
  ModemOptions opt_;
  AfskReceiver rx_;
  AfskModulator mod_;
  FrameLink frames_;
  std::vector<std::string> queue_;
  std::vector<ReceivedFrame> heard_;
  std::mt19937 rng_;
  double nextSlot_ = 0;
  bool keyed_ = false;
  bool busy_ = false;
  bool failed_ = false;
  std::string failReason_, notice_;
  long sent_ = 0, deferred_ = 0, repaired_ = 0;
};

// "audio:[DEVICE][,ptt=KEYING][,txdelay=MS][,txtail=MS]", "wav:FILE" (audio in
// from a WAV file, at the pace of the clock) or "wav-out:FILE[,rate=N]" (what
// the station sends, written to a WAV file).
std::unique_ptr<SerialPort> OpenModemPort(const std::string& target, size_t bufferSize, Clock& clock,
                                          std::string* error);

// WAV files in place of a sound card: IN is heard at the pace of CLOCK (null:
// silence); what is played is written to OUT (empty: dropped), each
// transmission after a little silence, the file kept whole after each.
std::unique_ptr<AudioDevice> OpenWavAudio(const std::string& in, const std::string& out, int outRate,
                                          Clock& clock, std::string* error);

}  // namespace trov
