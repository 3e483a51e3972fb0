// A full disk of the test's own, for tests of what a program does when a
// write fails: the body runs in a child process in which every write to a
// file it opens fails with ENOSPC, as a write to a full disk (or /dev/full)
// does.  It needs no device node and no free space of the machine, so the
// test runs the same everywhere.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace full_disk {

#if defined(__x86_64__)
constexpr unsigned this_arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned this_arch = AUDIT_ARCH_AARCH64;
#else
#error "full_disk.h: no seccomp architecture for this machine"
#endif

// Makes write, writev and their positioned forms on every descriptor from
// `first` up fail with ENOSPC.  Descriptors below it (the standard streams,
// the result pipe) still work.
inline bool fail_writes_from(int first) {
  const unsigned fd_low = offsetof(struct seccomp_data, args[0]);
  struct sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, this_arch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_write, 4, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_writev, 3, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pwrite64, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pwritev, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, fd_low),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, static_cast<unsigned>(first), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSPC),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  struct sock_fprog prog = {static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &prog) == 0;
}

// Runs `body` on a full disk and returns what it returned; a child that
// could not set the disk up, or ended otherwise, gives "full_disk: ..." text.
inline std::string run(const std::function<std::string()>& body) {
  int p[2];
  if (pipe(p) != 0) return "full_disk: no pipe";
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // The read end stays open: the pipe took the lowest free descriptors,
    // so every one the body opens lies above both ends.
    int first = fcntl(p[1], F_DUPFD, 0);
    close(first);
    std::string out = fail_writes_from(first) ? body() : "full_disk: seccomp refused";
    for (std::size_t done = 0; done < out.size();) {
      ssize_t n = write(p[1], out.data() + done, out.size() - done);
      if (n <= 0) _exit(2);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(p[1]);
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = read(p[0], buf, sizeof buf)) != 0;) {
    if (n > 0) got.append(buf, static_cast<std::size_t>(n));
    else if (errno != EINTR) break;
  }
  close(p[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "full_disk: the child failed\n" + got;
  return got;
}

}  // namespace full_disk
