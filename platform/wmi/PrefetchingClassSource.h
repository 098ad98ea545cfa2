#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/wmi/MemoryWbem.h"

// Gives a source's classes, some of them loaded ahead on another thread: a scan asks for its
// classes one after another, and a second processor can load the ones it will ask for later
// meanwhile. What is asked for is answered as the source answers it; a class loaded ahead only
// answers the first query of its name, and a class already asked for is never loaded ahead.
class PrefetchingClassSource : public WmiClassSource {
public:
    explicit PrefetchingClassSource(std::shared_ptr<WmiClassSource> classSource);

    // Loads the class on the calling thread and keeps it for the next query of its name, unless
    // it has been asked for or is being loaded already.
    void Prefetch(std::u16string_view className);

    // The class loaded ahead, waiting for it while it is being loaded; else the source's answer.
    std::optional<WmiClass> LoadClass(std::u16string_view className) override;

private:
    struct Ahead {
        bool loading = true;
        std::optional<WmiClass> loaded;
        bool failed = false;  // the load ahead threw; the query loads again
    };

    std::shared_ptr<WmiClassSource> source;
    std::mutex mutex;
    std::condition_variable done;
    std::map<std::u16string, Ahead> ahead;  // by name, its case folded (FoldAsciiCase)
    std::set<std::u16string> asked;         // names queried already, folded likewise
};
