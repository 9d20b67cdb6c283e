#pragma once

#include <optional>
#include <string>

namespace testing_support {

// Sets an environment variable, or removes it when given nothing, for the object's
// lifetime; then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace testing_support
