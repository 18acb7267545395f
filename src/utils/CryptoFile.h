#pragma once
// The encrypted container: a plain document whose whole 16-byte blocks are AES-128-ECB encrypted and whose
// last (size mod 16) bytes stay plain. No header, no length field, no padding.

#include <cstddef>
#include <string>

#include "engine/FileUtils.h"
#include "utils/Keys.h"

namespace CryptoFile {

// In-memory forms. Both fail (false) only when the key setting is missing.
bool encrypt(std::string& bytes, KeyKind key);
bool decrypt(std::string& bytes, KeyKind key);

// Reads a container by plain name through the engine's file lookup (at most limit bytes) and decrypts it.
// Fails for a missing or empty file (both Missing: "no data"), a special or oversized file, or a missing key
// (Unreadable); doc is then empty.
FileRead read(const std::string& name, KeyKind key, std::string& doc, std::size_t limit = 1024u * 1024u);

// Encrypts doc and writes it atomically to fullPath. An empty doc writes nothing and returns false; error,
// when given, receives the reason of a failure.
bool write(const std::string& fullPath, const std::string& doc, KeyKind key, std::string* error = nullptr);

// An identifier from outside (player id, friend id) may become part of a file name only when it is empty
// or made of ASCII letters, digits, '_' and '-', and no longer than kMaxFileIdLength: every name made of it
// ("fb<id>.crypto", "Friends_<id>.crypto", their temporaries and damaged copies) then fits a file name.
constexpr std::size_t kMaxFileIdLength = 128;
bool isSafeFileId(const std::string& id);

}  // namespace CryptoFile
