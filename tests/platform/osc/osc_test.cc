// Show control's decisions alone: what each message asks, the addresses the options give, and
// the events as the messages a desk is sent.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/osc/osc_addresses.h"
#include "platform/osc/osc_commands.h"
#include "platform/osc/osc_events.h"

namespace panel {
namespace {

// The command as words: "key 13", "keys 3", "cue 0", "state", "ignored", "refused: ...".
std::string said(const OscCommand& command) {
  // std::get_if gives null when the variant holds another alternative, so control falls through to
  // the tests below. Key, Keys and StartAt arrive as one Cue type, and its kind picks the word.
  if (const auto* cue = std::get_if<Cue>(&command)) {
    switch (cue->kind) {
      case Cue::Kind::Key:
        return "key " + std::to_string(cue->code);
      // The number is how many keys the parsed script holds, not how many words it was written in:
      // "a ENTER*3 +2" gives 4, one for a and three for ENTER, while +2 adds none.
      case Cue::Kind::Keys:
        return "keys " + std::to_string(cue->script.keys.size());
      case Cue::Kind::StartAt:
        return "cue " + std::to_string(cue->script.keys.size());
    }
  }
  if (std::holds_alternative<osc::State>(command)) return "state";
  if (std::holds_alternative<osc::Ignored>(command)) return "ignored";
  // std::get throws std::bad_variant_access if the command is none of the alternatives tried here,
  // so an alternative added to OscCommand needs its own branch above this line.
  return "refused: " + std::get<osc::Refused>(command).words;
}

// What the command line says of a bad --keys, after the option's name.
std::string refusal(const std::string& script) {
  // Call this with a script that fails to parse. For a good one std::get throws instead of
  // returning words. Taking the text from the parser keeps the expected refusals equal to the
  // command line's without copying them into the table.
  return describe(std::get<KeyScriptError>(parse_key_script(script)));
}

// The rows separate two outcomes. An unknown address, or arguments of the wrong type or number, is
// ignored; the right type with text that cannot be used is refused with a reason. A restart reads
// the same as a cue with an empty script: both are "cue 0".
TEST(OscCommands, EachAddressTakesItsTypesAndRefusesABadScriptInTheCommandLinesWords) {
  // Shared by three rows that each miss "one key" in a different way: "a b" is two keys, "+3" is
  // no key at all, and a lone tab is only white space.
  const std::string kNotOneKey =
      "refused: key: takes one key, such as ENTER, a or #13; /mp701e/keys plays a script";
  struct Case {
    OscMessage message;
    std::string command;
  };
  // clang-format off
  const Case cases[] = {
    {{"/mp701e/key", {osc_string("ENTER")}},           "key 13"},
    {{"/mp701e/key", {osc_string("a")}},               "key 97"},
    {{"/mp701e/key", {osc_string("#35")}},             "key 35"},
    {{"/mp701e/key", {osc_string("a b")}},             kNotOneKey},
    {{"/mp701e/key", {osc_string("+3")}},              kNotOneKey},
    {{"/mp701e/key", {osc_string("\t")}},              kNotOneKey},
    {{"/mp701e/key", {osc_int(13)}},                   "ignored"},
    {{"/mp701e/key", {}},                              "ignored"},
    {{"/mp701e/keys", {osc_string("a ENTER*3 +2")}},   "keys 4"},
    {{"/mp701e/keys", {osc_string("ENTERX")}},         "refused: keys: " + refusal("ENTERX")},
    {{"/mp701e/cue", {osc_string("")}},                "cue 0"},
    {{"/mp701e/cue", {osc_string("b ENTER*16")}},      "cue 17"},
    {{"/mp701e/cue", {osc_string("a #300")}},          "refused: cue: " + refusal("a #300")},
    {{"/mp701e/restart", {}},                          "cue 0"},
    {{"/mp701e/restart", {osc_int(1)}},                "ignored"},
    {{"/mp701e/state", {}},                            "state"},
    {{"/mp701e/State", {}},                            "ignored"},
    {{"/mp701e/", {}},                                 "ignored"},
    {{"/other/key", {osc_string("a")}},                "ignored"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // A failure prints the address, which several rows share; the command text in the same failure
    // tells them apart.
    EXPECT_EQ(said(interpret(c.message)), c.command) << c.message.address;
  }
}

TEST(OscAddresses, ReadsListenSendAndAllowOrSaysWhyNot) {
  // Folds both results of parse_listen into one string, so good and bad input can be compared
  // alike. An empty host is what a bare port leaves, and it is printed as "loopback" to keep it
  // distinct from an explicit 0.0.0.0.
  const auto listen = [](std::string_view text) -> std::string {
    auto r = parse_listen(text);
    if (auto* e = std::get_if<std::string>(&r)) return *e;
    const OscEndpoint& at = std::get<OscEndpoint>(r);
    return (at.host.empty() ? "loopback" : at.host) + ":" + std::to_string(at.port);
  };
  EXPECT_EQ(listen("9000"), "loopback:9000");
  EXPECT_EQ(listen("192.168.1.20:53000"), "192.168.1.20:53000");
  EXPECT_EQ(listen("0.0.0.0:9000"), "0.0.0.0:9000");
  // Just below the range of ports, and then a number too large for 16 bits: cut down to 16 bits,
  // 70000 would pass as 4464.
  EXPECT_EQ(listen("0"), "'0' is not a port from 1 to 65535");
  EXPECT_EQ(listen("70000"), "'70000' is not a port from 1 to 65535");
  // Listening takes a numeric address, so a host name is refused here although parse_send accepts
  // the same name below. The message quotes the host part without its port.
  EXPECT_EQ(listen("desk.local:9000"), "'desk.local' is not an IPv4 address such as 192.168.1.20");
  EXPECT_EQ(listen("1.2.3:9000"), "'1.2.3' is not an IPv4 address such as 192.168.1.20");
  EXPECT_EQ(listen("1.2.3.4.5:9000"), "'1.2.3.4.5' is not an IPv4 address such as 192.168.1.20");

  const auto send = parse_send("desk.local:53001");
  ASSERT_TRUE(std::holds_alternative<OscEndpoint>(send));
  EXPECT_EQ(std::get<OscEndpoint>(send), (OscEndpoint{"desk.local", 53001}));
  // A bare port is enough to listen on, but sending needs a host as well.
  EXPECT_EQ(std::get<std::string>(parse_send("53001")), "'53001' is not HOST:PORT");

  const OscSubnet lan = std::get<OscSubnet>(parse_allow("192.168.1.0/24"));
  const OscSubnet one = std::get<OscSubnet>(parse_allow("10.0.0.7"));
  // Zero bits match any sender. This is the edge to watch when changing the mask, since shifting a
  // 32-bit value by 32 is undefined in C++.
  const OscSubnet any = std::get<OscSubnet>(parse_allow("0.0.0.0/0"));
  // The result is dereferenced unchecked, here and below, so these literals must stay well-formed
  // addresses.
  const std::uint32_t phone = *parse_ipv4("192.168.1.77");
  const std::uint32_t next_door = *parse_ipv4("192.168.2.77");
  EXPECT_TRUE(sender_allowed(phone, {lan}));
  EXPECT_FALSE(sender_allowed(next_door, {lan}));
  EXPECT_TRUE(sender_allowed(*parse_ipv4("10.0.0.7"), {one}));
  EXPECT_FALSE(sender_allowed(*parse_ipv4("10.0.0.8"), {one}));
  EXPECT_TRUE(sender_allowed(next_door, {any}));
  EXPECT_TRUE(sender_allowed(*parse_ipv4("127.0.0.3"), {kLoopbackSenders}));
  EXPECT_FALSE(sender_allowed(phone, {kLoopbackSenders}));
  // The refusal quotes the part at fault: the bits after the slash here, the address before it in
  // the next check.
  EXPECT_EQ(std::get<std::string>(parse_allow("192.168.1.0/33")),
            "'33' is not a count of bits from 0 to 32");
  EXPECT_EQ(std::get<std::string>(parse_allow("192.168.1/24")),
            "'192.168.1' is not an IPv4 address such as 192.168.1.0");
}

// The words of a message: its address after /mp701e/, then its arguments.
std::string words(const OscMessage& m) {
  // Cuts by length without comparing the prefix, and substr throws std::out_of_range if the
  // address is shorter than that.
  std::string out = m.address.substr(kOscPrefix.size());
  for (const OscArgument& a : m.arguments) {
    // Integers are written bare and other arguments in quotes, so the expected strings also check
    // the type sent: rounds 50 is a number, time '3.33' is text.
    out += " " + (a.type == 'i' ? std::to_string(a.number) : "'" + a.text + "'");
  }
  return out;
}

// Fills the first group alone, as it is the one whose band changes in these tests. Its heading has
// two parts, which a band message joins with a space as 'SYSTEM MODE'.
ScreenWords screen_words() {
  ScreenWords w;
  w.groups[0].heading = {"SYSTEM", "MODE"};
  w.groups[0].options = {"AUTO-REMOTE", "MAN-OVERRIDE"};
  return w;
}

TEST(OscEvents, TheDeskIsSentWhatTheEventsSayOfEachChange) {
  ScreenReading setup;
  setup.screen = ScreenShown::Setup;
  setup.unit = 'C';
  ScreenReading chosen = setup;
  // Groups and options count from 0 in a reading and from 1 in a message, so option 1 of group 0
  // is sent as "band 1 2".
  chosen.groups[0].option = 1;
  ScreenReading was_chosen = setup;
  was_chosen.groups[0].option = 0;
  ScreenReading status;
  status.screen = ScreenShown::Status;
  status.unit = 'C';
  // The cells hold characters as they stand on the screen, blanks included: ' ', '5', '0' becomes
  // the number 50, and ' ', '3', '3', '3' the text 3.33.
  status.rounds_cells = {' ', '5', '0'};
  status.time_cells = {' ', '3', '3', '3'};
  status.temp_rows = 40;
  // Set so that the lists below also show that the warning adds no message of its own.
  status.warning = WarningShown::Shown;
  // Flattens the messages of all events into one list in sending order. An event may yield no
  // message, as the restored band does. The 9 is the tick, which does not show in the words.
  const auto sent = [](const ScreenReading& before, const ScreenReading& after) {
    std::vector<std::string> out;
    for (const ScreenEvent& e : screen_events(before, after, 9)) {
      for (const OscMessage& m : event_messages(e, screen_words())) out.push_back(words(m));
    }
    return out;
  };
  EXPECT_EQ(sent({}, setup), (std::vector<std::string>{"screen 'setup'", "unit 'C'"}));
  // The band restored says nothing; the one inverted names the choice.
  EXPECT_EQ(sent(was_chosen, chosen),
            (std::vector<std::string>{"band 1 2 'SYSTEM MODE' 'MAN-OVERRIDE'"}));
  // The unit is C on both sides and is still sent again, because a new screen is told in full. The
  // temperature is missing here: temp_message, checked further down, handles it.
  EXPECT_EQ(sent(setup, status),
            (std::vector<std::string>{"screen 'status'", "unit 'C'", "rounds 50", "time '3.33'"}));
  // The full state differs from the change to the same screen by its last message, the
  // temperature.
  std::vector<std::string> state;
  for (const OscMessage& m : state_messages(status, screen_words())) state.push_back(words(m));
  EXPECT_EQ(state, (std::vector<std::string>{"screen 'status'", "unit 'C'", "rounds 50",
                                             "time '3.33'", "temp 40"}));
  // A ScreenEvent left at its defaults is the end of the run. at(0) throws if no message comes
  // back, where an index would read past the end.
  ScreenEvent end;
  EXPECT_EQ(words(event_messages(end, screen_words()).at(0)), "end");

  // The Temp bar is told when the status screen comes up and as its count changes, never off it
  // or while it does not read.
  ScreenReading warmer = status;
  warmer.temp_rows = 41;
  ScreenReading unread = status;
  // -1 marks a bar that could not be read, as opposed to a count of rows.
  unread.temp_rows = -1;
  // The rows hold references, so the readings above must outlive the table. An empty told means
  // that no message is expected. From unread back to status, 40 is told again, since the reading
  // just before had no count to compare with.
  const struct {
    const ScreenReading& before;
    const ScreenReading& after;
    std::string told;
  } temps[] = {{setup, status, "temp 40"}, {status, status, ""}, {status, warmer, "temp 41"},
               {status, setup, ""},        {status, unread, ""}, {unread, status, "temp 40"}};
  for (const auto& t : temps) {
    const std::optional<OscMessage> m = temp_message(t.before, t.after);
    EXPECT_EQ(m ? words(*m) : "", t.told);
  }
}

}  // namespace
}  // namespace panel
