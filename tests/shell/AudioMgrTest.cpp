// The three switches and what they do to music, effects and the lives reminder.
#include "support/ShellFixture.h"

#include "managers/AudioMgr.h"
#include "managers/HostMessages.h"
#include "managers/SoundNames.h"

namespace {

// Flips the music, effect and reminder switches on the AudioMgr singleton and checks what it then
// asks of the audio layer, which keeps a list of requests, and of the host. The list is cleared
// after launch, so a test sees just the requests it caused itself. A separate test without the
// fixture checks the table of sound names.
class AudioMgrTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    launch();
    audio()->clearRequests();
  }
  static AudioMgr* mgr() { return AudioMgr::GetInstance(); }
  static std::vector<std::string> ops() {
    std::vector<std::string> out;
    // A request with a file reads "playMusic menu-rvk.mp3"; one without is the bare operation, as
    // in "stopAllEffects".
    for (const auto& r : audio()->getRequests()) out.push_back(r.op + (r.file.empty() ? "" : " " + r.file));
    return out;
  }
  int sent(int id) const {
    const auto ids = sentToHost();
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
  }
};

}  // namespace

TEST_F(AudioMgrTest, AFreshInstallStartsWithEverySwitchOn) {
  EXPECT_TRUE(mgr()->getOpenMusic());
  EXPECT_TRUE(mgr()->getOpenEffect());
  EXPECT_TRUE(mgr()->getOpenNotification());
  EXPECT_TRUE(mgr()->getCurrentMusic().empty());
}

TEST_F(AudioMgrTest, SwitchingMusicOffPausesAndOnResumesInPlace) {
  mgr()->playMusic(Sound::kMenuMusic, true);
  mgr()->setOpenMusic(false);
  EXPECT_TRUE(audio()->isMusicPaused());
  // While off, music requests are dropped.
  mgr()->pauseMusic();
  mgr()->resumeMusic();
  mgr()->stopMusic();
  mgr()->setOpenMusic(true);
  // Starting music first stops what was playing, so one call gives two entries; the switch adds a
  // pause and a resume. The pause, resume and stop made while off leave no entry.
  EXPECT_EQ(ops(), (std::vector<std::string>{"stopMusic", "playMusic menu-rvk.mp3", "pauseMusic menu-rvk.mp3",
                                             "resumeMusic menu-rvk.mp3"}));
  EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
}

TEST_F(AudioMgrTest, MusicAskedForWhileOffStartsLoopingWhenSwitchedOn) {
  mgr()->setOpenMusic(false);
  // Asked for without looping, and nothing sounds yet, but the name is remembered; switching on
  // then starts it with looping set.
  mgr()->playMusic(Sound::kMenuMusic, false);
  EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
  EXPECT_EQ(mgr()->getCurrentMusic(), Sound::kMenuMusic);
  mgr()->setOpenMusic(true);
  ASSERT_FALSE(audio()->getRequests().empty());
  const auto& last = audio()->getRequests().back();
  EXPECT_EQ(last.op, "playMusic");
  EXPECT_EQ(last.file, Sound::kMenuMusic);
  EXPECT_EQ(last.value, 1.f);  // looping
}

TEST_F(AudioMgrTest, AnotherMusicAskedForWhilePausedReplacesThePausedOne) {
  mgr()->playMusic(Sound::kMenuMusic, true);
  mgr()->setOpenMusic(false);
  // The switch is off, so this replaces the remembered name, and switching on must start the new
  // music instead of resuming the paused one.
  mgr()->playMusic(Sound::kGameMusic, true);
  mgr()->setOpenMusic(true);
  EXPECT_EQ(audio()->getCurrentMusic(), Sound::kGameMusic);
  EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
}

TEST_F(AudioMgrTest, SwitchingMusicOnWithNothingAskedForPlaysNothing) {
  mgr()->setOpenMusic(false);
  mgr()->setOpenMusic(true);
  for (const auto& r : audio()->getRequests()) EXPECT_NE(r.op, "playMusic");
}

TEST_F(AudioMgrTest, SwitchingEffectsOffStopsThemAndDropsNewOnes) {
  mgr()->playEffect(Sound::kMatch3);
  mgr()->setOpenEffect(false);
  mgr()->playEffect(Sound::kMatch4);
  mgr()->playClickButtonEffect();
  mgr()->pauseEffect();
  // The effect played before the switch and the stop it causes are the whole list; the two plays
  // and the pause made afterwards are dropped.
  EXPECT_EQ(ops(), (std::vector<std::string>{"playEffect match_3.mp3", "stopAllEffects"}));
  mgr()->setOpenEffect(true);
  mgr()->playClickButtonEffect();
  EXPECT_EQ(audio()->getPlayedEffects().back(), Sound::kButtonClick);
}

TEST_F(AudioMgrTest, SwitchingRemindersOffTellsTheHostAndOnTellsNothing) {
  mgr()->setOpenNotification(false);
  EXPECT_EQ(sent(ToHost::kCancelReminder), 1);
  mgr()->setOpenNotification(true);
  EXPECT_EQ(sent(ToHost::kCancelReminder), 1);
}

TEST_F(AudioMgrTest, TheSwitchesPersistAcrossARestart) {
  mgr()->setOpenMusic(false);
  mgr()->setOpenNotification(false);
  // Simulates a new run of the program: the state in memory goes, then the writable path is
  // pointed at the same folder before launch so the saved switches can be found.
  resetEverything();
  FileUtils::getInstance()->setWritablePath(dir.path());
  launch();
  EXPECT_FALSE(mgr()->getOpenMusic());
  EXPECT_TRUE(mgr()->getOpenEffect());
  EXPECT_FALSE(mgr()->getOpenNotification());
  // A second init in the same run changes nothing.
  KeyValueStore::getInstance()->setBoolForKey(AudioMgr::kMusicKey, true);
  // The stored value was changed behind the manager's back; if this call read the store again, the
  // music switch would turn on.
  mgr()->init();
  EXPECT_FALSE(mgr()->getOpenMusic());
}

TEST(SoundTable, HoldsEveryNameOnceInItsOrderWithTheChainSoundTwice) {
  ASSERT_EQ(Sound::kTable.size(), 58u);
  EXPECT_STREQ(Sound::kTable.front(), "game-rvk.mp3");
  EXPECT_STREQ(Sound::kTable.back(), "cards_spreading.mp3");
  std::map<std::string, int> seen;
  for (const char* name : Sound::kTable) {
    const std::string n = name;
    // The subtraction relies on names of at least four characters; for a shorter one it wraps
    // around and substr throws.
    EXPECT_EQ(n.substr(n.size() - 4), ".mp3") << n;
    ++seen[n];
  }
  EXPECT_EQ(seen["chain_disappear.mp3"], 2);
  // 58 entries less the one repeat give 57 different names, so together with the count above no
  // other name can appear twice.
  EXPECT_EQ(seen.size(), 57u);
}
