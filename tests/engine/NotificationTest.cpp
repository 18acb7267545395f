// Named notifications: payloads, duplicates, removal, and changes of observers during a post.

#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace {

// Exercises the singleton notification center by registering handlers, posting names and comparing
// the order of entries the handlers append to a shared log. The addresses of a, b and c identify
// the observers, and their int values are never read. The handlers capture the fixture by
// reference, so the log shows who ran, in which order and with which payload.
class NotificationTest : public EngineTest {
 protected:
  NotificationCenter* nc() { return NotificationCenter::getInstance(); }
  std::vector<std::string> log;
  int a = 0, b = 0, c = 0;
};

TEST_F(NotificationTest, DeliversPayloadToObserversOfTheName) {
  nc()->addObserver(&a, "NOTIFICATION_CLOSE_POP", [&](const std::string& p) { log.push_back("a " + p); });
  nc()->addObserver(&b, "NOTIFICATION_CLOSE_POP", [&](const std::string& p) { log.push_back("b " + p); });
  nc()->addObserver(&c, "OTHER", [&](const std::string& p) { log.push_back("c " + p); });
  // The same observer and name a second time is refused and the first handler stays, so the post
  // below logs "a 1|2|3" once and no "dup".
  EXPECT_FALSE(nc()->addObserver(&a, "NOTIFICATION_CLOSE_POP", [&](const std::string&) { log.push_back("dup"); }));
  nc()->postNotification("NOTIFICATION_CLOSE_POP", "1|2|3");
  EXPECT_EQ(log, (std::vector<std::string>{"a 1|2|3", "b 1|2|3"}));
  log.clear();
  nc()->postNotification("UNKNOWN");
  EXPECT_TRUE(log.empty());
  // The return value counts the registrations dropped: one here, since the duplicate was never
  // added.
  EXPECT_EQ(nc()->removeAllObservers(&a), 1);
  nc()->removeObserver(&c, "OTHER");
  nc()->postNotification("NOTIFICATION_CLOSE_POP");
  nc()->postNotification("OTHER");
  // A post without a payload hands over an empty string, which leaves just the prefix "b ".
  EXPECT_EQ(log, (std::vector<std::string>{"b "}));
}

TEST_F(NotificationTest, ObserversChangedDuringAPost) {
  // a removes b (not yet called) and itself, and adds c; b must not run, c hears the next post only.
  nc()->addObserver(&a, "N", [&](const std::string&) {
    log.push_back("a");
    nc()->removeObserver(&b, "N");
    nc()->removeAllObservers(&a);
    nc()->addObserver(&c, "N", [&](const std::string&) { log.push_back("c"); });
  });
  nc()->addObserver(&b, "N", [&](const std::string&) { log.push_back("b"); });
  nc()->postNotification("N");
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  nc()->postNotification("N");
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST_F(NotificationTest, PostFromInsideAHandlerAndPayloadOutlivesItsOwner) {
  nc()->addObserver(&a, "outer", [&](const std::string& p) {
    log.push_back("outer " + p);
    nc()->postNotification("inner", p + "!");
  });
  nc()->addObserver(&b, "inner", [&](const std::string& p) {
    nc()->removeAllObservers(&b);  // destroys this handler's registration while it runs
    log.push_back("inner " + p);
  });
  nc()->postNotification("outer", "x");
  // The inner handler removed itself during the first round, so this round's nested post finds no
  // observer and only "outer y" is added.
  nc()->postNotification("outer", "y");
  EXPECT_EQ(log, (std::vector<std::string>{"outer x", "inner x!", "outer y"}));
}

}  // namespace
