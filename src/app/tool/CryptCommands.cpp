// encrypt / decrypt: the encrypted container of any kind of data file, in either direction.
#include <cstdio>

#include "app/tool/DataFiles.h"
#include "app/tool/ToolCommand.h"
#include "utils/CryptoFile.h"

namespace {

// Both commands run through here; encrypting picks only the verb in the messages and the direction
// of the cipher. The result is the exit code: 2 for a wrong call, before any file is touched, and
// 1 for a failed read, key or write.
int run(bool encrypting, const std::vector<std::string>& args) {
  const char* verb = encrypting ? "encrypt" : "decrypt";
  if (args.size() < 2 || args.size() > 3) {
    std::fprintf(stderr, "usage: sorvelle-tool %s KIND IN [OUT]   (KIND: %s)\n", verb, DataFiles::kindList());
    return 2;
  }
  const auto kind = DataFiles::fileKind(args[0]);
  if (!kind) {
    std::fprintf(stderr, "%s: unknown kind '%s' (one of %s)\n", verb, args[0].c_str(), DataFiles::kindList());
    return 2;
  }
  std::string bytes;
  // The limit belongs to the kind, and readRaw has already printed its reason on failure.
  if (!DataFiles::readRaw(args[1], bytes, kind->limit)) return 1;
  // Works on bytes in place, so the same buffer goes on to writeRaw.
  const bool ok = encrypting ? CryptoFile::encrypt(bytes, kind->key) : CryptoFile::decrypt(bytes, kind->key);
  if (!ok) {
    std::fprintf(stderr, "%s: %s\n", verb, Keys::missingText(kind->key).c_str());
    return 1;
  }
  // Without OUT the path is empty, which writeRaw takes as standard output.
  return DataFiles::writeRaw(args.size() == 3 ? args[2] : std::string(), bytes) ? 0 : 1;
}

const ToolCommandRegistration encryptCommand{{"encrypt", "encrypt KIND IN [OUT]",
                                              "encrypt a data file (standard output without OUT)",
                                              [](const std::vector<std::string>& a) { return run(true, a); }}};
const ToolCommandRegistration decryptCommand{{"decrypt", "decrypt KIND IN [OUT]",
                                              "decrypt a data file (standard output without OUT)",
                                              [](const std::vector<std::string>& a) { return run(false, a); }}};

}  // namespace
