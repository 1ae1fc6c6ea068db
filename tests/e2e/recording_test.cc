// Runs kept with --record: the recording replays the run to the same display memory, a file in
// the way is refused before the run, and a run killed half-way leaves a recording of what it
// had taken, which replays as the start of the run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"

namespace panel {
namespace {

using panel::testing::file_text;
using testing::kPanel400;
using testing::kPanel480;
using testing::Program;
using testing::run_headless;
using testing::RunResult;

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The recording without its first line, the comment that names the program and its version.
std::string after_comment(const std::string& recording) {
  const std::size_t end = recording.find('\n');
  return end == std::string::npos ? "" : recording.substr(end + 1);
}

TEST(Recording, AHeadlessRecordingStatesWhatWasTakenAndWhen) {
  const panel::testing::TempDir dir;
  const std::string keys = dir.file("run.keys");
  const RunResult run =
      run_headless(kPanel480, "+3 x a ENTER*16 SPACE +10 #59", {"--record", keys});
  EXPECT_EQ(run.exit_status, 0);
  const std::string recording = file_text(keys);
  EXPECT_TRUE(recording.starts_with("; panel480 ")) << recording;
  std::string expected = "CLOCK=0\n+3 x\na\n";
  for (int i = 0; i < 16; ++i) expected += "ENTER\n";
  // The ; was due while firing and the poll of the tenth round took it; the script was over
  // then, and the run ended at the next poll, after the eleventh.
  expected += "SPACE\n+10 #59\n+1\n";
  EXPECT_EQ(after_comment(recording), expected);
}

TEST(Recording, ReplaysTheRunFromTheOneFile) {
  struct Case {
    const Program* program;
    std::string keys;
    std::vector<std::string> more;
  };
  // clang-format off
  const Case cases[] = {
    {&kPanel400, "c ENTER SPACE ENTER*3 SPACE ENTER*12 SPACE +3 SPACE +40 SPACE +7 SPACE +9", {}},
    {&kPanel480, "b ENTER*16 SPACE +60 SPACE +300 SPACE +17 x +2",                        {}},
    {&kPanel480, "d ENTER*16 SPACE +455",                      {"--clock-start", "65500"}},  // wraps
    {&kPanel400, "a ENTER*16 SPACE +501 x y",                                              {}},
    {&kPanel400, "Q a ENTER*16 +9 SPACE SPACE SPACE +1",                                   {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program->name) + " '" + c.keys + "'");
    const panel::testing::TempDir dir;
    const std::string keys = dir.file("run.keys");
    std::vector<std::string> record = c.more;
    record.insert(record.end(), {"--record", keys});
    const RunResult recorded = run_headless(*c.program, c.keys, record);
    const panel::testing::Finished replay =
        panel::testing::run_to_end({c.program->path, "--frontend", "headless", "--keys-file", keys,
                                    "--dump-memory", dir.file("replay.bin")});
    ASSERT_TRUE(replay.status);
    EXPECT_EQ(*replay.status, recorded.exit_status) << replay.err;
    const std::string dump = file_text(dir.file("replay.bin"));
    EXPECT_EQ(std::vector<std::uint8_t>(dump.begin(), dump.end()), recorded.picture.memory());
  }
}

TEST(Recording, WhatIsInTheWayIsRefusedBeforeTheRun) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // RECORD is the recording, DIR the folder
    int status;
    std::string message;  // in what the program says
    std::string left;     // what RECORD holds afterwards
  };
  const std::string earlier = "earlier recording\n";
  // clang-format off
  const Case cases[] = {
    {"an existing file",       {"--record", "RECORD"}, 2,
      "cannot record to RECORD: File exists (--record-force writes over it)", earlier},
    {"a folder",               {"--record", "DIR"}, 2, "cannot record to DIR: File exists", ""},
    {"a missing folder",       {"--record", "DIR/none/run.keys"}, 2,
      "cannot record to DIR/none/run.keys: No such file or directory", ""},
    {"a full device",          {"--record-force", "--record", "DIR/full"}, 2,
      "cannot write DIR/full: No space left on device", ""},
    {"the dump",               {"--record", "DIR/run.bin", "--dump-memory", "DIR/./run.bin"}, 2,
      "--dump-memory DIR/./run.bin and --record DIR/run.bin are the same file", ""},
    {"an existing file, forced", {"--record-force", "--record", "RECORD"}, 0, "", "; panel400"},
    {"a FIFO no one reads",    {"--record", "DIR/fifo"}, 2,
      "cannot record to DIR/fifo: no one reads the FIFO yet (start its reader first)", earlier},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const panel::testing::TempDir dir;
    const std::string record = dir.file("run.keys");
    write_file(record, earlier);
    ASSERT_EQ(::mknod(dir.file("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::vector<std::string> argv{kPanel400.path, "--frontend", "headless", "--keys", "a ENTER"};
    const auto spelt = [&](std::string arg) {
      for (const auto& [name, path] : {std::pair{std::string("RECORD"), record},
                                       std::pair{std::string("DIR"), dir.file("")}}) {
        for (std::size_t at; (at = arg.find(name)) != std::string::npos;) {
          std::string place = path;
          if (name == "DIR") place.pop_back();  // no trailing /
          arg.replace(at, name.size(), place);
        }
      }
      return arg;
    };
    for (const std::string& arg : c.args) argv.push_back(spelt(arg));
    const panel::testing::Finished finished = panel::testing::run_to_end(argv);
    ASSERT_TRUE(finished.status);
    EXPECT_EQ(*finished.status, c.status) << finished.err;
    EXPECT_NE(finished.err.find(spelt(c.message)), std::string::npos) << finished.err;
    EXPECT_TRUE(file_text(record).starts_with(c.left)) << file_text(record);
  }
}

// A disk too full for the recording's first line: nothing ran, and nothing is left, so that the
// same command runs once there is room.
TEST(Recording, ADiskWithoutRoomLeavesNoFileAndTheSameCommandRunsLater) {
  const panel::testing::TempDir dir;
  const std::string keys = dir.file("run.keys");
  const std::string command = "exec '" + std::string(kPanel480.path) +
                              "' --frontend headless --keys 'a ENTER' --record '" + keys + "'";
  // The limit is the program's alone: what it says goes through a pipe, which has none.
  const panel::testing::Finished full = panel::testing::run_to_end(
      {"bash", "-c", "set -o pipefail; (ulimit -f 0; " + command + ") 2>&1 | cat >&2"});
  EXPECT_EQ(full.status, 2) << full.err;
  EXPECT_EQ(full.err,
            "panel480: cannot write " + keys + ": File too large\nTry 'panel480 --help'.\n");
  EXPECT_TRUE(dir.entries().empty());
  const panel::testing::Finished later = panel::testing::run_to_end({"bash", "-c", command});
  EXPECT_EQ(later.status, 0) << later.err;
  EXPECT_NE(file_text(keys).find("\nCLOCK=0\na\nENTER\n"), std::string::npos) << file_text(keys);
}

// '-' and /dev/stdout are standard output for the recording as for every output; no file of
// that name is made.
TEST(Recording, DashAndDevStdoutAreStandardOutput) {
  for (const char* name : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(name);
    const panel::testing::TempDir dir;
    panel::testing::ChildProcess run(
        {kPanel480.path, "--frontend", "headless", "--keys", "a ENTER", "--record", name}, {},
        dir.file(""));
    EXPECT_EQ(run.wait_exit(std::chrono::seconds(30)), 0) << run.messages();
    EXPECT_TRUE(run.output().starts_with("; panel480 ")) << run.output();
    EXPECT_NE(run.output().find("\nCLOCK=0\na\nENTER\n"), std::string::npos) << run.output();
    EXPECT_TRUE(dir.entries().empty());
  }
}

TEST(Recording, AClockStartOnTheCommandLineAndInTheFileIsRefused) {
  const panel::testing::TempDir dir;
  write_file(dir.file("run.keys"), "; by hand\nCLOCK=7 a\n");
  const panel::testing::Finished finished =
      panel::testing::run_to_end({kPanel480.path, "--frontend", "headless", "--keys-file",
                                  dir.file("run.keys"), "--clock-start", "7"});
  ASSERT_TRUE(finished.status);
  EXPECT_EQ(*finished.status, 2);
  EXPECT_NE(finished.err.find("--clock-start and CLOCK= in"), std::string::npos) << finished.err;
}

TEST(Recording, AWindowThatCannotOpenLeavesNoRecording) {
  const panel::testing::TempDir dir;
  const panel::testing::Finished finished = panel::testing::run_to_end(
      {kPanel480.path, "--frontend", "window", "--record", dir.file("run.keys")},
      {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  ASSERT_TRUE(finished.status);
  EXPECT_EQ(*finished.status, 2) << finished.err;
  EXPECT_TRUE(dir.entries().empty());
}

// A run that would go on for a quarter of an hour is killed once its recording holds the
// second SPACE; what it holds then replays as that much of the run.
TEST(Recording, ARunKilledHalfWayLeavesARecordingOfItsStart) {
  const panel::testing::TempDir dir;
  const std::string keys = dir.file("run.keys");
  panel::testing::ChildProcess run({kPanel400.path, "--frontend", "headless", "--keys",
                                    "a ENTER*16 SPACE +40 SPACE +4294967295", "--record", keys},
                                   {});
  ASSERT_TRUE(run.started());
  panel::testing::eventually(
      [&] { return file_text(keys).find("+40 SPACE\n") != std::string::npos; },
      panel::testing::kPatience, std::chrono::milliseconds(5));
  run.signal(SIGKILL);
  ASSERT_EQ(run.wait_exit(std::chrono::seconds(10)), -1);
  const std::string cut = file_text(keys);
  ASSERT_NE(cut.find("+40 SPACE\n"), std::string::npos) << cut;
  EXPECT_TRUE(cut.ends_with("+40 SPACE\n")) << cut;  // no trailing pause: the run never ended

  const RunResult replayed = run_headless(kPanel400, cut);
  const RunResult prefix = run_headless(kPanel400, "a ENTER*16 SPACE +40 SPACE");
  EXPECT_EQ(replayed.exit_status, prefix.exit_status);
  EXPECT_EQ(replayed.picture.memory(), prefix.picture.memory());
}

}  // namespace
}  // namespace panel
