/*
 * Loads classes before they are queried and hands each one over once. Prefetch claims the name in
 * `ahead` under the mutex, loads it outside the lock, then stores the result and wakes waiters.
 * LoadClass records the name in `asked`, waits out any load in progress, then takes the stored
 * entry or asks the source itself.
 */
#include "platform/wmi/PrefetchingClassSource.h"

#include <utility>

#include "base/TextCompare.h"

PrefetchingClassSource::PrefetchingClassSource(std::shared_ptr<WmiClassSource> classSource)
    : source(std::move(classSource)) {}

void PrefetchingClassSource::Prefetch(std::u16string_view className) {
    std::u16string key = FoldAsciiCase(className);
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (asked.contains(key) || ahead.contains(key)) {
            return;
        }
        // The entry goes in with loading true before the load starts, so a LoadClass that arrives
        // meanwhile waits instead of loading the class a second time.
        ahead.emplace(key, Ahead{});
    }
    std::optional<WmiClass> loaded;
    bool failed = false;
    try {
        loaded = source->LoadClass(className);
    } catch (...) {
        failed = true;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        Ahead& entry = ahead[key];
        entry.loading = false;
        entry.loaded = std::move(loaded);
        entry.failed = failed;
    }
    done.notify_all();
}

std::optional<WmiClass> PrefetchingClassSource::LoadClass(std::u16string_view className) {
    std::u16string key = FoldAsciiCase(className);
    {
        std::unique_lock<std::mutex> lock(mutex);
        asked.insert(key);
        // The wait ends when no entry exists or its load has finished. Recording the name first
        // also makes any later Prefetch of it return at once.
        done.wait(lock, [&] {
            auto found = ahead.find(key);
            return found == ahead.end() || !found->second.loading;
        });
        auto found = ahead.find(key);
        if (found != ahead.end()) {
            Ahead entry = std::move(found->second);
            ahead.erase(found);
            // An empty optional from the source is passed on as loaded. Only a thrown load falls
            // through to load again, outside the lock.
            if (!entry.failed) {
                return std::move(entry.loaded);
            }
        }
    }
    return source->LoadClass(className);
}
