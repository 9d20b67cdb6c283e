/*
 * Installs itself as the resolver in use and puts the former one back on destruction. Blocking
 * lookups are answered at once from the host table, while asynchronous ones join a list in which
 * each entry starts as pending. Complete, Fail and CompleteAt all go through Finish, which posts
 * the result under the task handle recorded at the start.
 */
#include "platform/net/testing/scripted_resolver.h"

#include "platform/net/async_lookup.h"

#include <stdexcept>

namespace plat::net::testing {
namespace {
bool alive = false;

// Dotted IPv4 text, or IPv6 text.
IpAddress AddressOf(const std::string& text) {
    // The IPv6 parser reports a mismatch as an empty optional, so it can go first and leave other
    // text to inet_addr.
    if (const auto v6 = ParseIpv6Address(text))
        return *v6;
    return IpAddress::V4(inet_addr(text));
}
} // namespace

ScriptedResolver::ScriptedResolver() {
    if (alive)
        throw std::logic_error("only one ScriptedResolver may live at a time");
    alive = true;
    previous_ = InstallResolver(this);
}

// Lookups left pending stay registered until their requester cancels them or goes; their
// results never come.
ScriptedResolver::~ScriptedResolver() {
    InstallResolver(previous_);
    alive = false;
}

ScriptedResolver& ScriptedResolver::AddHost(const std::string& name, const std::string& address,
                                            const std::string& officialName) {
    hosts_[name] = {officialName.empty() ? name : officialName, AddressOf(address)};
    return *this;
}

void ScriptedResolver::Complete(const std::string& name, const std::string& address) {
    Finish(OldestPending(name), {0, {name, AddressOf(address)}});
}

void ScriptedResolver::Fail(const std::string& name, uint16_t error) {
    Finish(OldestPending(name), {error, {}});
}

void ScriptedResolver::CompleteAt(size_t index, const std::string& address) {
    // Entries are never erased, so an index stays valid as lookups end; one past the end throws
    // std::out_of_range.
    Lookup& lookup = lookups_.at(index);
    Finish(lookup, {0, {lookup.name, AddressOf(address)}});
}

std::vector<std::string> ScriptedResolver::PendingNames() const {
    std::vector<std::string> names;
    for (const Lookup& lookup : lookups_) {
        if (lookup.state == State::Pending)
            names.push_back(lookup.name);
    }
    return names;
}

HostLookupResult ScriptedResolver::Resolve(const std::string& name) {
    // Recorded before the search, so names that are not found are listed too.
    blockingLookups_.push_back(name);
    const auto found = hosts_.find(name);
    if (found == hosts_.end())
        return {WSAHOST_NOT_FOUND, {}};
    return {0, found->second};
}

int ScriptedResolver::StartLookup(TaskHandle task, const std::string& name) {
    // A refused start leaves no entry, so there is nothing to complete later.
    if (startError_ != 0)
        return startError_;
    lookups_.push_back({task, name, State::Pending});
    return 0;
}

int ScriptedResolver::CancelLookup(TaskHandle task) {
    if (cancelError_ != 0)
        return cancelError_;
    for (Lookup& lookup : lookups_) {
        // Only a pending lookup changes: a completed one keeps its state, and an unknown task is
        // no error.
        if (lookup.task == task && lookup.state == State::Pending)
            lookup.state = State::Cancelled;
    }
    return 0;
}

ScriptedResolver::Lookup& ScriptedResolver::OldestPending(const std::string& name) {
    // Lookups are appended as they start, so the first match is the oldest.
    for (Lookup& lookup : lookups_) {
        if (lookup.name == name && lookup.state == State::Pending)
            return lookup;
    }
    throw std::logic_error("no lookup of \"" + name + "\" is pending");
}

void ScriptedResolver::Finish(Lookup& lookup, HostLookupResult result) {
    // A cancelled lookup stays marked as cancelled, yet its result is posted all the same.
    if (lookup.state == State::Pending)
        lookup.state = State::Completed;
    PostLookupResult(lookup.task, std::move(result));
}

} // namespace plat::net::testing
