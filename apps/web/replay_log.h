// The page's run as a key script that plays it again headless: every key the program took,
// after as many waited ticks as the run waited since the key before it, and display memory as
// it stood when the program next asked for a key, which is where a headless run of that
// script stops. The waits are counted, not the ticks, so a firing step whose wait woke late
// replays the same; a wait of several ticks that wakes late (between two bursts, while the
// Temp bar cools) may not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/pc_services.h"

namespace panel {

class ReplayLog final : public PcServices {
 public:
  ReplayLog(PcServices& pc, std::span<const std::uint8_t> memory) : pc_(pc), memory_(memory) {}

  void set_video_mode(std::uint8_t mode) override { pc_.set_video_mode(mode); }
  std::uint8_t read_key_wait() override;
  std::uint8_t poll_key() override;
  std::uint16_t tick_count() override { return pc_.tick_count(); }
  void await_next_tick() override;
  void delay_pause() override { pc_.delay_pause(); }

  // "+3 #97 +0 #13 …": the keys taken so far with the waited ticks before each.
  std::string script() const;
  // Display memory at the first ask for a key after the last key taken; empty until the
  // program asks.
  const std::vector<std::uint8_t>& picture_at_ask() const;
  // How many keys the program has taken, and whether it has asked for one since the last.
  std::size_t keys_taken() const { return taken_.size(); }
  bool asked() const { return asked_; }

 protected:
  void end_run(std::uint8_t code) override { pc_.exit_program(code); }

 private:
  struct Taken {
    std::uint8_t code;
    std::uint64_t waited_ticks;
  };

  void asking();
  std::uint8_t took(std::uint8_t code);

  PcServices& pc_;
  std::span<const std::uint8_t> memory_;
  std::vector<Taken> taken_;
  std::uint64_t waited_ = 0;  // since the last key taken
  bool key_just_taken_ = false;
  bool asked_ = false;  // picture_at_ask_ holds the ask after the last key
  std::vector<std::uint8_t> picture_at_ask_;
};

}  // namespace panel
