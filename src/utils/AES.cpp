/*
 * Turns each public call's length into a count of 16-byte blocks and hands it to run, which
 * builds, uses and frees a cipher context per call.
 */
#include "utils/AES.h"

#include <openssl/evp.h>

#include <cstring>

#include "engine/Log.h"

AES::AES(const unsigned char* key) { std::memcpy(key_, key, sizeof key_); }

// OPENSSL_cleanse is used because a plain memset just before the object dies may be optimised
// away.
AES::~AES() { OPENSSL_cleanse(key_, sizeof key_); }

void AES::run(bool encrypt, unsigned char* data, std::size_t blocks) {
  if (blocks == 0) return;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int outLen = 0;
  // Padding is off because no Final call follows; with it on, decryption would hold back the last
  // block.
  const bool ok = ctx != nullptr &&
                  EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key_, nullptr, encrypt ? 1 : 0) == 1 &&
                  EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
                  EVP_CipherUpdate(ctx, data, &outLen, data, static_cast<int>(blocks * 16)) == 1;
  if (!ok) SV_LOGE("AES: the block cipher failed");
  EVP_CIPHER_CTX_free(ctx);
}

unsigned char* AES::Cipher(unsigned char* input) {
  run(true, input, 1);
  return input;
}

unsigned char* AES::InvCipher(unsigned char* input) {
  run(false, input, 1);
  return input;
}

void* AES::Cipher(void* input, int length) {
  auto* bytes = static_cast<unsigned char*>(input);
  // A negative length ends as zero blocks, so nothing changes.
  std::size_t n = length > 0 ? static_cast<std::size_t>(length) : 0;
  if (length == 0) n = std::strlen(reinterpret_cast<const char*>(bytes));
  run(true, bytes, n / 16);
  return input;
}

void* AES::InvCipher(void* input, int length) {
  if (length > 0) run(false, static_cast<unsigned char*>(input), static_cast<std::size_t>(length) / 16);
  return input;
}
