#include "platform/net/async_lookup.h"
#include "platform/net/resolver.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <thread>

namespace plat::net {
namespace {

uint16_t LookupErrorOf(int gaiError) {
    switch (gaiError) {
    case EAI_AGAIN:
        return WSATRY_AGAIN;
    case EAI_NONAME:
        return WSAHOST_NOT_FOUND;
#ifdef EAI_NODATA
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        return WSANO_DATA;
#endif
    default:
        return WSANO_RECOVERY;
    }
}

HostLookupResult ResolveWithGetaddrinfo(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_RAW;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (error != 0)
        return {LookupErrorOf(error), {}};
    HostLookupResult result{0, {}};
    result.entry.officialName = found->ai_canonname ? found->ai_canonname : name;
    result.entry.address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return result;
}

// getaddrinfo cannot be interrupted, so lookups run on a few worker threads of their own
// and a cancelled lookup that is still queued is simply skipped. A lookup already running
// finishes, and PostLookupResult drops its result. The workers live as long as the
// process: one blocked in a slow lookup must never hold up the program's exit.
class SystemResolverBackend : public ResolverBackend {
public:
    HostLookupResult Resolve(const std::string& name) override {
        return ResolveWithGetaddrinfo(name);
    }

    int StartLookup(TaskHandle task, const std::string& name) override {
        std::lock_guard lock(mutex_);
        if (workers_ < MAX_WORKERS && idle_ == 0) {
            std::thread([this] { Work(); }).detach();
            ++workers_;
        }
        queue_.push_back({task, name});
        wake_.notify_one();
        return 0;
    }

    int CancelLookup(TaskHandle task) override {
        std::lock_guard lock(mutex_);
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            if (it->task == task) {
                queue_.erase(it);
                break;
            }
        }
        return 0;
    }

private:
    struct Job {
        TaskHandle task;
        std::string name;
    };
    static constexpr int MAX_WORKERS = 8;

    void Work() {
        for (;;) {
            Job job = NextJob();
            PostLookupResult(job.task, ResolveWithGetaddrinfo(job.name));
        }
    }

    Job NextJob() {
        std::unique_lock lock(mutex_);
        ++idle_;
        wake_.wait(lock, [this] { return !queue_.empty(); });
        --idle_;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        return job;
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    int workers_ = 0;
    int idle_ = 0;
};

} // namespace

ResolverBackend& SystemResolver() {
    // Never destroyed: detached workers may still use it while the process exits.
    static auto* backend = new SystemResolverBackend;
    return *backend;
}

} // namespace plat::net
