// Tests of the scenario script language: tokens and escapes, every command's form, and the
// messages for lines that do not parse.
#include <gtest/gtest.h>

#include <string>

#include "qmsim/script_parser.h"
#include "qmsim/script_tokens.h"

namespace qmsim {
namespace {

TEST(ScriptTokens, SplitsWordsAndResolvesEscapes) {
  struct Case {
    const char* line;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"type \"ab c\"", {"type", "ab c"}},
      {"  expect\tstatus  \"\"  ", {"expect", "status", ""}},
      {R"(x "\"q\" \\ \n\r\t")", {"x", "\"q\" \\ \n\r\t"}},
      {R"(x "\x41\x00\xff")", {"x", std::string("A\0\xff", 3)}},
  };
  for (const Case& c : cases) {
    std::vector<Token> tokens;
    std::string error;
    ASSERT_TRUE(splitLine(c.line, tokens, error)) << c.line << ": " << error;
    ASSERT_EQ(tokens.size(), c.texts.size()) << c.line;
    for (size_t i = 0; i < tokens.size(); ++i) EXPECT_EQ(tokens[i].text, c.texts[i]) << c.line;
  }
}

TEST(ScriptTokens, BackslashPStandsForTheProgramDirectory) {
  std::vector<Token> tokens;
  std::string error;
  ASSERT_TRUE(splitLine(R"(x "\pnoname.qmd")", tokens, error, "/tmp/q/")) << error;
  EXPECT_EQ(tokens[1].text, "/tmp/q/noname.qmd");
}

