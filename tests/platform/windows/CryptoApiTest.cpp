/*
 * Tests the crypto wrapper against the Windows CryptoAPI. A named key container is created once,
 * keeps its generated key pairs when reopened and cannot be created twice. Unknown kinds of key
 * pair are refused. An MD5 hash of a password derives an RC4 key whose output is compared with
 * fixed bytes. KeyContainerTest gives each test a fresh container name and removes the container
 * afterwards, so runs do not see each other's keys.
 */
#include <windows.h>

#include <wincrypt.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/crypto/Crypto.h"

namespace {

// Writes two lowercase digits per byte, high nibble first, so 0x2d becomes "2d".
std::string Hex(const unsigned char* bytes, std::size_t length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < length; ++i) {
        hex.push_back(kDigits[bytes[i] >> 4]);
        hex.push_back(kDigits[bytes[i] & 0xF]);
    }
    return hex;
}

// A key container of a name no other test uses, deleted from the user's store afterwards.
class KeyContainerTest : public ::testing::Test {
protected:
    // Two letters and a digit allow 26 × 26 × 10 = 6760 names.
    void SetUp() override {
        std::random_device random;
        name = u"QuorvaneTest-" + std::u16string(1, u'A' + random() % 26) +
               std::u16string(1, u'A' + random() % 26) + std::u16string(1, u'0' + random() % 10);
    }
    // Deletes the container whether or not the test made it, and ignores the result, since a test
    // that failed early may leave nothing to delete. The name is ASCII, so copying it unit by unit
    // gives the same wide string.
    void TearDown() override {
        HCRYPTPROV ignored = 0;
        std::wstring wide(name.begin(), name.end());
        CryptAcquireContextW(&ignored, wide.c_str(), MS_DEF_PROV_W, PROV_RSA_FULL,
                             CRYPT_DELETEKEYSET);
    }
    std::u16string name;
};

TEST_F(KeyContainerTest, IsMadeOnceAndKeepsItsKeyPairs) {
    std::uint32_t error = crypto::kOk;
    // Without the new-keyset flag, a name that does not exist yet is refused.
    EXPECT_EQ(crypto::Context::Acquire(name, 0, error), nullptr);
    EXPECT_EQ(error, crypto::kBadKeySet);

    std::unique_ptr<crypto::Context> made =
        crypto::Context::Acquire(name, crypto::kNewKeySet, error);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(error, crypto::kOk);
    for (std::uint32_t kind : {crypto::kSignature, crypto::kKeyExchange}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(made->GetUserKey(kind), crypto::kNoKey);
        ASSERT_TRUE(made->GenerateKeyPair(kind));
        EXPECT_EQ(made->GetUserKey(kind), crypto::kOk);
    }
    // Releasing the context before reopening shows that the key pairs were stored in the container
    // and not held in the object.
    made.reset();

    std::unique_ptr<crypto::Context> again = crypto::Context::Acquire(name, 0, error);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetUserKey(crypto::kSignature), crypto::kOk);
    EXPECT_EQ(again->GetUserKey(crypto::kKeyExchange), crypto::kOk);

    EXPECT_EQ(crypto::Context::Acquire(name, crypto::kNewKeySet, error), nullptr);
    EXPECT_EQ(error, crypto::kExistingKeySet);
}

TEST_F(KeyContainerTest, RefusesKindsOfKeyPairThatDoNotExist) {
    std::uint32_t error = crypto::kOk;
    // A verify context needs no container, so the empty name is enough to test the kind checks.
    std::unique_ptr<crypto::Context> context =
        crypto::Context::Acquire(u"", crypto::kVerifyContext, error);
    ASSERT_NE(context, nullptr);
    for (std::uint32_t kind : {0u, 3u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(context->GetUserKey(kind), crypto::kFailure);
        EXPECT_FALSE(context->GenerateKeyPair(kind));
    }
}

TEST(CryptoApi, DerivesTheKeyOfExistingReportFiles) {
    std::uint32_t error = crypto::kOk;
    std::unique_ptr<crypto::Context> context =
        crypto::Context::Acquire(u"", crypto::kVerifyContext, error);
    ASSERT_NE(context, nullptr);
    std::unique_ptr<crypto::Hash> hash = crypto::Hash::CreateMd5(*context);
    ASSERT_NE(hash, nullptr);
    // The password is hashed with its terminating NUL.
    const std::string password("Brisk Lantern Mill\0", 19);
    // The 19 bytes are the 18 characters and the NUL; hashing only 18 bytes would derive a
    // different key.
    ASSERT_TRUE(hash->HashData(reinterpret_cast<const unsigned char*>(password.data()), 19));
    std::unique_ptr<crypto::Rc4Key> key = crypto::Rc4Key::Derive(*context, *hash);
    ASSERT_NE(key, nullptr);

    // "<?xml" in UTF-16LE.
    std::array<unsigned char, 10> data = {'<', 0, '?', 0, 'x', 0, 'm', 0, 'l', 0};
    std::uint32_t length = data.size();
    // RC4 is a stream cipher, so the ten bytes are encrypted in place and the length comes back
    // unchanged.
    ASSERT_TRUE(key->Transform(data.data(), length));
    EXPECT_EQ(length, data.size());
    EXPECT_EQ(Hex(data.data(), data.size()), "2d2414a697cea3df0da2");
}

}  // namespace
