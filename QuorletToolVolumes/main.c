/* QuorletToolVolumes: the sizes of volumes, asked for Quorlet in a process of
 * their own.
 *
 * A volume can stop answering: statvfs of an NFS mount whose server is gone,
 * or of a FUSE file system that hangs, does not return. A FUSE request that
 * its server has taken is even waited out through a kill, so a thread of
 * Quorlet inside such a call would keep the whole process (its windows, its
 * sockets) from ending. Asked here, the call holds this small process only:
 * Quorlet reads the answers as they come, leaves out a volume that takes too
 * long, and can quit at any time.
 *
 *     QuorletToolVolumes PATH...
 *
 * writes one line per path, in order, as soon as it is known:
 *     "<total> <available> <free>"   in bytes; available to unprivileged
 *                                    users, free with the reserved blocks
 *     "-"                            when statvfs fails
 * and ends when its reader has gone (the next line finds no reader). */
#include <errno.h>
#include <stdio.h>
#include <sys/statvfs.h>
#include <unistd.h>

static int writeAll(const char *text, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(STDOUT_FILENO, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        text += n;
        length -= (size_t)n;
    }
    return 1;
}

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        char line[80];
        struct statvfs st;
        int length;
        if (statvfs(argv[i], &st) == 0) {
            const unsigned long long unit = st.f_frsize;
            length = snprintf(line, sizeof line, "%llu %llu %llu\n", (unsigned long long)st.f_blocks * unit,
                              (unsigned long long)st.f_bavail * unit, (unsigned long long)st.f_bfree * unit);
        } else {
            length = snprintf(line, sizeof line, "-\n");
        }
        if (!writeAll(line, (size_t)length))
            return 1;
    }
    return 0;
}
