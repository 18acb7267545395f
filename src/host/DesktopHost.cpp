/*
 * Carries the game's numbered messages to the host and the host's answers back. A message from the
 * game is logged, offered to the services in order, then to the host's own switch; the first taker
 * ends the search. Answers go into a queue stamped with the current tick, and a per-frame callback
 * sends those from earlier ticks to the game through ProxyManager. That callback, the bridge and
 * the back key exist only between install and uninstall. The machine's cache folder, locale and
 * network state are read here too.
 */
#include "host/DesktopHost.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__linux__) || defined(__APPLE__)
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#define SORVELLE_HAS_IFADDRS 1
#endif

#include "engine/Analytics.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "managers/HostMessages.h"

namespace {

// Payload values that must not reach a log: the application token travels in purchase reports.
bool isSecretKey(const std::string& key) { return key == "plid"; }

// The payload is a flat list of key, value, key, value; a last key without a value is skipped. The
// first match wins, and a missing key gives the same empty string as an empty value.
std::string payloadValue(const std::vector<std::string>& payload, const std::string& key) {
  for (std::size_t i = 0; i + 1 < payload.size(); i += 2)
    if (payload[i] == key) return payload[i + 1];
  return {};
}

// A variable set to an empty string counts as unset, so the search goes on to the next name.
const char* firstSet(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    const char* v = std::getenv(n);
    if (v != nullptr && *v != '\0') return v;
  }
  return nullptr;
}

}  // namespace

// ---- the machine ----

void MachineInfo::parseLocale(const std::string& locale, std::string& language, bool& traditionalChinese) {
  // The defaults are written first, so each early return below leaves English and not traditional.
  language = "en";
  traditionalChinese = false;
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return;
  // language[_REGION][.codeset][@modifier]
  const std::size_t end = locale.find_first_of("_.@-");
  // Without a separator, end is npos and the whole name is the language. "zh_TW.UTF-8" splits into
  // "zh" and the rest "_TW.UTF-8".
  std::string lang = locale.substr(0, end);
  for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lang.empty() || lang.size() > 3 || !std::all_of(lang.begin(), lang.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
    return;
  language = lang;
  if (lang != "zh") return;
  std::string rest = end == std::string::npos ? std::string() : locale.substr(end);
  // Searched before the rest is upper-cased, because this match is case-sensitive.
  const bool hant = rest.find("Hant") != std::string::npos;
  for (char& c : rest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // rfind with position 0 tests for a prefix, so the region counts only directly after the
  // language: "zh_tw" is traditional, "zh_CN" is not.
  traditionalChinese = hant || rest.rfind("_TW", 0) == 0 || rest.rfind("_HK", 0) == 0 || rest.rfind("_MO", 0) == 0 ||
                       rest.rfind("-TW", 0) == 0 || rest.rfind("-HK", 0) == 0 || rest.rfind("-MO", 0) == 0;
}

MachineInfo MachineInfo::read() {
  MachineInfo m;
  // Only builds the path; install creates the folder. With neither variable set the path stays
  // empty, which means no cache.
  if (const char* cache = firstSet({"XDG_CACHE_HOME"}))
    m.cachePath = std::string(cache) + "/sorvelle";
  else if (const char* home = firstSet({"HOME"}))
    m.cachePath = std::string(home) + "/.cache/sorvelle";
  // The first variable set decides alone: LC_ALL=C with LANG=zh_TW gives English.
  const char* locale = firstSet({"LC_ALL", "LC_MESSAGES", "LANG"});
  parseLocale(locale ? locale : "", m.language, m.traditionalChinese);
  return m;
}

bool MachineInfo::isNetworkUp() {
#ifdef SORVELLE_HAS_IFADDRS
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a != nullptr && !up; a = a->ifa_next) {
    // An interface may be listed without an address, so the null test must come before sa_family
    // is read.
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING))
      continue;
    up = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
  }
  freeifaddrs(list);
  return up;
#else
  return false;
#endif
}

// ---- the host ----

DesktopHost::DesktopHost(MachineInfo machine) : machine_(std::move(machine)), log_(kLogFileName, kMaxLogLines) {}

// The scheduled callback and the key listener both capture this, so they have to be removed before
// the object goes.
DesktopHost::~DesktopHost() { uninstall(); }

void DesktopHost::install() {
  if (installed_) return;
  installed_ = true;
  log_.open();
  if (!machine_.cachePath.empty() && !FileUtils::createDirectories(machine_.cachePath)) {
    SV_LOGW("host: cache folder %s cannot be made; downloads are off", machine_.cachePath.c_str());
    // An emptied path is how getCachePath tells the game that there is no cache folder.
    machine_.cachePath.clear();
  }
  Director* director = Director::getInstance();
  director->setLanguageCode(machine_.language);
  ProxyManager::GetInstance()->setBridge(this);
  director->getScheduler()->scheduleUpdate([this](float) { deliverAnswers(); }, this, -100);
  // The platform's back key reaches the game as a message, like every other host event.
  backKey_ = EventListenerKeyboard::create();
  backKey_->onKeyReleased = [this](KeyCode key, Event*) {
    if (key == KeyCode::Back) answer(ToNative::kBackKey, HostStatus::kNone);
  };
  director->getEventDispatcher()->addEventListenerWithFixedPriority(backKey_, 1);
  logLine("host: started (language " + machine_.language + (machine_.traditionalChinese ? ", traditional" : "") +
          ", cache " + (machine_.cachePath.empty() ? std::string("none") : machine_.cachePath) + ")");
}

