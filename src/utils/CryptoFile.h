#pragma once
// The encrypted container: a plain document whose whole 16-byte blocks are AES-128-ECB encrypted and whose
// last (size mod 16) bytes stay plain. No header, no length field, no padding.

#include <string>

#include "utils/Keys.h"

namespace CryptoFile {

// In-memory forms. Both fail (false) only when the key setting is missing.
bool encrypt(std::string& bytes, KeyKind key);
bool decrypt(std::string& bytes, KeyKind key);

// Reads a container by plain name through the engine's file lookup and decrypts it. False for a missing
// or empty file ("no data") or a missing key; doc is then empty.
bool read(const std::string& name, KeyKind key, std::string& doc);

// Encrypts doc and writes it atomically to fullPath. An empty doc writes nothing and returns false.
bool write(const std::string& fullPath, const std::string& doc, KeyKind key);

// An identifier from outside (player id, friend id) may become part of a file name only when it is empty
// or made of ASCII letters, digits, '_' and '-'.
bool isSafeFileId(const std::string& id);

}  // namespace CryptoFile