TEST(ScriptTokens, RefusesBrokenStrings) {
  const char* lines[] = {
      "type \"open", "type \"bad \\q\"", "type \"\\x4\"", "type \"\\xG0\"", "type \"a\"b",
      "type a\"b\"",  "type \"tail\\",
  };
  for (const char* line : lines) {
    std::vector<Token> tokens;
    std::string error;
    EXPECT_FALSE(splitLine(line, tokens, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

TEST(ScriptTokens, QuotedRoundTripsEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::vector<Token> tokens;
  std::string error;
  ASSERT_TRUE(splitLine(quote(all), tokens, error)) << error;
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].text, all);
}

Script parse(const std::string& text) {
  Script script;
  script.path = "t.qms";
  parseScript(text, script);
  return script;
}

TEST(ScriptParser, ReadsEveryCommand) {
  Script s = parse(
      "# a comment\n"
      "\n"
      "screen 800 600\n"
      "file \"notes.txt\" \"the cat\\r\\n\"\n"
      "dict words.qmd \"beta\" \"alpha\"\n"
      "window ed \"Editor - x\" at 10 20\n"
      "window edit \"\" parent ed\n"
      "focus edit\r\n"
      "caret edit 3 -4\n"
      "answer no\n"
      "dialog FOPEN_BOX set 301 \"a.qmd\" click 1 check 1010 uncheck 1011 select 303 \"x\" "
      "dblclick 304 \"[..]\"\n"
      "start\n"
      "type \"Hello\\n\"\n"
      "key ctrl+alt+f7 shift+tab escape 7 a\n"
      "down shift\n"
      "up shift\n"
      "menu 250\n"
      "choose 1\n"
      "close\n"
      "expect text edit \"x\"\n"
      "expect popup \"A word\" \"B words\"\n"
      "expect no-popup\n"
      "expect corner right\n"
      "expect message \"Not a dictionary file\"\n"
      "expect no-message\n"
      "expect status \"s\"\n"
      "expect words\n"
      "expect file quillmat.opt \"\\x00\"\n"
      "expect no-file quillmat.dpt\n"
      "expect dict noname.qmd \"a\"\n"
      "expect caption FOPEN_BOX \"Save As:\"\n");
  ASSERT_TRUE(s.errors.empty()) << s.errors[0];
  ASSERT_EQ(s.commands.size(), 29u);
  const Command& dialog = s.commands[8];
  EXPECT_EQ(dialog.op, Op::Dialog);
  ASSERT_EQ(dialog.actions.size(), 6u);
  EXPECT_EQ(dialog.actions[0].control, 301);
  EXPECT_EQ(dialog.actions[0].text, "a.qmd");
  EXPECT_EQ(dialog.actions[5].kind, DialogAction::Kind::DblClick);
  const Command& key = s.commands[11];
  ASSERT_EQ(key.combos.size(), 5u);
  EXPECT_EQ(key.combos[0].modifiers, (std::vector<uint8_t>{0x11, 0x12}));
  EXPECT_EQ(key.combos[0].key, 0x76);
  EXPECT_EQ(key.combos[1].key, 0x09);
  EXPECT_EQ(key.combos[3].key, '7');
  EXPECT_EQ(key.combos[4].key, 'A');
  EXPECT_EQ(s.commands[3].parent, "");
  EXPECT_EQ(s.commands[3].x, 10);
  EXPECT_EQ(s.commands[4].parent, "ed");
  EXPECT_EQ(s.commands[6].y, -4);
  EXPECT_EQ(s.commands[5].line, 8);
  EXPECT_TRUE(s.commands[20].right);
  EXPECT_TRUE(s.commands[24].strings.empty());
  EXPECT_EQ(s.commands[25].text, std::string(1, '\0'));
  EXPECT_EQ(s.commands[2].strings, (std::vector<std::string>{"beta", "alpha"}));
}

TEST(ScriptParser, ReadsWhatTheUserSeesAndTheWorldChanging) {
  Script s = parse(
      "layout italian\n"
      "chmod noname.qmd 0444\n"
      "end-session\n"
      "end-session 0\n"
      "answer later\n"
      "dialog MLINEEDIT wait set 101 \"x\"\n"
      "expect box \"Save?\" icon information caption \" \" buttons yes-no-cancel\n"
      "expect box \"Saved\"\n"
      "expect menu \"&Option\" 15 \"&Set...\" checked grayed popup \"&Un-Setup\" - 13 \"A\" disabled\n"
      "expect menu bar\n"
      "expect list FOPEN_BOX 303\n"
      "expect unchecked SETQMATEOPT 1011\n"
      "signal HUP\n");
  ASSERT_TRUE(s.errors.empty()) << s.errors[0];
  ASSERT_EQ(s.commands.size(), 13u);
  EXPECT_EQ(s.commands[0].name, "italian");
  EXPECT_EQ(s.commands[1].number, 0444);
  EXPECT_EQ(s.commands[2].number, 1);
  EXPECT_EQ(s.commands[3].number, 0);
  EXPECT_EQ(s.commands[4].answer, AnswerKind::Later);
  ASSERT_EQ(s.commands[5].actions.size(), 2u);
  EXPECT_EQ(s.commands[5].actions[0].kind, DialogAction::Kind::Wait);
  const BoxExpectation& box = s.commands[6].box;
  EXPECT_TRUE(box.hasCaption);
  EXPECT_EQ(box.caption, " ");
  EXPECT_EQ(box.buttons, "yes-no-cancel");
  EXPECT_EQ(box.icon, "information");
  EXPECT_FALSE(s.commands[7].box.hasCaption);
  EXPECT_TRUE(s.commands[7].box.buttons.empty());
  EXPECT_EQ(s.commands[8].name, "&Option");
  EXPECT_EQ(s.commands[8].strings,
            (std::vector<std::string>{"15 \"&Set...\" checked grayed", "popup \"&Un-Setup\"", "-",
                                      "13 \"A\" disabled"}));
  EXPECT_EQ(s.commands[9].name, "");
  EXPECT_TRUE(s.commands[9].strings.empty());
  EXPECT_EQ(s.commands[10].op, Op::ExpectList);
  EXPECT_EQ(s.commands[11].number, 1011);
  EXPECT_EQ(s.commands[12].op, Op::Signal);
  EXPECT_EQ(s.commands[12].name, "SIGHUP");
}

TEST(ScriptParser, ReportsEachBadLineWithItsNumber) {
  struct Case {
    const char* line;
    const char* fragment;  // part of the message
  };
  const Case cases[] = {
      {"jump", "unknown command jump"},
      {"screen 0 10", "width must be a number from 1"},
      {"screen 10", "missing height"},
      {"type hello", "must be a string"},
      {"type \"\\x00\"", "no key types the NUL character"},
      {"key ctrl+", "names no key"},
      {"key super+a", "no modifier named super"},
      {"key frobnicate", "no key named frobnicate"},
      {"down", "missing KEY"},
      {"menu x", "menu command id must be a number"},
      {"menu 70000", "from 0 to 65535"},
      {"answer maybe", "answer takes"},
      {"dialog X push 1", "no dialog action push"},
      {"dialog X set 101", "missing text"},
      {"expect corner up", "left or right"},
      {"expect nothing", "nothing to expect named nothing"},
      {"expect words a", "must be a string"},
      {"file ../evil \"x\"", "relative name inside"},
      {"file /etc/x \"x\"", "relative name inside"},
      {"expect no-file a//b", "relative name inside"},
      {"close now", "unexpected now"},
      {"window w \"t\" parent", "missing parent ID"},
      {"caret w 1 99999", "from -32768 to 32767"},
      {"chmod a.qmd 8", "MODE must be octal digits"},
      {"chmod ../a 444", "relative name inside"},
      {"delete /tmp/x", "relative name inside"},
      {"end-session 2", "from 0 to 1"},
      {"signal KILL", "signal takes TERM, HUP or INT"},
      {"grab maybe", "grab takes on or off"},
      {"password ed", "password takes on or off"},
      {"expect box \"x\" icon hand", "icon takes none, stop"},
      {"expect box \"x\" caption \"a\" caption \"b\"", "caption is given twice"},
      {"expect box \"x\" buttons ok buttons ok", "buttons is given twice"},
      {"expect menu File", "must be a string"},
      {"expect menu bar \"&File\"", "a menu item is ID"},
      {"expect menu bar 15", "missing menu item text"},
      {"expect list FOPEN_BOX", "missing control id"},
      {"expect enabled FOPEN_BOX 1 2", "unexpected 2"},
      {"expect popup-at 10", "missing y"},
      {"expect messages -1", "from 0 to 99999"},
      {"class w", "missing class name"},
      {"monitor 0 0 100", "missing height"},
      {"monitor 0 0 0 100", "width must be a number from 1"},
  };
  for (const Case& c : cases) {
    Script s = parse(std::string("start\n") + c.line + "\n");
    ASSERT_EQ(s.errors.size(), 1u) << c.line;
    EXPECT_EQ(s.errors[0].rfind("t.qms:2: ", 0), 0u) << s.errors[0];
    EXPECT_NE(s.errors[0].find(c.fragment), std::string::npos) << s.errors[0];
  }
}

TEST(ScriptParser, ScreenAndMonitorsOnlyBeforeStart) {
  EXPECT_TRUE(parse("screen 100 100\nmonitor 0 0 50 100\nstart\n").errors.empty());
  EXPECT_EQ(parse("start\nscreen 100 100\n").errors.size(), 1u);
  EXPECT_EQ(parse("start\nmonitor 0 0 50 100\n").errors.size(), 1u);
}

TEST(ScriptParser, SurvivesArbitraryBytes) {
  std::string junk;
  for (int i = 0; i < 4000; ++i) junk.push_back(static_cast<char>((i * 131 + 7) % 256));
  Script s = parse(junk);
  EXPECT_FALSE(s.errors.empty());
}

}  // namespace
}  // namespace qmsim
