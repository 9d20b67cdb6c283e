#include "platform/net/async_lookup.h"

#include "platform/forms/connect.h"
#include "platform/net/last_error.h"

#include <map>
#include <mutex>
#include <optional>

namespace plat::net {
namespace {

struct Task {
    QObject* receiver;
    LookupDone done;
    QMetaObject::Connection receiverGone;
};

// Tasks still running, shared by the threads that start, cancel and finish lookups.
// Never destroyed: a worker may finish a lookup while the process exits.
struct TaskTable {
    std::mutex mutex;
    std::map<TaskHandle, Task> tasks;
    TaskHandle next = 1;
};

TaskTable& Tasks() {
    static auto* table = new TaskTable;
    return *table;
}

// Takes `task` out of the table; its result, if it still comes, finds nothing to go to.
std::optional<Task> Forget(TaskHandle task) {
    TaskTable& table = Tasks();
    std::lock_guard lock(table.mutex);
    auto node = table.tasks.extract(task);
    if (node.empty())
        return std::nullopt;
    QObject::disconnect(node.mapped().receiverGone);
    return std::move(node.mapped());
}

void Deliver(TaskHandle task, const HostLookupResult& result) {
    // Cancelled between posting and delivery: the result is stale.
    if (std::optional<Task> finished = Forget(task))
        finished->done(task, result);
}

} // namespace

TaskHandle WSAAsyncGetHostByName(QObject* receiver, const std::string& name, LookupDone done) {
    TaskTable& table = Tasks();
    TaskHandle task;
    {
        std::lock_guard lock(table.mutex);
        task = table.next++;
        // A receiver that goes with its lookup still running takes the lookup with it, so
        // no result is ever posted to a freed object.
        const auto gone = Connect(receiver, &QObject::destroyed, [task] { Forget(task); });
        table.tasks.emplace(task, Task{receiver, std::move(done), gone});
    }
    if (const int error = CurrentResolver().StartLookup(task, name)) {
        Forget(task);
        SetLastError(error);
        return 0;
    }
    return task;
}

int WSACancelAsyncRequest(TaskHandle task) {
    {
        TaskTable& table = Tasks();
        std::lock_guard lock(table.mutex);
        if (!table.tasks.contains(task)) {
            SetLastError(WSAEINVAL);
            return SOCKET_ERROR;
        }
    }
    if (const int error = CurrentResolver().CancelLookup(task)) {
        SetLastError(error);
        return SOCKET_ERROR;
    }
    Forget(task);
    return 0;
}

void PostLookupResult(TaskHandle task, HostLookupResult result) {
    TaskTable& table = Tasks();
    // Posting under the lock keeps the receiver alive meanwhile: its destruction has to
    // take the same lock to forget the task.
    std::lock_guard lock(table.mutex);
    const auto found = table.tasks.find(task);
    if (found == table.tasks.end())
        return;
    // The completion's handler runs like any other: an error that leaves it is reported,
    // whichever loop happens to dispatch it.
    Post(found->second.receiver, [task, result] { Deliver(task, result); });
}

} // namespace plat::net
