#pragma once

// The calling thread's last error code, as the network calls leave it.
namespace plat::net {

int GetLastError();
void SetLastError(int code);
// Windows Sockets keep their code in the same place.
inline int WSAGetLastError() {
    return GetLastError();
}

inline constexpr int SOCKET_ERROR = -1;

} // namespace plat::net
