/*
 * Checks the AES block cipher, the encrypted file layer built on it and the lookup of the keys it
 * uses. Ciphertext is compared with a published test vector or with OpenSSL's result, so an error
 * shared by encrypting and decrypting would still show. The fixture selects the key file and makes
 * a temporary folder the writable path before each test. Both settings outlive a single call, so
 * tests that replace the key file do so after SetUp, and TearDown resets it.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>

#include "engine/FileUtils.h"
#include "support/TempDir.h"
#include "utils/AES.h"
#include "utils/CryptoFile.h"
#include "utils/Keys.h"

namespace {

// Independent AES-128-ECB reference: whole blocks encrypted, tail plain.
std::string referenceEncrypt(const std::string& plain, const std::string& key) {
  // Starting from a copy leaves the tail plain without further work, as the loop overwrites whole
  // blocks only. For 37 bytes, whole is 37 / 16 * 16 = 32 and the last 5 stay as they are.
  std::string out = plain;
  const std::size_t whole = plain.size() / 16 * 16;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // The cipher reads 16 key bytes through a bare pointer, so key must hold at least that many;
  // longer keys are cut without notice.
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  for (std::size_t off = 0; off < whole; off += 16) {
    int len = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data() + off), &len,
                      reinterpret_cast<const unsigned char*>(plain.data() + off), 16);
  }
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

class CryptoFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Keys::setFile(std::string(SORVELLE_SOURCE_DIR) + "/assets/keys.conf");
    FileUtils::getInstance()->setWritablePath(dir.path());
  }
  void TearDown() override { Keys::setFile(""); }
  TempDir dir;
};

TEST_F(CryptoFileTest, FipsKnownAnswer) {
  // FIPS-197 appendix C.1.
  unsigned char key[16], block[16];
  for (int i = 0; i < 16; ++i) {
    key[i] = static_cast<unsigned char>(i);
    // The largest value is 15 * 0x11 = 255, which still fits in a byte.
    block[i] = static_cast<unsigned char>(i * 0x11);
  }
  AES aes(key);
  aes.Cipher(block);
  const unsigned char expected[16] = {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                                      0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a};
  EXPECT_EQ(0, std::memcmp(block, expected, 16));
  aes.InvCipher(block);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], i * 0x11);
}

TEST_F(CryptoFileTest, WholeBlocksEncryptedTailPlain) {
  struct Case {
    std::size_t size;
    std::size_t plainTail;
  };
  // 37 bytes make two blocks and a tail of 5. With 15 or 1 there is no whole block: encrypt still
  // succeeds and the text stays plain, which is why the check for changed bytes below needs at
  // least 16.
  for (const Case c : {Case{37, 5}, Case{15, 15}, Case{16, 0}, Case{32, 0}, Case{1, 1}}) {
    std::string doc;
    for (std::size_t i = 0; i < c.size; ++i) doc.push_back(static_cast<char>('a' + i % 26));
    std::string bytes = doc;
    ASSERT_TRUE(CryptoFile::encrypt(bytes, KeyKind::Level));
    EXPECT_EQ(bytes.size(), doc.size());
    EXPECT_EQ(bytes.substr(c.size - c.plainTail), doc.substr(c.size - c.plainTail)) << c.size;
    if (c.size >= 16) {
      EXPECT_NE(bytes.substr(0, 16), doc.substr(0, 16)) << c.size;
    }
    EXPECT_EQ(bytes, referenceEncrypt(doc, "7B31C8820F5A6D4E")) << c.size;
    ASSERT_TRUE(CryptoFile::decrypt(bytes, KeyKind::Level));
    EXPECT_EQ(bytes, doc);
  }
}

TEST_F(CryptoFileTest, OnlyFirstSixteenKeyBytesMatter) {
  const std::string doc(40, 'x');
  std::string a = doc, b = doc;
  AES k1(reinterpret_cast<const unsigned char*>("0123456789ABCDEFaaaaaaaa"));
  AES k2(reinterpret_cast<const unsigned char*>("0123456789ABCDEFbbbbbbbb"));
  k1.Cipher(a.data(), static_cast<int>(a.size()));
  k2.Cipher(b.data(), static_cast<int>(b.size()));
  EXPECT_EQ(a, b);
}

// The buffer has its zero byte at index 20, so one whole block lies before it. Bytes 0 to 15
// change; the four letters left before the zero and all that follows stay. InvCipher with length 0
// changes nothing.
TEST_F(CryptoFileTest, CipherLengthZeroStopsAtFirstZeroByte) {
  std::string buf = std::string(20, 'q') + '\0' + std::string(20, 'r');
  const std::string before = buf;
  AES aes(reinterpret_cast<const unsigned char*>("0123456789ABCDEF"));
  aes.Cipher(buf.data(), 0);
  EXPECT_NE(buf.substr(0, 16), before.substr(0, 16));
  EXPECT_EQ(buf.substr(16), before.substr(16));
  std::string untouched = before;
  aes.InvCipher(untouched.data(), 0);
  EXPECT_EQ(untouched, before);
}

TEST_F(CryptoFileTest, WriteThenReadByPlainName) {
  const std::string doc = R"({"stars":[[1,100,200,300]]})";
  // write takes a full path, while read below takes the bare name and finds the file through the
  // writable path set in SetUp.
  ASSERT_TRUE(CryptoFile::write(dir.file("Stars.crypto"), doc, KeyKind::Config));
  EXPECT_EQ(dir.read("Stars.crypto"), referenceEncrypt(doc, "M8KD2RWQ5TBN7HCX"));
  std::string back;
  ASSERT_TRUE(CryptoFile::read("Stars.crypto", KeyKind::Config, back));
  EXPECT_EQ(back, doc);
}

TEST_F(CryptoFileTest, MissingOrEmptyReadsAsNoData) {
  // Filled beforehand to show that a failed read clears the output instead of leaving old text in
  // it.
  std::string doc = "left over";
  EXPECT_FALSE(CryptoFile::read("nothing-here.crypto", KeyKind::Config, doc));
  EXPECT_TRUE(doc.empty());
  dir.write("empty.crypto", "");
  EXPECT_FALSE(CryptoFile::read("empty.crypto", KeyKind::Config, doc));
  EXPECT_FALSE(CryptoFile::write(dir.file("never.crypto"), "", KeyKind::Config));
  EXPECT_FALSE(FileUtils::getInstance()->isFileExist("never.crypto"));
}

TEST_F(CryptoFileTest, MissingKeySettingFailsWithoutWriting) {
  dir.write("nokeys.conf", "# nothing\n");
  Keys::setFile(dir.file("nokeys.conf"));
  std::string bytes = "0123456789abcdef0123";
  EXPECT_FALSE(CryptoFile::encrypt(bytes, KeyKind::Level));
  EXPECT_FALSE(CryptoFile::write(dir.file("x.crypto"), bytes, KeyKind::Level));
  EXPECT_FALSE(FileUtils::getInstance()->isFileExist(dir.file("x.crypto")));
}

TEST_F(CryptoFileTest, KeysComeFromThePackagedCopyNeverTheWritableFolder) {
  TempDir packaged;
  FileUtils* fu = FileUtils::getInstance();
  // The search paths belong to the shared FileUtils instance, so they are put back before the
  // first ASSERT; a failing ASSERT returns at once and would leave later tests with the changed
  // paths.
  const auto saved = fu->getSearchPaths();
  packaged.write("keys.conf", "CryptoKey = PACKAGEDKEY00000000\n");
  dir.write("keys.conf", "CryptoKey = PLAYERSKEY000000000\n");
  fu->setSearchPaths({packaged.path()});
  Keys::setFile("");
  const auto key = Keys::get(KeyKind::Level);
  fu->setSearchPaths(saved);
  ASSERT_TRUE(key.has_value());
  // The key comes back whole, all 19 characters, without the spaces around the equals sign.
  // Cutting it to 16 is left to the cipher.
  EXPECT_EQ(*key, "PACKAGEDKEY00000000");
}

TEST_F(CryptoFileTest, SafeFileIds) {
  // Tests the limit from both sides: an id of exactly kMaxFileIdLength passes and one character
  // more is refused. The empty id is accepted too.
  const std::string longest(CryptoFile::kMaxFileIdLength, '7');
  for (const std::string& ok : {std::string(), std::string("abc"), std::string("A-b_9"), std::string("1234567890"), longest})
    EXPECT_TRUE(CryptoFile::isSafeFileId(ok)) << ok;
  // Too long for the names made of it (the file system refuses a name of more than 255 bytes).
  for (const std::string& bad : {std::string("../x"), std::string("a/b"), std::string("a b"), std::string("a.b"),
                                std::string("\xc3\xa9"), std::string("x\n"), longest + "7"})
    EXPECT_FALSE(CryptoFile::isSafeFileId(bad)) << bad;
}

}  // namespace
