#include "reportkit/scripthelper/scriptfilter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_AARCH64;
#else
#error "The script worker's system call filter knows x86-64 and AArch64."
#endif

// The low 32 bits of a call's first argument (a pid_t, which the kernel reads as an int).
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the low half of an argument comes first");
constexpr std::uint32_t kFirstArgument = offsetof(struct seccomp_data, args[0]);

} // namespace

bool installFilter()
{
    // glibc reads and sets limits through prlimit64 with pid 0 (this process); the older calls are not
    // used, and prlimit64 with any other pid would set another process's limits.
    static const int kAllowed[] = {
        __NR_read, __NR_write, __NR_readv, __NR_writev, __NR_pread64, __NR_close, __NR_lseek,
        __NR_mmap, __NR_munmap, __NR_mprotect, __NR_mremap, __NR_madvise, __NR_brk,
        __NR_futex, __NR_sched_yield, __NR_membarrier, __NR_rseq, __NR_setitimer,
        __NR_clock_gettime, __NR_clock_getres, __NR_clock_nanosleep, __NR_nanosleep, __NR_gettimeofday,
        __NR_getrusage,
        __NR_rt_sigreturn, __NR_rt_sigprocmask, __NR_rt_sigaction, __NR_sigaltstack, __NR_restart_syscall,
        __NR_getpid, __NR_gettid, __NR_getrandom, __NR_exit, __NR_exit_group,
    };
    const std::uint32_t pid = std::uint32_t(getpid());
    std::vector<sock_filter> program;
    auto add = [&program](sock_filter f) { program.push_back(f); };
    add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)));
    add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0));
    add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)));
#if defined(__x86_64__)
    // The x32 calls of the same numbers are not this program's.
    add(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1));
    add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
#endif
    for (int call : kAllowed) {
        add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(call), 0, 1));
        add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    }
    // Calls allowed on this process alone: signals to its own pid (abort raises one), limits of pid 0.
    const struct {
        int call;
        std::uint32_t target;
    } kOwn[] = {{__NR_kill, pid}, {__NR_tgkill, pid}, {__NR_prlimit64, 0}};
    for (const auto &own : kOwn) {
        add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(own.call), 0, 4));
        add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFirstArgument));
        add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, own.target, 0, 1));
        add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES));
    }
    add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return false;
    // Every thread of the process, should the libraries have started any.
    return syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &filter) == 0;
}
