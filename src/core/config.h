// Start-up defaults and the configuration file "\CFIG504.XXX".
#pragma once

#include <string>
#include <vector>

namespace trov {

struct Station;

// The configuration extension from the command line: the three characters
// after the first "/", else "TRV".
std::string ConfigExtension(const std::string& commandLine);
void SetStartupDefaults(Station& st);
// Reads the file; false when it does not exist (the first-run questions follow).
bool ReadConfig(Station& st);
void FirstRunQuestions(Station& st);
void PeriodsDialog(Station& st);
// The lines of the file as SaveConfig writes them: the 35 of the old
// layout and the forms of the packets sent.
std::vector<std::string> ConfigLines(const Station& st);
void SaveConfig(Station& st);
// The own record when none valid exists.
std::string DefaultOwnRecord(const Station& st, const std::string& call9, const std::string& tail);
// The own LATEST entry.
void WriteOwnLatest(Station& st);

}  // namespace trov
