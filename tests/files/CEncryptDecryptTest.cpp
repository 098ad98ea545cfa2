/*
 * Tests CEncryptDecrypt's RC4 transform against fixed ciphertexts, against an independent
 * keystream, through round trips between separate objects, and for its refusal of bad arguments.
 * Each test runs in the EncryptionTest fixture, which gives it private home and data folders, and
 * passes the 19-byte password that includes its terminating NUL. Encrypting zeros exposes the
 * keystream itself, so several expectations share the same leading bytes.
 */
#include "files/CEncryptDecrypt.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/files/EncryptionTest.h"

namespace {

using namespace encryption_test;

// A plain RC4 keystream, written here so the class is checked against something it does not
// share code with.
std::vector<unsigned char> ReferenceKeystream(const std::array<unsigned char, 16>& key,
                                              std::size_t length) {
    std::array<unsigned char, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    // Key scheduling uses key[i % 16], which repeats the 16-byte key, so the five digest bytes are
    // followed by eleven zeros in every round; the mask keeps j within 0..255.
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % key.size()]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    std::vector<unsigned char> stream(length);
    // Output starts with i at 0, so the first byte comes from s[1]; each step swaps before it
    // picks s[s[i] + s[j]].
    for (std::size_t n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        stream[n] = s[(s[i] + s[j]) & 0xFF];
    }
    return stream;
}

std::vector<unsigned char> PseudoRandomBytes(std::size_t length, std::uint32_t seed) {
    std::vector<unsigned char> bytes(length);
    for (unsigned char& b : bytes) {
        // This is a linear congruential step, and unsigned wrap-around is well defined. The top
        // eight bits are kept because the low bits of such a generator repeat quickly.
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(seed >> 24);
    }
    return bytes;
}

TEST_F(EncryptionTest, MatchesTheKnownAnswersOfExistingFiles) {
    CEncryptDecrypt crypt(u"Zembu");
    ASSERT_TRUE(crypt.IsReady());

    std::vector<unsigned char> declaration = Utf16LE(u"<?xml");
    ASSERT_TRUE(crypt.EncryptBuffer(
        declaration.data(), static_cast<std::uint32_t>(declaration.size()), PasswordData(), 19));
    // Each byte is the UTF-16LE declaration XOR the keystream that the zeros below reveal, e.g.
    // 0x3C ('<') ^ 0x11 = 0x2D.
    EXPECT_EQ(Hex(declaration), "2d2414a697cea3df0da2");

    // Zeros show the keystream itself.
    std::vector<unsigned char> zeros(32, 0);
    ASSERT_TRUE(crypt.EncryptBuffer(zeros.data(), 32, PasswordData(), 19));
    EXPECT_EQ(Hex(zeros), "11242ba6efcecedf61a2829d2acdf0a73cc0c7937f346592d589038ecef4bad7");
}

TEST_F(EncryptionTest, KeyIsFirstFiveDigestBytesThenElevenZeros) {
    // MD5("Brisk Lantern Mill\0") = 59baa941471708f213020366496f5f94.
    const std::array<unsigned char, 16> key = {0x59, 0xba, 0xa9, 0x41, 0x47};
    const std::size_t length = 70000;  // well past RC4's first 256 bytes and any small buffer
    std::vector<unsigned char> data(length, 0);
    CEncryptDecrypt crypt(u"Zembu");
    ASSERT_TRUE(
        crypt.EncryptBuffer(data.data(), static_cast<std::uint32_t>(length), PasswordData(), 19));
    // The class must match the reference stream byte for byte over the whole length, which checks
    // the key derivation as well as the stream.
    EXPECT_EQ(data, ReferenceKeystream(key, length));
}

TEST_F(EncryptionTest, DecryptingWithAFreshObjectGivesTheDataBack) {
    for (std::size_t length : {1u, 2u, 5u, 19u, 4096u, 100003u}) {
        SCOPED_TRACE(length);
        const std::vector<unsigned char> plain =
            PseudoRandomBytes(length, static_cast<std::uint32_t>(length));
        std::vector<unsigned char> data = plain;
        {
            CEncryptDecrypt saving(u"Zembu");
            ASSERT_TRUE(saving.EncryptBuffer(data.data(), static_cast<std::uint32_t>(length),
                                             PasswordData(), 19));
        }
        // Shorter buffers only need to survive the round trip.
        if (length >= 5) {
            EXPECT_NE(data, plain);
        }
        CEncryptDecrypt opening(u"Zembu");
        ASSERT_TRUE(opening.DecryptBuffer(data.data(), static_cast<std::uint32_t>(length),
                                          PasswordData(), 19));
        EXPECT_EQ(data, plain);
    }
}

TEST_F(EncryptionTest, EveryCallStartsTheKeystreamAfresh) {
    CEncryptDecrypt crypt(u"Zembu");
    std::vector<unsigned char> first(16, 0xAB);
    std::vector<unsigned char> second(16, 0xAB);
    ASSERT_TRUE(crypt.EncryptBuffer(first.data(), 16, PasswordData(), 19));
    ASSERT_TRUE(crypt.EncryptBuffer(second.data(), 16, PasswordData(), 19));
    // Equal ciphertexts show that the second call did not continue the first call's keystream.
    EXPECT_EQ(first, second);
}

TEST_F(EncryptionTest, TransformsExactlyTheGivenBytesInPlace) {
    CEncryptDecrypt crypt(u"Zembu");
    // Guard bytes on both sides of the ten bytes handed over.
    std::vector<unsigned char> buffer(4 + 10 + 4, 0);
    ASSERT_TRUE(crypt.EncryptBuffer(buffer.data() + 4, 10, PasswordData(), 19));
    const std::vector<unsigned char> guard(4, 0);
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.begin() + 4), guard);
    EXPECT_EQ(std::vector<unsigned char>(buffer.end() - 4, buffer.end()), guard);
    // These ten bytes are the first ten of the zero-buffer keystream, so the offset pointer starts
    // the stream at its own first byte.
    EXPECT_EQ(Hex({buffer.begin() + 4, buffer.end() - 4}), "11242ba6efcecedf61a2");
}

TEST_F(EncryptionTest, RefusesMissingDataOrPassword) {
    const unsigned char other[] = "x";
    const struct {
        const char* name;
        bool nullData;
        std::uint32_t length;
        const unsigned char* password;
        std::uint32_t passwordLength;
    } cases[] = {
        {"null data", true, 8, PasswordData(), 19},
        {"length 0", false, 0, PasswordData(), 19},
        {"null password", false, 8, nullptr, 19},
        {"empty password", false, 8, other, 0},
    };
    CEncryptDecrypt crypt(u"Zembu");
    ASSERT_TRUE(crypt.IsReady());
    // Each bad argument is tried in both directions, and the buffer must still hold its 0x5A fill
    // afterwards, so a refused call writes nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool encrypt : {true, false}) {
            std::vector<unsigned char> data(8, 0x5A);
            unsigned char* pointer = c.nullData ? nullptr : data.data();
            bool done = encrypt
                            ? crypt.EncryptBuffer(pointer, c.length, c.password, c.passwordLength)
                            : crypt.DecryptBuffer(pointer, c.length, c.password, c.passwordLength);
            EXPECT_FALSE(done);
            EXPECT_EQ(data, std::vector<unsigned char>(8, 0x5A));
        }
    }
}

}  // namespace
