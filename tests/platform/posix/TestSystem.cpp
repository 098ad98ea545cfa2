/*
 * Support for tests. RunOnStack runs work on a new thread with the given stack size and waits for
 * it to finish, returning false if the thread could not be set up or joined. SetVariable sets an
 * environment variable or, when the optional is empty, removes it.
 */
#include "tests/support/TestSystem.h"

#include <pthread.h>

#include <cstdlib>

namespace test_system {

bool RunOnStack(std::size_t stackBytes, const std::function<void()>& work) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    bool sized = pthread_attr_setstacksize(&attributes, stackBytes) == 0;
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    pthread_t thread;
    bool created = sized && pthread_create(&thread, &attributes, run,
                                           const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attributes);
    if (!created) {
        return false;
    }
    return pthread_join(thread, nullptr) == 0;
}

void SetVariable(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

}  // namespace test_system
