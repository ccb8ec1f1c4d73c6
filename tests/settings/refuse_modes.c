// Preloaded into the driver: owners and modes cannot be set, as on vfat and some network file
// systems.
#include <errno.h>
#include <sys/stat.h>
#include <sys/types.h>

int fchmod(int fd, mode_t mode) {
    (void)fd;
    (void)mode;
    errno = EPERM;
    return -1;
}

int fchown(int fd, uid_t owner, gid_t group) {
    (void)fd;
    (void)owner;
    (void)group;
    errno = EPERM;
    return -1;
}