void DesktopHost::uninstall() {
  if (!installed_) return;
  installed_ = false;
  Director* director = Director::getInstance();
  director->getScheduler()->unscheduleUpdate(this);
  if (backKey_) director->getEventDispatcher()->removeEventListener(backKey_);
  backKey_.reset();
  // Another bridge may have been set since install; only our own is cleared.
  if (ProxyManager::GetInstance()->getBridge() == this) ProxyManager::GetInstance()->setBridge(nullptr);
  pending_.clear();
  log_.close();
}

bool DesktopHost::isConnectionAvailable() {
  return connectionOverride_ ? *connectionOverride_ : MachineInfo::isNetworkUp();
}

bool DesktopHost::validateProductIdentifiers() {
  // A service that is not the store returns nothing and is passed over; the first real answer,
  // true or false, is final. With no store the result is false.
  for (HostService* s : services_)
    if (const auto held = s->validateProductIdentifiers()) return *held;
  return false;
}

void DesktopHost::addService(HostService* service) {
  if (service && std::find(services_.begin(), services_.end(), service) == services_.end()) services_.push_back(service);
}

void DesktopHost::removeService(HostService* service) { std::erase(services_, service); }

void DesktopHost::answer(int id, int status, const std::string& content) {
  pending_.push_back({id, status, content, Director::getInstance()->getTickStamp()});
}

void DesktopHost::deliverAnswers() {
  const std::uint64_t now = Director::getInstance()->getTickStamp();
  // Only answers queued before this frame; what the game's handling queues waits for the next one.
  while (!pending_.empty() && pending_.front().stamp < now) {
    // Taken out of the queue before sending, because the game's handler may queue new answers or
    // uninstall the host, which clears the queue.
    Answer a = std::move(pending_.front());
    pending_.pop_front();
    logLine("host>game " + std::to_string(a.id) + " status " + std::to_string(a.status) + preview(a.content));
    ProxyManager::GetInstance()->sendMessageToNative(a.id, a.status, a.content);
  }
}

bool DesktopHost::sendMessageFromNative(int id, int status, const std::vector<std::string>* payload) {
  logLine("game>host " + std::to_string(id) + " status " + std::to_string(status) + describePayload(payload));
  // Stands in for a null payload, so services and answerOwn can take a reference.
  const std::vector<std::string> empty;
  const std::vector<std::string>& values = payload ? *payload : empty;
  // The loop walks services_ itself, so a service must not add or remove services inside receive.
  for (HostService* s : services_)
    if (s->receive(*this, id, status, values)) return true;
  if (answerOwn(id, status, values)) return true;
  logLine(std::string("host: message ") + std::to_string(id) + " is not simulated yet");
  return false;
}

bool DesktopHost::answerOwn(int id, int /*status*/, const std::vector<std::string>& payload) {
  switch (id) {
    case ToHost::kLoginState:
      // No social network is simulated: nobody is logged in, and the game goes on offline.
      answer(ToNative::kLoginState, HostStatus::kFailure);
      return true;
    case ToHost::kBackground:
      foreground_ = false;
      return true;
    case ToHost::kForeground:
      foreground_ = true;
      return true;
    case ToHost::kAppState:
    case ToHost::kForegroundDone: return true;
    case ToHost::kLivesReminder: {
      const std::string seconds = payloadValue(payload, "remainingTime");
      char* end = nullptr;
      const long value = std::strtol(seconds.c_str(), &end, 10);
      // The whole text must be a positive number: "90" is taken, while "90s", "0" and "-5" are
      // ignored and leave an earlier reminder in place.
      if (seconds.empty() || *end != '\0' || value <= 0) {
        logLine("host: lives reminder without a time, ignored");
        return true;
      }
      reminder_ = value;
      return true;
    }
    case ToHost::kCancelReminder:
      reminder_.reset();
      return true;
    case ToHost::kDimension: {
      const std::string index = payloadValue(payload, "index");
      char* end = nullptr;
      const long value = std::strtol(index.c_str(), &end, 10);
      // Unlike the reminder's time, an index of 0 is valid here.
      if (index.empty() || *end != '\0') {
        logLine("host: analytics dimension without an index, ignored");
        return true;
      }
      Analytics::getInstance()->setCustomDimension(static_cast<int>(value), payloadValue(payload, "value"));
      return true;
    }
    case ToHost::kQuit:
      Director::getInstance()->end();
      return true;
    default: return false;
  }
}

void DesktopHost::logLine(std::string line) {
  // The line goes in as an argument, not as the format, since payload text may contain percent
  // signs.
  SV_LOGD("%s", line.c_str());
  log_.append(std::move(line));
}

std::string DesktopHost::describePayload(const std::vector<std::string>* payload) {
  if (!payload) return {};
  std::string out;
  // Walks the same key and value pairs as payloadValue, giving for example " index=3 value=abc".
  for (std::size_t i = 0; i + 1 < payload->size(); i += 2) {
    out += ' ';
    out += (*payload)[i];
    out += '=';
    out += isSecretKey((*payload)[i]) ? std::string("<hidden>") : printable((*payload)[i + 1]);
  }
  return out;
}

std::string DesktopHost::printable(const std::string& text) {
  std::string out;
  // The limit counts bytes: a text of 200 bytes shows its first 160 and then "...".
  const std::size_t n = std::min(text.size(), kLogPreview);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Control characters, line breaks among them, become spaces so that a message stays on one log
    // line.
    out += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
  }
  if (text.size() > n) out += "...";
  return out;
}

std::string DesktopHost::preview(const std::string& content) {
  if (content.empty()) return {};
  // The size is that of the full content, even when the text after it is cut.
  return " (" + std::to_string(content.size()) + " bytes) " + printable(content);
}
