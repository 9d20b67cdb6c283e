#pragma once

namespace bench {

// Moves the process into a network namespace of its own whose loopback is up: nothing it
// sends from then on reaches the machine's network. Needs root; whether it could.
bool EnterOwnNetworkNamespace();

// Whether the namespace's kernel leaves echo requests unanswered, which makes every address
// a host that never answers; whether it could be set.
bool SetEchoIgnored(bool ignored);

} // namespace bench
