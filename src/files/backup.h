// Backups of the whole state in BAKS\*.BK: save, reload (Load or Append) and
// the command-shell escape of the FILE menu.
#pragma once

#include <string>
#include <vector>

namespace trov {

struct Station;

// The ten sections of a backup file as text lines (CR LF added by the writer).
std::vector<std::string> BackupLines(const Station& st);

// What reading a backup did, for the operator's notice and for tests.
struct BackupReadResult {
  bool refused = false;   // header or view line not numbers: nothing changed
  bool truncated = false; // the file ended before its counts said
  int skipped = 0;        // lines not taken (past a table, not a number)
  int cut = 0;            // over-long lines cut to their record width
};

// Takes the lines of a backup into the tables. append: the Append key, which
// adds LATEST, P-list and messages behind those present and leaves the ALL
// list and the heard counts alone.
BackupReadResult ApplyBackup(Station& st, const std::vector<std::string>& lines, bool append);

// ".BK" unless the last name component already carries an extension.
std::string WithBkExtension(const std::string& name);
// The reload answer as a file name: "B" for BACKUP.BK, digits for the band's
// frequency file, ".BK" added.
std::string ReloadName(const std::string& answer, bool bandHF);

// FILE Save: asks for the name (FreqFile or BKddhhmm.BK by default).
bool SaveBackup(Station& st);
// Writes the backup under the answer or the default name; false (and said on
// the screen) when it could not be written.
bool SaveBackupAs(Station& st, const std::string& defaultName);
// Writes the backup under name without a question; false (and said on the
// screen, with *error the platform's code) when it could not be written.
bool WriteBackupFile(Station& st, const std::string& name, int* error = nullptr);
// BAKS made when it is missing, for the saves at the end of a run; false when
// it cannot be.
bool MakeBackupFolder(Station& st);
// FILE Load and Append: lists the backups, asks for a name and reads it; the
// CommandKey ("L" or not) decides between Load and Append.
void ReloadBackup(Station& st);
// FILE DOS: the operator's command shell in the terminal the station was
// started from.
void DosShell(Station& st);

}  // namespace trov
