// Our desktop host: answers on a later frame, the support log of both directions, the services that will
// simulate the store, the social network and the game server, and the machine it reads.
#include "support/ShellFixture.h"

#include "managers/HostMessages.h"
#include "managers/ProxyManager.h"
#include "managers/SessionState.h"

namespace {

// Sends messages from the game to the desktop host through ProxyManager, steps the app so that
// queued answers are delivered, and reads the results from the host's log, its pending count and
// SessionState. SetUp first runs the frames that answer the startup messages and then resets the
// session, so each test begins from a known state. Services are plugged in by pointer and get a
// message before the host does. The last test needs no host and reads the machine's settings from
// environment variables.
class DesktopHostTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    launch();
    runUntilLoaded();
    app.runFrames(2);  // the loading screen's own messages are answered
    SessionState::GetInstance()->reset();
  }
  static bool send(int id, const ProxyManager::Dictionary& d = {}) {
    // An empty dictionary is passed on as null, so a message without a payload carries none at
    // all.
    return ProxyManager::GetInstance()->sendMessageFromNative(id, 0, d.empty() ? nullptr : &d);
  }
  std::vector<std::string> logSince(std::size_t from) const {
    const auto& log = host->getLog();
    // The starting index must come from the log's size before the sends, so that it never lies
    // past the end.
    return std::vector<std::string>(log.begin() + static_cast<long>(from), log.end());
  }
};

// A stand-in for a later simulation: it takes logins and answers them.
class FakeSocial : public HostService {
 public:
  const char* getName() const override { return "social"; }
  bool receive(DesktopHost& host, int id, int, const std::vector<std::string>&) override {
    // Returning false leaves the message to the host's own answer; true claims it.
    if (id != ToHost::kLogin && id != ToHost::kLoginState) return false;
    host.answer(id == ToHost::kLogin ? ToNative::kLogin : ToNative::kLoginState, HostStatus::kSuccess, "0");
    ++taken;
    return true;
  }
  int taken = 0;
};

}  // namespace

TEST_F(DesktopHostTest, AnswersArriveOnALaterFrameAndBothDirectionsAreLogged) {
  const std::size_t from = host->getLog().size();
  EXPECT_TRUE(send(ToHost::kLoginState));
  // Sending only queues the answer, so the session does not change until the next step.
  EXPECT_EQ(host->getPendingAnswers(), 1u);
  EXPECT_FALSE(SessionState::GetInstance()->isSyncReady());
  app.step();
  EXPECT_EQ(host->getPendingAnswers(), 0u);
  EXPECT_TRUE(SessionState::GetInstance()->isSyncReady());
  // One message gives one line each way. With no service plugged in, the host itself answers the
  // login state question, with status 11.
  EXPECT_EQ(logSince(from), (std::vector<std::string>{"game>host 101 status 0", "host>game 101 status 11"}));
  // The log is kept in the writable folder for support.
  const std::string file = dir.read(DesktopHost::kLogFileName);
  EXPECT_NE(file.find("game>host 101 status 0\nhost>game 101 status 11\n"), std::string::npos);
}

TEST_F(DesktopHostTest, AnAnswerQueuedWhileTheGameHandlesOneWaitsForTheNextFrame) {
  FakeSocial social;
  // The host is given the address of a local object, so the service is removed again before the
  // test returns.
  host->addService(&social);
  int target = 0;
  // Whatever a handler sends is answered a frame later, not inside the same delivery.
  NotificationCenter::getInstance()->addObserver(&target, "NOTIFICATION_POP_NUM", [&](const std::string&) {
    // The guard limits this to one resend: the first answer finds taken at 1 and sends again, the
    // second finds it at 2 and does not.
    if (social.taken == 1) send(ToHost::kLoginState);
  });
  send(ToHost::kLoginState);
  app.step();
  EXPECT_EQ(social.taken, 2);
  // The message sent from inside the delivery was taken in the same step, making taken 2, but its
  // answer is still queued.
  EXPECT_EQ(host->getPendingAnswers(), 1u);
  app.step();
  EXPECT_EQ(host->getPendingAnswers(), 0u);
  EXPECT_TRUE(SessionState::GetInstance()->getLogin());
  NotificationCenter::getInstance()->removeAllObservers(&target);
  host->removeService(&social);
}

TEST_F(DesktopHostTest, PayloadsAreLoggedWithoutTheApplicationToken) {
  const std::size_t from = host->getLog().size();
  send(ToHost::kReportPurchase, {{"iap", "12"}, {"pid", "3"}, {"plid", "secret-token_android"}});
  const auto lines = logSince(from);
  ASSERT_EQ(lines.size(), 2u);
  // The plid value is replaced in the log line, while the other values appear as sent.
  EXPECT_EQ(lines[0], "game>host 1006 status 0 iap=12 pid=3 plid=<hidden>");
  EXPECT_EQ(lines[1], "host: message 1006 is not simulated yet");
  EXPECT_EQ(dir.read(DesktopHost::kLogFileName).find("secret"), std::string::npos);
}

