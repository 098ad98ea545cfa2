#include "platform/wmi/PrefetchingClassSource.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// A source whose classes have as many instances as the class has been loaded before, so each
// answer tells which load gave it; a class can be made to throw, or to wait until released.
class CountingSource : public WmiClassSource {
public:
    std::optional<WmiClass> LoadClass(std::u16string_view className) override {
        std::unique_lock<std::mutex> lock(mutex);
        std::u16string name(className);
        if (name == u"Unknown") {
            return std::nullopt;
        }
        if (name == held) {
            loadStarted = true;
            changed.notify_all();
            changed.wait(lock, [&] { return held.empty(); });
        }
        if (name == throwing) {
            throwing.clear();
            throw std::runtime_error("load failed");
        }
        WmiClass loaded;
        loaded.instances.resize(++loads[name]);
        return loaded;
    }

    int Loads(const std::u16string& name) {
        std::lock_guard<std::mutex> lock(mutex);
        return loads[name];
    }
    void Hold(const std::u16string& name) {
        std::lock_guard<std::mutex> lock(mutex);
        held = name;
    }
    void WaitUntilLoadStarts() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return loadStarted; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex);
        held.clear();
        changed.notify_all();
    }
    void ThrowOnce(const std::u16string& name) {
        std::lock_guard<std::mutex> lock(mutex);
        throwing = name;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::u16string, int> loads;
    std::u16string held;
    bool loadStarted = false;
    std::u16string throwing;
};

std::size_t InstancesOf(const std::optional<WmiClass>& loaded) {
    return loaded ? loaded->instances.size() : 0;
}

struct Fixture {
    std::shared_ptr<CountingSource> source = std::make_shared<CountingSource>();
    PrefetchingClassSource classes{source};
};

// A class loaded ahead answers the first query of its name, whatever its case; the next query
// loads afresh, as every query of the source does.
TEST(PrefetchingClassSourceTest, AClassLoadedAheadAnswersItsFirstQueryOnly) {
    Fixture f;
    f.classes.Prefetch(u"Win32_Process");
    EXPECT_EQ(f.source->Loads(u"Win32_Process"), 1);
    EXPECT_EQ(InstancesOf(f.classes.LoadClass(u"WIN32_process")), 1u);
    EXPECT_EQ(f.source->Loads(u"Win32_Process"), 1) << "answered from the load ahead";
    EXPECT_EQ(InstancesOf(f.classes.LoadClass(u"Win32_Process")), 2u)
        << "the next query loads afresh";
}

// What has been asked for, or loaded ahead already, is not loaded ahead (again): the work would
// be wasted.
TEST(PrefetchingClassSourceTest, NothingIsLoadedAheadTwiceOrAfterItWasAskedFor) {
    Fixture f;
    EXPECT_EQ(InstancesOf(f.classes.LoadClass(u"Win32_BIOS")), 1u);
    f.classes.Prefetch(u"Win32_BIOS");
    EXPECT_EQ(f.source->Loads(u"Win32_BIOS"), 1);

    f.classes.Prefetch(u"Win32_Bus");
    f.classes.Prefetch(u"win32_bus");
    EXPECT_EQ(f.source->Loads(u"Win32_Bus"), 1);
    EXPECT_FALSE(f.classes.LoadClass(u"Unknown")) << "an unknown class stays unknown";
}

// A query for a class being loaded ahead waits for that load and takes its answer.
TEST(PrefetchingClassSourceTest, AQueryWaitsForTheLoadAheadInProgress) {
    Fixture f;
    f.source->Hold(u"Win32_DiskDrive");
    std::thread ahead([&] { f.classes.Prefetch(u"Win32_DiskDrive"); });
    f.source->WaitUntilLoadStarts();
    std::optional<WmiClass> answer;
    std::thread query([&] { answer = f.classes.LoadClass(u"Win32_DiskDrive"); });
    f.source->Release();
    ahead.join();
    query.join();
    EXPECT_EQ(InstancesOf(answer), 1u);
    EXPECT_EQ(f.source->Loads(u"Win32_DiskDrive"), 1) << "loaded once, by the thread ahead";
}

// A load ahead that fails leaves the query to load the class itself.
TEST(PrefetchingClassSourceTest, AFailedLoadAheadIsLoadedAgainWhenAskedFor) {
    Fixture f;
    f.source->ThrowOnce(u"Win32_Processor");
    f.classes.Prefetch(u"Win32_Processor");
    EXPECT_EQ(InstancesOf(f.classes.LoadClass(u"Win32_Processor")), 1u);
}

}  // namespace
