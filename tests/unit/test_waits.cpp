// Waits keep the input: while a question is on the screen the station takes
// what the TNC sends off the device (a real pseudo-terminal here, whose
// buffer in the kernel holds a few kilobytes), decodes none of it, and has
// every byte, in order, when the question is answered.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support.h"
#include "tnc/tnc.h"
#include "ui/prompts.h"

namespace trov {
namespace {

TEST(Waits, AnOpenQuestionKeepsEveryByteThePtyTncSends) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  const std::string slave = ptsname(master);

  testing::TestStation s;
  s.st.cfg.TncPresent = true;
  s.st.tncPort.Configure(
      &s.pf,
      [&](const std::string&, int baud, size_t buf, std::string* e) -> std::shared_ptr<SerialPort> {
        return OpenSerialSpec(slave, baud, buf, s.pf.clock(), e);
      },
      nullptr);
  ASSERT_TRUE(s.st.tncPort.Open("COM1:", 9600, kTncReceiveBuffer));

  // about 200 kB of monitored lines: far more than the kernel keeps
  std::string sent;
  for (int i = 0; i < 3000; ++i) {
    std::string line = "K" + std::to_string(i % 500) + "AB>BEACON:line " + std::to_string(i) + " ";
    sent += line + std::string(63 - line.size(), '.') + "\r";
  }
  size_t off = 0;
  const uint64_t readBefore = s.st.tnc.LinesRead;
  bool decodedMeanwhile = false;
  // each tick of the wait the TNC sends what its side of the pty takes
  s.pf.SetDeadline(s.pf.clock().Now());
  s.pf.SetHook([&] {
    if (off < sent.size()) {
      ssize_t n = write(master, sent.data() + off, sent.size() - off);
      if (n > 0) off += static_cast<size_t>(n);
    }
    if (s.st.tnc.LinesRead != readBefore) decodedMeanwhile = true;
    s.pf.SetDeadline(s.pf.clock().Now() + kTickSeconds / 2);
  });
  EXPECT_EQ(MenuPrompt(s.st, "A MENU NOBODY ANSWERS"), "");  // 15 s without a key
  s.pf.SetHook(nullptr);
  EXPECT_EQ(off, sent.size());  // the device was emptied all along
  EXPECT_FALSE(decodedMeanwhile);

  std::string got;
  for (int i = 0; i < 200 && got.size() < sent.size(); ++i) {
    if (s.st.tncPort.Waiting() > 0) {
      s.st.tncPort.ReadAllInto(got);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  EXPECT_EQ(got.size(), sent.size());
  EXPECT_TRUE(got == sent);  // every byte, oldest first
  EXPECT_EQ(s.st.tncPort.Drops(), LineDrops{});
  s.st.tncPort.Close();
  close(master);
}

}  // namespace
}  // namespace trov
