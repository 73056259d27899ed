/* A file system that stops answering, for the program under test: preloaded
 * (LD_PRELOAD), it makes statvfs and open of one path never return, as they
 * do on an NFS mount whose server is gone or a FUSE file system that hangs.
 *
 *   QUORLET_HANG_PATH  the path whose calls hang (compared as given)
 *   QUORLET_HANG_MARK  a file written when a call starts to hang, so that the
 *                      test knows the program is inside it: the number of
 *                      the process that hangs (a helper program it started,
 *                      or itself)
 *
 * Every other call goes to the C library unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

/* Decides for every wrapper below whether its call is the one to block. The environment is read on
   each call, so a helper program that inherits the variables and the preload is caught as well. */
static int hangs(const char *path)
{
    const char *hang = getenv("QUORLET_HANG_PATH");
    /* An unset or empty variable makes nothing hang, and a null path goes on to the real function,
       which reports it in its own way. The comparison is of text alone: with "/mnt/nas" set,
       "/mnt/nas/" and "/mnt/nas/file" both pass through, and openat ignores its directory argument
       here. */
    return hang && *hang && path && strcmp(path, hang) == 0;
}

/* Leaves the mark, if one is asked for, and then blocks the calling thread without ever returning.
   Whatever goes wrong with the mark is passed over, so the call hangs in any case and the test
   merely sees no mark. */
static void hangForGood(void)
{
    const char *mark = getenv("QUORLET_HANG_MARK");
    if (mark && *mark) {
        /* Written whole before the name appears, straight to the kernel:
         * open is a call this file stands in for. */
        char temporary[4096], pid[24];
        /* The length is kept because write() below must send exactly the text, without the
           terminating zero: process 4321 gives "4321\n", 5 bytes. The buffer has room for the
           longest int. */
        const int length = snprintf(pid, sizeof pid, "%d\n", (int)getpid());
        /* snprintf returns the length the full name would need, so a result of 4096 or more means
           it was cut, and no file is written under a wrong name. For the mark "/tmp/mark" and
           process 4321 the temporary name is "/tmp/mark.4321", which keeps processes that hang at
           the same time apart and stays in the mark's directory, as rename() needs both names on
           one file system. */
        if (snprintf(temporary, sizeof temporary, "%s.%d", mark, (int)getpid()) < (int)sizeof temporary) {
            const int fd = (int)syscall(SYS_openat, AT_FDCWD, temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd >= 0) {
                /* Only a complete write is renamed. Since rename() replaces the name in one step,
                   a test that polls for the mark finds either no new file or the whole number,
                   never an empty or partial one. If several processes hang, the last to rename
                   leaves its number. */
                if (write(fd, pid, (size_t)length) == length)
                    rename(temporary, mark);
                close(fd);
            }
        }
    }
    /* Only this thread stops; other threads of the program keep running, as they would beside a
       blocked system call. */
    for (;;)
        pause(); /* a signal handled on this thread returns here */
}

/* Finds the definition that comes after this library in the search order, normally the one in the
   C library. An ordinary lookup by name could return the wrapper itself, which would then call
   itself without end. */
static void *next(const char *name)
{
    return dlsym(RTLD_NEXT, name);
}

/* Pattern shared by the wrappers below: test the path first, then look up the real function on
   first use and keep it in a static pointer of that wrapper. The macro argument serves both as the
   name of the function defined and, through #name, as the text looked up, so the two cannot
   differ. The real result and errno reach the caller untouched. The open and openat forms also
   pass on a mode, which stays 0 when the flags do not call for one. */
#define STATVFS(name, type)                                                                                     \
    int name(const char *path, type *out)                                                                       \
    {                                                                                                           \
        static int (*real)(const char *, type *);                                                               \
        if (hangs(path))                                                                                        \
            hangForGood();                                                                                      \
        if (!real)                                                                                              \
            real = (int (*)(const char *, type *))next(#name);                                                  \
        return real(path, out);                                                                                 \
    }
/* Programs built with 64-bit file offsets may call the 64 names instead of the plain ones, so each
   needs its own wrapper; with one of them left out, such a program would slip past the hang. The
   structure type is an argument because the two functions fill different ones. */
STATVFS(statvfs, struct statvfs)
STATVFS(statvfs64, struct statvfs64)

#define OPEN(name)                                                                                              \
    int name(const char *path, int flags, ...)                                                                  \
    {                                                                                                           \
        static int (*real)(const char *, int, ...);                                                             \
        mode_t mode = 0;                                                                                        \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                                    \
            va_list args;                                                                                       \
            va_start(args, flags);                                                                              \
            mode = va_arg(args, mode_t);                                                                        \
            va_end(args);                                                                                       \
        }                                                                                                       \
        if (hangs(path))                                                                                        \
            hangForGood();                                                                                      \
        if (!real)                                                                                              \
            real = (int (*)(const char *, int, ...))next(#name);                                                \
        return real(path, flags, mode);                                                                         \
    }
OPEN(open)
OPEN(open64)

/* What _FORTIFY_SOURCE builds call when the flags are not known when compiling. */
#define OPEN_CHECKED(name)                                                                                      \
    int name(const char *path, int flags)                                                                       \
    {                                                                                                           \
        static int (*real)(const char *, int);                                                                  \
        if (hangs(path))                                                                                        \
            hangForGood();                                                                                      \
        if (!real)                                                                                              \
            real = (int (*)(const char *, int))next(#name);                                                     \
        return real(path, flags);                                                                               \
    }
OPEN_CHECKED(__open_2)
OPEN_CHECKED(__open64_2)

#define OPENAT(name)                                                                                            \
    int name(int dir, const char *path, int flags, ...)                                                         \
    {                                                                                                           \
        static int (*real)(int, const char *, int, ...);                                                        \
        mode_t mode = 0;                                                                                        \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                                    \
            va_list args;                                                                                       \
            va_start(args, flags);                                                                              \
            mode = va_arg(args, mode_t);                                                                        \
            va_end(args);                                                                                       \
        }                                                                                                       \
        if (hangs(path))                                                                                        \
            hangForGood();                                                                                      \
        if (!real)                                                                                              \
            real = (int (*)(int, const char *, int, ...))next(#name);                                           \
        return real(dir, path, flags, mode);                                                                    \
    }
OPENAT(openat)
OPENAT(openat64)
