/*
 * Tests the service state phrase and the image-path folder helper. A fake manager either fails to
 * open the service with a set code or hands out a fake service whose control call reports a fixed
 * state and error. Each table row sets the manager's three fields before calling
 * ServiceStateWords, so one row checks one combination of open result, state and control result.
 */
#include "products/RestoraServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/services/Services.h"

namespace {

// A service that answers the interrogate control with a fixed state and last error.
class AnsweringService : public ServiceHandle {
public:
    AnsweringService(std::uint32_t answeredState, win::ErrorCode answeredError)
        : state(answeredState), error(answeredError) {}
    // Always succeeds and reports the configured state with no error.
    bool QueryStatus(ServiceStatus& status, win::ErrorCode& lastError) override {
        status.currentState = state;
        lastError = win::ERROR_SUCCESS;
        return true;
    }
    // Ignores which control code is sent, always reports the configured state, and succeeds only
    // when the configured error is ERROR_SUCCESS.
    bool Control(std::uint32_t, ServiceStatus& status, win::ErrorCode& lastError) override {
        status.currentState = state;
        lastError = error;
        return error == win::ERROR_SUCCESS;
    }

private:
    std::uint32_t state;
    win::ErrorCode error;
};

// Fields are read at each OpenService call, so they must be set before the helper runs. A nonzero
// openError is returned with no service created.
class OneServiceManager : public ServiceManager {
public:
    win::ErrorCode OpenService(std::u16string_view, std::uint32_t,
                               std::unique_ptr<ServiceHandle>& service) override {
        if (openError != win::ERROR_SUCCESS) {
            return openError;
        }
        service = std::make_unique<AnsweringService>(state, controlError);
        return win::ERROR_SUCCESS;
    }
    win::ErrorCode openError = win::ERROR_SUCCESS;
    std::uint32_t state = 0;
    win::ErrorCode controlError = win::ERROR_SUCCESS;
};

// When the service opens, the reported state picks the phrase even with some control errors.
// States 0 and 8 give "is indeterminable". Some control errors turn the answer into "does not
// exist" or "is indeterminable" whatever the state. Every open failure, and a null manager, gives
// "does not exist".
TEST(ServiceStateWords, FollowTheInterrogateAnswer) {
    struct Case {
        win::ErrorCode openError;
        std::uint32_t state;
        win::ErrorCode controlError;
        std::u16string_view words;
    };
    const Case cases[] = {
        {0, 1, 1062, u"is not running"},     {0, 2, 0, u"is starting"},
        {0, 3, 0, u"is stopping"},           {0, 4, 0, u"is running"},
        {0, 5, 997, u"continue is pending"}, {0, 6, 1052, u"pause is pending"},
        {0, 7, 1061, u"is paused"},          {0, 8, 0, u"is indeterminable"},
        {0, 0, 0, u"is indeterminable"},     {0, 4, 1060, u"does not exist"},
        {0, 4, 5, u"is indeterminable"},     {0, 4, 1053, u"is indeterminable"},
        {1060, 4, 0, u"does not exist"},     {5, 4, 0, u"does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "open " << c.openError << ", state " << c.state
                                        << ", control " << c.controlError);
        OneServiceManager manager;
        manager.openError = c.openError;
        manager.state = c.state;
        manager.controlError = c.controlError;
        EXPECT_EQ(ServiceStateWords(&manager, u"RS5Serv"), c.words);
    }
    EXPECT_EQ(ServiceStateWords(nullptr, u"RS5Serv"), u"does not exist");
}

// The folder is kept up to and including the last backslash when there is one, and only otherwise
// the last slash. A path with no separator, or an empty path, gives an empty folder.
TEST(FolderOfImagePath, EndsAtTheLastSeparator) {
    struct Case {
        std::u16string_view path;
        std::u16string_view folder;
    };
    const Case cases[] = {
        {u"C:\\Program Files\\Restora\\RS5Serv.exe", u"C:\\Program Files\\Restora\\"},
        {u"C:/Restora/bin/RS5Serv.exe", u"C:/Restora/bin/"},
        // A backslash wins over a later slash.
        {u"C:\\Restora/bin/RS5Serv.exe", u"C:\\"},
        {u"RS5Serv.exe", u""},
        {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOfImagePath(c.path), c.folder);
    }
}

}  // namespace
