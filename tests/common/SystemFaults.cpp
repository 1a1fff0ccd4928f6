/*
 * Interposes open, the rename family, write, fsync and pwrite. Each asks failNow, under a mutex,
 * whether to fail: the call must be among those chosen and concern the chosen folder, and the
 * first `succeed` such calls still go through. A failing call counts a hit, sets errno and returns
 * -1; the others go straight to the kernel through syscall.
 */
#include "common/SystemFaults.h"

#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace kuvaro::test {

namespace {

// The writer of a picture's memory file calls pwrite from a thread of its own.
std::mutex guard;
// The fault set last; a default SystemFault chooses no calls, so nothing fails.
SystemFault current;
int hits = 0;

bool inFolder(const char* path)
{
    // Only paths below the folder match, compared as bytes; relative paths and an empty folder
    // never match.
    return path && !current.folder.isEmpty() && QByteArray(path).startsWith(current.folder + '/');
}

bool fdInFolder(int fd)
{
    char link[64];
    char target[PATH_MAX];
    // The link in /proc gives the file's path; a failed or empty readlink counts as outside the
    // folder.
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    // One byte was kept free for this terminator.
    target[n] = '\0';
    return inFolder(target);
}

// Whether this call fails; sets errno when it does.
template<typename Ours>
bool failNow(FaultyCall call, Ours ours)
{
    std::lock_guard lock(guard);
    // ours() runs only for a chosen call, and `succeed` counts down only for calls that concern
    // the folder. Example: with succeed 2, the third matching write is the first to fail.
    if (!current.calls.contains(call) || !ours())
        return false;
    if (current.succeed > 0) {
        --current.succeed;
        return false;
    }
    ++hits;
    errno = current.error;
    return true;
}

} // namespace

void setSystemFault(const SystemFault& fault)
{
    std::lock_guard lock(guard);
    current = fault;
    hits = 0;
}

int systemFaultHits()
{
    std::lock_guard lock(guard);
    return hits;
}

} // namespace kuvaro::test

using kuvaro::test::FaultyCall;
using kuvaro::test::failNow;

extern "C" {

int open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    // The mode argument exists only when the file may be created, so only then is it read.
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    // Only opens that create can fail; plain opens pass.
    if ((flags & O_CREAT) && failNow(FaultyCall::Create, [&] { return kuvaro::test::inFolder(path); }))
        return -1;
    // Made as openat relative to the current folder.
    return int(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

int rename(const char* from, const char* to) noexcept
{
    if (failNow(FaultyCall::Rename, [&] { return kuvaro::test::inFolder(to); }))
        return -1;
    // All three renames end in renameat2; plain rename passes flags 0 and the current folder on
    // both sides.
    return int(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept
{
    if (failNow(FaultyCall::Rename, [&] { return kuvaro::test::inFolder(to); }))
        return -1;
    return int(::syscall(SYS_renameat2, fromDir, from, toDir, to, 0));
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept
{
    if (failNow(FaultyCall::Rename, [&] { return kuvaro::test::inFolder(to); }))
        return -1;
    return int(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

ssize_t write(int fd, const void* data, size_t size)
{
    if (failNow(FaultyCall::Write, [&] { return kuvaro::test::fdInFolder(fd); }))
        return -1;
    return ::syscall(SYS_write, fd, data, size);
}

int fsync(int fd)
{
    if (failNow(FaultyCall::Fsync, [&] { return kuvaro::test::fdInFolder(fd); }))
        return -1;
    return int(::syscall(SYS_fsync, fd));
}

ssize_t pwrite(int fd, const void* from, size_t bytes, off_t offset)
{
    // pwrite fails for any file, since the check always says yes.
    if (failNow(FaultyCall::Pwrite, [] { return true; }))
        return -1;
    return ::syscall(SYS_pwrite64, fd, from, bytes, offset);
}

} // extern "C"