TEST_F(DesktopHostTest, RemindersDimensionsAndQuitAreTakenByTheHost) {
  send(ToHost::kLivesReminder, {{"remainingTime", "2900"}});
  ASSERT_TRUE(host->getLivesReminder().has_value());
  EXPECT_EQ(*host->getLivesReminder(), 2900);
  send(ToHost::kLivesReminder, {{"remainingTime", "soon"}});
  // "soon" is not a number, so the earlier 2900 stays.
  EXPECT_EQ(*host->getLivesReminder(), 2900);
  send(ToHost::kCancelReminder);
  EXPECT_FALSE(host->getLivesReminder().has_value());

  send(ToHost::kDimension, {{"index", "1"}, {"value", "game_level_7"}});
  const auto& lines = Analytics::getInstance()->getLines();
  EXPECT_EQ(lines.back(), "dimension\t1\tgame_level_7");

  EXPECT_FALSE(Director::getInstance()->isEndRequested());
  send(ToHost::kQuit);
  // The quit message only requests the end; the app finishes the frame and the step below returns
  // false.
  EXPECT_TRUE(Director::getInstance()->isEndRequested());
  // The app ends after the frame.
  EXPECT_FALSE(app.step());
  EXPECT_TRUE(app.isTerminated());
}

TEST_F(DesktopHostTest, AServiceTakesItsMessagesBeforeTheHostsOwnAnswers) {
  FakeSocial social;
  host->addService(&social);
  host->addService(&social);
  send(ToHost::kLogin);
  app.step();
  // The service was added twice, yet it gets the message once.
  EXPECT_EQ(social.taken, 1);
  EXPECT_TRUE(SessionState::GetInstance()->getLogin());
  host->removeService(&social);
  send(ToHost::kLoginState);
  app.step();
  // With the service gone the host's own answer applies, and that one reports no login.
  EXPECT_FALSE(SessionState::GetInstance()->getLogin());
}

TEST_F(DesktopHostTest, UninstalledTheGameHasNoHost) {
  host->uninstall();
  EXPECT_EQ(ProxyManager::GetInstance()->getBridge(), nullptr);
  // With no bridge there is nobody to deliver to, so the send reports failure.
  EXPECT_FALSE(send(ToHost::kLoginState));
  EXPECT_FALSE(ProxyManager::GetInstance()->isConnectionAvailable());
  // A back press without a host has no result to check; the test is that this frame runs through.
  app.pressBack();
  app.step();
}

TEST_F(DesktopHostTest, TheMachineGivesConnectionCacheAndLanguage) {
  host->setConnectionOverride(false);
  EXPECT_FALSE(ProxyManager::GetInstance()->isConnectionAvailable());
  host->setConnectionOverride(true);
  EXPECT_TRUE(ProxyManager::GetInstance()->isConnectionAvailable());
  EXPECT_EQ(Director::getInstance()->getLanguageCode(), "en");
  EXPECT_EQ(ProxyManager::GetInstance()->getCahcePath(), "");

  // The cache folder is made when the host starts.
  host->uninstall();
  MachineInfo machine = plainMachine();
  machine.cachePath = dir.path() + "cache/sorvelle";
  machine.language = "zh";
  machine.traditionalChinese = true;
  DesktopHost other(machine);
  other.install();
  // install() creates the whole path, including the "cache" folder above the last one.
  EXPECT_TRUE(std::filesystem::is_directory(machine.cachePath));
  EXPECT_EQ(ProxyManager::GetInstance()->getCahcePath(), machine.cachePath);
  EXPECT_TRUE(ProxyManager::GetInstance()->isTradictionalChinese());
  EXPECT_EQ(Director::getInstance()->getLanguageCode(), "zh");

  // A cache path that cannot be a folder is dropped with one line.
  other.uninstall();
  // A plain file now stands where the folder should be, so the directory cannot be created and the
  // path comes back empty.
  dir.write("plainfile", "x");
  machine.cachePath = dir.path() + "plainfile";
  DesktopHost broken(machine);
  broken.install();
  EXPECT_EQ(ProxyManager::GetInstance()->getCahcePath(), "");
  EXPECT_EQ(countWarnings("cannot be made"), 1);
}

TEST(MachineEnvironment, ReadsTheCacheFolderAndLocaleFromTheEnvironment) {
  const char* keep[] = {"XDG_CACHE_HOME", "HOME", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::map<std::string, std::string> saved;
  // The environment belongs to the whole process, so the old values are kept and put back at the
  // end for later tests.
  for (const char* k : keep)
    if (const char* v = std::getenv(k)) saved[k] = v;
  ::setenv("XDG_CACHE_HOME", "/tmp/xdg-cache", 1);
  ::unsetenv("LC_ALL");
  ::setenv("LC_MESSAGES", "zh_TW.UTF-8", 1);
  ::setenv("LANG", "en_US.UTF-8", 1);
  MachineInfo m = MachineInfo::read();
  EXPECT_EQ(m.cachePath, "/tmp/xdg-cache/sorvelle");
  // With LC_ALL unset, LC_MESSAGES wins over LANG: zh_TW gives "zh" and traditional characters
  // although LANG says en_US.
  EXPECT_EQ(m.language, "zh");
  EXPECT_TRUE(m.traditionalChinese);
  ::unsetenv("XDG_CACHE_HOME");
  ::unsetenv("LC_MESSAGES");
  ::setenv("HOME", "/home/player", 1);
  m = MachineInfo::read();
  // Without XDG_CACHE_HOME the folder falls back to .cache under HOME, and the language now comes
  // from LANG.
  EXPECT_EQ(m.cachePath, "/home/player/.cache/sorvelle");
  EXPECT_EQ(m.language, "en");
  // Everything is unset first, so a variable that did not exist before the test does not exist
  // after it either.
  for (const char* k : keep) ::unsetenv(k);
  for (const auto& [k, v] : saved) ::setenv(k.c_str(), v.c_str(), 1);
}
