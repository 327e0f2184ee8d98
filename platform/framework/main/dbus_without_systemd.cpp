// libdbus's archive refers to two functions of libsystemd, which Debian ships
// only as a shared library. Only a bus daemon started by systemd with
// sockets handed over calls them; the program is a client and never does.
// Linked statically, it gets these answers: no sockets were handed over.
#include <cerrno>

extern "C" {

int sd_listen_fds(int) {
    return 0;
}

int sd_is_socket(int, int, int, int) {
    return -ENOSYS;
}
}
