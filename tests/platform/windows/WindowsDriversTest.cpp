/*
 * Checks the Windows driver layer's listing of loaded driver addresses and its lookup of a
 * driver's base name by address. Both calls are also checked when the room given is too small.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/drivers/Drivers.h"
#include "platform/windows/drivers/WindowsDrivers.h"
#include "tests/platform/windows/SystemReadings.h"

namespace {

// Wine loads no kernel drivers and lists none; on Windows the same checks hold for many.
TEST(WindowsDrivers, ListsDistinctDriversThatEachHaveABaseName) {
    std::unique_ptr<Drivers> drivers = MakeWindowsDrivers();
    std::vector<std::uint64_t> addresses;
    std::uint32_t needed = 0;
    // needed comes back as the bytes the whole list takes, so a value below the 8192 offered shows
    // nothing was left out, and it must equal the count times kDriverAddressBytes.
    ASSERT_TRUE(drivers->EnumDeviceDrivers(addresses, 8192, needed));
    ASSERT_LT(needed, 8192u);
    EXPECT_EQ(needed, addresses.size() * kDriverAddressBytes);
    EXPECT_EQ(std::set<std::uint64_t>(addresses.begin(), addresses.end()).size(), addresses.size());
    for (std::uint64_t address : addresses) {
        std::optional<std::u16string> name = drivers->GetDeviceDriverBaseName(address, 1024);
        ASSERT_TRUE(name) << address;
        EXPECT_FALSE(name->empty()) << address;
        // A size of 3 leaves room for two characters and the terminator, so the cut name must be
        // the full name's first two characters.
        std::optional<std::u16string> cut = drivers->GetDeviceDriverBaseName(address, 3);
        ASSERT_TRUE(cut) << address;
        EXPECT_EQ(*cut, name->substr(0, 2));
    }
}

TEST(WindowsDrivers, TableTooSmallSaysTheRoomTheListNeeds) {
    std::unique_ptr<Drivers> drivers = MakeWindowsDrivers();
    std::vector<std::uint64_t> whole;
    std::uint32_t needed = 0;
    ASSERT_TRUE(drivers->EnumDeviceDrivers(whole, 8192, needed));
    std::vector<std::uint64_t> none;
    std::uint32_t neededWithoutRoom = 0;
    // With no room at all the call still succeeds, returns no addresses and reports the same size
    // as the full listing.
    ASSERT_TRUE(drivers->EnumDeviceDrivers(none, 0, neededWithoutRoom));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(neededWithoutRoom, needed);
}

TEST(WindowsDrivers, AddressTheListDidNotGiveNamesNoDriver) {
    std::unique_ptr<Drivers> drivers = MakeWindowsDrivers();
    std::vector<std::uint64_t> addresses;
    std::uint32_t needed = 0;
    ASSERT_TRUE(drivers->EnumDeviceDrivers(addresses, 8192, needed));
    // This program's own image is loaded, but is no driver.
    EXPECT_FALSE(drivers->GetDeviceDriverBaseName(system_readings::ProgramImageAddress(), 1024));
}

}  // namespace
