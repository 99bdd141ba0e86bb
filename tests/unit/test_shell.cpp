// The command shell of the FILE menu: the user's $SHELL on the terminal the
// station was started from, with nothing on its command line; without a
// terminal it is not started at all.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/shell.h"
#include "support.h"

namespace trov {
namespace {

// Standard input replaced for the length of one test, then given back.
class StdinAs {
 public:
  explicit StdinAs(int fd) : saved_(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
  ~StdinAs() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("SHELL");
    oldShell_ = old ? old : "";
    hadShell_ = old != nullptr;
    // a shell that writes down how it was called and what its input is
    marker_ = dir_.path() + "/called";
    script_ = dir_.path() + "/fakeshell";
    std::ofstream(script_) << "#!/bin/sh\necho \"$# args: $*\" > " << marker_
                           << "\n[ -t 0 ] && echo tty >> " << marker_ << "\nexit 0\n";
    chmod(script_.c_str(), 0755);
  }
  void TearDown() override {
    if (hadShell_) setenv("SHELL", oldShell_.c_str(), 1);
    else unsetenv("SHELL");
  }
  std::string Marker() { return dir_.Read("called"); }
  testing::TempDir dir_;
  std::string marker_, script_, oldShell_;
  bool hadShell_ = false;
};

TEST_F(Shell, RunsTheUsersShellWithNoArgumentsOnTheTerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  // This shell ends only once the caller has idled (or after five seconds),
  // so a shell quicker than the first look cannot hide a caller that never idles.
  const std::string go = dir_.path() + "/go";
  std::ofstream(script_) << "#!/bin/sh\necho \"$# args: $*\" > " << marker_ << "\n[ -t 0 ] && echo tty >> "
                         << marker_ << "\nfor i in $(seq 500); do [ -e " << go
                         << " ] && exit 0; sleep 0.01; done\nexit 0\n";
  setenv("SHELL", script_.c_str(), 1);
  int idles = 0;
  {
    StdinAs in(slave);
    ASSERT_TRUE(HaveTerminal());
    EXPECT_EQ(RunInteractiveShell([&] {
                if (idles++ == 0) std::ofstream(go) << "";
              }),
              ShellResult::Ran);
  }
  close(slave);
  close(master);
  EXPECT_EQ(Marker(), "0 args: \ntty\n");
  EXPECT_GE(idles, 1);  // the caller kept its window alive while waiting
}

TEST_F(Shell, WithoutATerminalNothingIsStarted) {
  int devnull = open("/dev/null", O_RDONLY);
  ASSERT_GE(devnull, 0);
  setenv("SHELL", script_.c_str(), 1);
  {
    StdinAs in(devnull);
    EXPECT_FALSE(HaveTerminal());
    EXPECT_EQ(RunInteractiveShell(nullptr), ShellResult::NoTerminal);
  }
  close(devnull);
  EXPECT_EQ(Marker(), "");
}

TEST_F(Shell, AShellVariableThatIsNoFullPathFallsBackToBinSh) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  grantpt(master);
  unlockpt(master);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  // a relative name would be looked up along PATH: not taken
  setenv("SHELL", "fakeshell; touch pwned", 1);
  write(master, "exit\n", 5);
  {
    StdinAs in(slave);
    EXPECT_EQ(RunInteractiveShell(nullptr), ShellResult::Ran);
  }
  close(slave);
  close(master);
  EXPECT_EQ(Marker(), "");
}

}  // namespace
}  // namespace trov
