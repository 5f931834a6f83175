#include "engine/engine_state.h"
#include "engine/word_tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/prefix_matcher.h"
#include "tests/engine/engine_fixture.h"

namespace qm::test {
namespace {

using Words = std::vector<std::string>;

class EngineWordTracker : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setWords({"Banana", "apple", "apricot"});
  }
  void type(const std::string& s) {
    for (char c : s) trackKey(engineState, TrackerEvent::Char, static_cast<unsigned char>(c));
  }
  std::string typed() const { return engineState.exactMatcher.key + 1; }
};

TEST_F(EngineWordTracker, PopupWantedFromTheSecondCharacter) {
  type("a");
  EXPECT_EQ(engineState.exactMatcher.found, 1);
  EXPECT_EQ(engineState.exactMatcher.keyLength, 2);
  EXPECT_FALSE(popupWanted(engineState));
  type("p");
  EXPECT_TRUE(popupWanted(engineState));
}

TEST_F(EngineWordTracker, LeadCharacterCase) {
  struct Case {
    const char* name;
    int16_t leadCharCase;
    const char* typed;
    int16_t exactFound;
    int16_t flippedFound;
    bool wanted;
  };
  const Case cases[] = {
      {"ignore case on, Ap finds apple", 0, "Ap", 0, 1, true},
      {"ignore case on, ba finds Banana", 0, "ba", 0, 1, true},
      {"ignore case on, ap finds apple both ways", 0, "ap", 1, 0, true},
      {"ignore case off, Ap finds nothing", 1, "Ap", 0, 0, false},
      {"ignore case off, ba finds nothing", 1, "ba", 0, 0, false},
      {"digit first: nothing to flip", 0, "9a", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engineState.settings.leadCharCase = c.leadCharCase;
    trackKey(engineState, TrackerEvent::Char, ' ');
    type(c.typed);
    EXPECT_EQ(engineState.exactMatcher.found, c.exactFound);
    EXPECT_EQ(engineState.flippedMatcher.found, c.flippedFound);
    EXPECT_EQ(popupWanted(engineState), c.wanted);
    if (c.leadCharCase != 0) {
      EXPECT_TRUE(isEmpty(&engineState.flippedMatcher));
    }
  }
}

TEST_F(EngineWordTracker, FlippedMatcherFlipsOnlyTheFirstCharacter) {
  engineState.settings.leadCharCase = 0;
  type("aP");
  EXPECT_STREQ(engineState.flippedMatcher.key, "\nAP");
}

TEST_F(EngineWordTracker, BackspaceRebuildsBothMatchers) {
  engineState.settings.leadCharCase = 0;
  type("apx");
  EXPECT_EQ(engineState.exactMatcher.found, 0);
  trackKey(engineState, TrackerEvent::Char, BackspaceChar);
  EXPECT_EQ(typed(), "ap");
  EXPECT_EQ(engineState.exactMatcher.found, 1);
  EXPECT_EQ(engineState.exactMatcher.matchOffset, 7);  // apple
  EXPECT_STREQ(engineState.flippedMatcher.key, "\nAp");
  EXPECT_TRUE(popupWanted(engineState));
  trackKey(engineState, TrackerEvent::Char, BackspaceChar);
  trackKey(engineState, TrackerEvent::Char, BackspaceChar);
  EXPECT_TRUE(isEmpty(&engineState.exactMatcher));
  // Nothing typed: stays empty, no earlier word comes back.
  trackKey(engineState, TrackerEvent::Char, BackspaceChar);
  EXPECT_TRUE(isEmpty(&engineState.exactMatcher));
  EXPECT_EQ(engineState.exactMatcher.key[0], '\n');
  EXPECT_TRUE(isEmpty(&engineState.flippedMatcher));
  EXPECT_FALSE(popupWanted(engineState));
}

TEST_F(EngineWordTracker, WhatEndsAWord) {
  struct Case {
    const char* name;
    TrackerEvent event;
    int16_t value;
    bool ends;
  };
  const Case cases[] = {
      {"blank", TrackerEvent::Char, ' ', true},
      {"Enter", TrackerEvent::Char, 10, true},
      {"Tab", TrackerEvent::Char, 9, true},
      {"hyphen", TrackerEvent::Char, '-', true},
      {"apostrophe", TrackerEvent::Char, '\'', true},
      {"function key", TrackerEvent::OtherKey, 0, true},
      {"arrow key", TrackerEvent::OtherKey, 0, true},
      {"unknown event code", static_cast<TrackerEvent>(77), 'a', true},
      {"Escape", TrackerEvent::Escape, 27, false},
      {"Delete", TrackerEvent::Char, DeleteChar, false},
      {"character 0", TrackerEvent::Char, 0, false},
      {"underscore", TrackerEvent::Char, '_', false},
      {"digit", TrackerEvent::Char, '7', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setWords({"Banana", "apple", "apricot"});
    resetPrefixMatcherState(engineState);
    type("internation");
    trackKey(engineState, c.event, c.value);
    if (c.ends) {
      EXPECT_TRUE(isEmpty(&engineState.exactMatcher));
      EXPECT_EQ(words(), (Words{"Banana", "apple", "apricot", "internation"}));
    } else {
      EXPECT_EQ(typed().substr(0, 11), "internation");
      EXPECT_EQ(words().size(), 3u);
    }
  }
}

TEST_F(EngineWordTracker, RunsTouchingACharacterOutsideAsciiAreNoWords) {
  // '#' is a key whose character is outside ASCII, '<' Backspace, '!' Escape, '@' a new
  // focus window.
  struct Case {
    const char* keys;
    Words learned;      // besides the list's own words
    bool popupWanted;   // after the last key
  };
  const Case cases[] = {
      {"Stra#enbahnhaltestelle ", {}, false},        // neither piece is learned
      {"internation#", {}, false},                   // the run before it is forgotten
      {"#internationally ", {}, false},
      {"ap#ap", {}, false},                          // no popup for a piece
      {"ap#", {}, false},
      {"Stra#e internationally ", {"internationally"}, false},   // a blank ends the run
      {"Stra#e\tinternationally ", {"internationally"}, false},
      {"Stra#<<<<internationally ", {}, false},     // Backspace does not end it
      {"Stra#!internationally ", {}, false},        // nor does Escape
      {"Stra#e@internationally ", {"internationally"}, false},
      {"Stra#e ap", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    setWords({"Banana", "apple", "apricot"});
    resetWordTracking(engineState);
    for (const char* k = c.keys; *k; ++k) {
      if (*k == '#') trackKey(engineState, TrackerEvent::NonAscii, 0);
      else if (*k == '<') trackKey(engineState, TrackerEvent::Char, BackspaceChar);
      else if (*k == '!') trackKey(engineState, TrackerEvent::Escape, 27);
      else if (*k == '@') resetWordTracking(engineState);
      else trackKey(engineState, TrackerEvent::Char, static_cast<unsigned char>(*k));
    }
    Words expected = {"Banana", "apple", "apricot"};
    for (const std::string& w : c.learned) expected.push_back(w);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(words(), expected);
    EXPECT_EQ(popupWanted(engineState), c.popupWanted);
  }
}

TEST_F(EngineWordTracker, LearnsLongEnoughWordsOnly) {
  struct Case {
    const char* name;
    int16_t minWordLength;
    const char* typed;
    bool learned;
  };
  const Case cases[] = {
      {"8 letters, minimum 9", 9, "abcdefgh", false},
      {"9 letters, minimum 9", 9, "abcdefghi", true},
      {"covered by a listed word", 3, "apric", false},
      {"listed word is a prefix of it", 3, "apricots", true},
      {"kept in its case", 3, "APPLE", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setWords({"Banana", "apple", "apricot"});
    engineState.settings.minWordLength = c.minWordLength;
    type(c.typed);
    trackKey(engineState, TrackerEvent::Char, ' ');
    Words w = words();
    bool present = false;
    for (const std::string& x : w) present = present || x == c.typed;
    EXPECT_EQ(present, c.learned);
    EXPECT_EQ(w.size(), c.learned ? 4u : 3u);
  }
}

TEST_F(EngineWordTracker, SixtiethCharacterEndsTheWord) {
  type(std::string(59, 'q'));
  EXPECT_EQ(engineState.exactMatcher.keyLength, 60);
  type("q");  // the 60th: ends and learns the 59, and is dropped
  EXPECT_TRUE(isEmpty(&engineState.exactMatcher));
  EXPECT_EQ(words().back(), std::string(59, 'q'));
  type("r");  // the 61st starts a new word
  EXPECT_EQ(typed(), "r");
}

TEST_F(EngineWordTracker, PopupThreshold) {
  engineState.settings.popupThreshold = 5;
  setWords({"abcdefgh"});
  const bool expected[] = {false, false, false, false, true, true};
  for (int i = 0; i < 6; ++i) {
    type(std::string(1, "abcdef"[i]));
    EXPECT_EQ(popupWanted(engineState), expected[i]) << (i + 1) << " characters";
  }
}

TEST_F(EngineWordTracker, FlipCase) {
  struct Case {
    char in, out;
  };
  const Case cases[] = {{'a', 'A'}, {'Z', 'z'}, {'m', 'M'}, {'5', '5'}, {'_', '_'},
                        {'@', '@'}, {'[', '['}, {'`', '`'}, {'{', '{'}};
  for (const Case& c : cases) EXPECT_EQ(flipCase(c.in), c.out) << c.in;
}

TEST_F(EngineWordTracker, NoMainWordList) {
  releaseMainWordList();
  type("abcdefghijk ");
  type("ab");
  EXPECT_FALSE(popupWanted(engineState));
}

}  // namespace
}  // namespace qm::test
