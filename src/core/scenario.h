// The scenario runner: runs the whole program against the virtual clock with
// the TNC port, the instrument port and the keyboard fed by a script, and
// prints tables, screen rows and what was sent on request.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/escapes.h"
#include "platform/headless.h"

namespace trov {

struct Station;

struct ScriptCommand {
  int line = 0;
  std::string verb;
  std::string arg;
};

// Parses a script; on a bad line returns false with "script:LINE: reason".
bool ParseScript(const std::string& text, std::vector<ScriptCommand>* out, std::string* error);
// One key by name ("Enter", "F3", "Alt-X", "a" ...); false when unknown.
// Bytes written to a port as lines: one per carriage return, control bytes as
// ^X. With the write stamps of the pipe, ends[i] becomes the clock second at
// which line i was complete.
std::vector<std::string> SentLines(const std::string& bytes,
                                   const std::vector<std::pair<size_t, double>>* stamps = nullptr,
                                   std::vector<double>* ends = nullptr);
bool KeyByName(const std::string& name, std::string* key);
// Code page 437 text as UTF-8, control characters as their screen glyphs.
std::string Cp437ToUtf8(const std::string& s);

class ScenarioRunner {
 public:
  ScenarioRunner(HeadlessPlatform& pf, std::vector<ScriptCommand> commands, std::ostream& out);
  // The pipes that stand for the TNC and the instrument port.
  std::shared_ptr<PipePort> TncPipe() { return tnc_; }
  std::shared_ptr<PipePort> InstPipe() { return inst_; }
  // Runs the script with the station; returns the exit code.
  int Run(Station& st);

 private:
  void Execute(const ScriptCommand& c);
  void Dump(const std::string& what);
  void OnDeadline();

  HeadlessPlatform& pf_;
  std::vector<ScriptCommand> cmds_;
  size_t next_ = 0;
  std::ostream& out_;
  Station* st_ = nullptr;
  bool programRunning_ = false;
  std::shared_ptr<PipePort> tnc_ = std::make_shared<PipePort>(kTncReceiveBuffer);
  std::shared_ptr<PipePort> inst_ = std::make_shared<PipePort>(kInstReceiveBuffer);
};

// name=value lines of the station's counts, indexes, flags, periods and settings.
std::vector<std::pair<std::string, std::string>> StationVars(const Station& st);

}  // namespace trov
