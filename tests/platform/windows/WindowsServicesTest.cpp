#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/Services.h"
#include "platform/windows/services/WindowsServices.h"
#include "tests/platform/windows/SystemReadings.h"

namespace {

constexpr std::uint32_t kManagerAccess =
    win::SC_MANAGER_CONNECT | win::SC_MANAGER_ENUMERATE_SERVICE;
constexpr std::uint32_t kServiceAccess = win::SERVICE_QUERY_STATUS | win::SERVICE_INTERROGATE;

class WindowsServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(services->OpenManager(kManagerAccess, manager), win::ERROR_SUCCESS);
        ASSERT_TRUE(manager);
    }

    std::unique_ptr<ServiceHandle> OpenNamed(std::u16string_view name) {
        std::unique_ptr<ServiceHandle> service;
        EXPECT_EQ(manager->OpenService(name, kServiceAccess, service), win::ERROR_SUCCESS);
        return service;
    }

    std::unique_ptr<Services> services = MakeWindowsServices();
    std::unique_ptr<ServiceManager> manager;
};

// Wine runs its services only while programs ask for them, and its service manager starts again
// with the first program after a pause, the database locked meanwhile; a service it starts may
// stay pending for long under load. So the test takes whichever service runs, asking for the
// plug-and-play service while none does, through a manager opened afresh each time. Should Wine
// run none at all, there is nothing to interrogate here, and the test says so.
TEST_F(WindowsServicesTest, RunningServiceAnswersTheInterrogation) {
    std::unique_ptr<ServiceHandle> service;
    std::u16string name;
    ServiceStatus status;
    win::ErrorCode error = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (status.currentState != win::SERVICE_RUNNING &&
           std::chrono::steady_clock::now() < deadline) {
        std::vector<std::u16string> running = system_readings::RunningServiceNames();
        if (running.empty()) {
            system_readings::StartSystemService(u"PlugPlay");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        name = running.front();
        std::unique_ptr<ServiceManager> fresh;
        ASSERT_EQ(services->OpenManager(kManagerAccess, fresh), win::ERROR_SUCCESS);
        ASSERT_EQ(fresh->OpenService(name, kServiceAccess, service), win::ERROR_SUCCESS);
        ASSERT_TRUE(service->QueryStatus(status, error)) << error;
    }
    if (status.currentState != win::SERVICE_RUNNING) {
        GTEST_SKIP() << "Wine ran no service within 30 seconds";
    }

    ServiceStatus answered;
    ASSERT_TRUE(service->Control(win::SERVICE_CONTROL_INTERROGATE, answered, error))
        << std::string(name.begin(), name.end()) << " " << error;
    EXPECT_EQ(error, win::ERROR_SUCCESS);
    EXPECT_EQ(answered.currentState, win::SERVICE_RUNNING);
}

TEST_F(WindowsServicesTest, StoppedServiceIsNotActiveAndSaysItsState) {
    std::unique_ptr<ServiceHandle> service = OpenNamed(u"Spooler");
    ASSERT_TRUE(service);
    ServiceStatus status;
    win::ErrorCode error = 0;
    ASSERT_TRUE(service->QueryStatus(status, error));
    EXPECT_EQ(status.currentState, win::SERVICE_STOPPED);

    // A last error left over from before must not pass for the control's own.
    system_readings::LeaveLastError(win::ERROR_ACCESS_DENIED);
    ServiceStatus answered;
    EXPECT_FALSE(service->Control(win::SERVICE_CONTROL_INTERROGATE, answered, error));
    EXPECT_EQ(error, win::ERROR_SERVICE_NOT_ACTIVE);
}

TEST_F(WindowsServicesTest, ServiceTheManagerDoesNotKnowDoesNotExist) {
    for (std::u16string_view name : {u"QuorvaneNoSuchService", u""}) {
        std::unique_ptr<ServiceHandle> service;
        win::ErrorCode error = manager->OpenService(name, kServiceAccess, service);
        EXPECT_NE(error, win::ERROR_SUCCESS);
        EXPECT_FALSE(service);
        if (!name.empty()) {
            EXPECT_EQ(error, win::ERROR_SERVICE_DOES_NOT_EXIST);
        }
    }
}

}  // namespace
