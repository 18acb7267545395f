/*
 * Fetches a key by kind, runs AES over a string's own bytes, and wraps that in file reading and
 * writing. Both directions share apply, which fails before touching the bytes when there is no
 * key. read decrypts what it loaded; write encrypts a copy and hands it on for an atomic write.
 */
#include "utils/CryptoFile.h"

#include <algorithm>
#include <climits>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "utils/AES.h"

namespace CryptoFile {

namespace {

bool apply(std::string& bytes, KeyKind kind, bool encrypting) {
  const auto key = Keys::get(kind);
  if (!key) return false;
  std::string keyText = *key;
  // AES reads 16 key bytes regardless, so a shorter text is filled up with zero bytes: 10
  // characters gain 6.
  keyText.resize(std::max<std::size_t>(keyText.size(), 16), '\0');
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
  AES aes(reinterpret_cast<const unsigned char*>(keyText.data()));
  const int n = static_cast<int>(bytes.size());
  // A length of 0 means "up to the first zero" for Cipher; an empty document has nothing to encrypt.
  if (n == 0) return true;
  if (encrypting)
    aes.Cipher(bytes.data(), n);
  else
    aes.InvCipher(bytes.data(), n);
  return true;
}

}  // namespace

bool encrypt(std::string& bytes, KeyKind key) { return apply(bytes, key, true); }
bool decrypt(std::string& bytes, KeyKind key) { return apply(bytes, key, false); }

FileRead read(const std::string& name, KeyKind key, std::string& doc, std::size_t limit) {
  FileRead file = FileUtils::getInstance()->readFile(name, doc, limit);
  if (file && doc.empty()) file = {FileRead::Status::Missing, "empty file"};
  if (file && !decrypt(doc, key))
    file = {FileRead::Status::Unreadable, Keys::missingText(key)};
  // A failed read must not hand still encrypted bytes to the caller.
  if (!file) doc.clear();
  return file;
}

bool write(const std::string& fullPath, const std::string& doc, KeyKind key, std::string* error) {
  const auto fail = [&](const std::string& reason) {
    if (error) *error = reason;
    return false;
  };
  if (doc.empty()) return fail("nothing to write");
  std::string bytes = doc;
  if (!encrypt(bytes, key)) return fail(Keys::missingText(key));
  return FileUtils::writeFileAtomic(fullPath, bytes, error);
}

bool isSafeFileId(const std::string& id) {
  if (id.size() > kMaxFileIdLength) return false;
  for (const char ch : id) {
    // Explicit ranges do not depend on the locale as isalnum does, and they shut out '/' and '.',
    // so an id cannot add a folder to a path.
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                    ch == '_' || ch == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace CryptoFile
