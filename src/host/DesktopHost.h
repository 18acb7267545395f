#pragma once
// The host side of the app on the desktop, where a phone has its platform code: it receives the game's
// numbered messages and answers them on a later frame (never inside the call, as a real platform would),
// keeps a support log of every message in both directions ("host.log" in the writable folder), turns the
// back key into message 10000, and reports the machine's connection, cache folder and language.
//
// The store, the social network and the game server are simulated by services plugged in with addService;
// until one takes a message, the host answers what start-up and the trips to the background send, and logs
// the rest as not simulated (the send then returns false: nothing was carried out, so the game can say so).

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/RollingLog.h"
#include "managers/ProxyManager.h"

class DesktopHost;
class EventListenerKeyboard;

// What the host reads from the machine.
struct MachineInfo {
  std::string cachePath;          // a folder for downloaded files; empty for none
  std::string language = "en";    // the language code of the user's locale
  bool traditionalChinese = false;
  // From the environment: $XDG_CACHE_HOME/sorvelle (else ~/.cache/sorvelle), the locale of LC_ALL,
  // LC_MESSAGES or LANG ("zh_TW", "zh_HK" and "Hant" scripts are traditional Chinese).
  static MachineInfo read();
  // Whether a network interface other than loopback is up with an address.
  static bool isNetworkUp();
  // The language code and script of a locale name such as "zh_TW.UTF-8".
  static void parseLocale(const std::string& locale, std::string& language, bool& traditionalChinese);
};

// One simulated part of the host side: the store, the social network, the game server.
class HostService {
 public:
  virtual ~HostService() = default;
  virtual const char* getName() const = 0;
  // True when the service takes the message; it answers (if at all) through host.answer.
  virtual bool receive(DesktopHost& host, int id, int status, const std::vector<std::string>& payload) = 0;
  // The store's answer to validating the product ids; nothing when the service is not the store.
  virtual std::optional<bool> validateProductIdentifiers() { return std::nullopt; }
};

class DesktopHost : public HostBridge {
 public:
  static constexpr const char* kLogFileName = "host.log";
  static constexpr std::size_t kMaxLogLines = 2000;
  // Content shown in a log line is cut after this many characters.
  static constexpr std::size_t kLogPreview = 160;

  explicit DesktopHost(MachineInfo machine = MachineInfo::read());
  ~DesktopHost() override;
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // Becomes the game's host: the bridge of ProxyManager, the engine's device language, the back key. Opens
  // the support log in the writable folder of now.
  void install();
  void uninstall();
  bool isInstalled() const { return installed_; }

  // ---- what the game calls ----
  bool sendMessageFromNative(int id, int status, const std::vector<std::string>* payload) override;
  std::string getCachePath() override { return machine_.cachePath; }
  bool isConnectionAvailable() override;
  bool isTradictionalChinese() override { return machine_.traditionalChinese; }
  bool validateProductIdentifiers() override;

  // ---- the host's side ----
  // Queues a message to the game; it arrives on a later frame, in the order queued.
  void answer(int id, int status, const std::string& content = {});
  // Services are asked in the order added, before the host's own answers. Not owned.
  void addService(HostService* service);
  void removeService(HostService* service);

  // The support log (also in the file): every message both ways, most recent last.
  const std::vector<std::string>& getLog() const { return log_.getLines(); }
  std::size_t getPendingAnswers() const { return pending_.size(); }
  bool isInForeground() const { return foreground_; }
  // Seconds until the lives-full reminder the game asked for; nothing when none is scheduled.
  std::optional<long> getLivesReminder() const { return reminder_; }
  const MachineInfo& getMachine() const { return machine_; }
  void setConnectionOverride(std::optional<bool> connected) { connectionOverride_ = connected; }

 private:
  struct Answer {
    int id;
    int status;
    std::string content;
    std::uint64_t stamp;  // the frame it was queued in
  };
  void deliverAnswers();
  bool answerOwn(int id, int status, const std::vector<std::string>& payload);
  void logLine(std::string line);
  static std::string describePayload(const std::vector<std::string>* payload);
  static std::string preview(const std::string& content);
  static std::string printable(const std::string& text);

  MachineInfo machine_;
  std::vector<HostService*> services_;
  std::deque<Answer> pending_;
  RollingLog log_;
  std::shared_ptr<EventListenerKeyboard> backKey_;
  std::optional<long> reminder_;
  std::optional<bool> connectionOverride_;
  bool foreground_ = true;
  bool installed_ = false;
};
