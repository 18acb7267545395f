#pragma once
// AES-128 in ECB mode over whole 16-byte blocks, in place. Only the first 16 bytes of the key text are
// used; a buffer's last (length mod 16) bytes stay as they are. The block cipher itself is libcrypto's.

#include <cstddef>

class AES {
 public:
  // key: at least 16 bytes of key text (only the first 16 are read).
  explicit AES(const unsigned char* key);
  virtual ~AES();

  AES(const AES&) = delete;
  AES& operator=(const AES&) = delete;

  // One 16-byte block.
  unsigned char* Cipher(unsigned char* input);
  unsigned char* InvCipher(unsigned char* input);

  // length / 16 whole blocks, each by itself; the tail is left plain. For Cipher a length of 0 means
  // "up to the first zero byte"; for InvCipher it decrypts nothing.
  void* Cipher(void* input, int length);
  void* InvCipher(void* input, int length);

 private:
  void run(bool encrypt, unsigned char* data, std::size_t blocks);
  unsigned char key_[16];
};
