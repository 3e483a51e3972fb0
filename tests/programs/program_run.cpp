/*
 * Starts a program in a child process and collects its output and exit status for the tests. Both
 * runners fork, let the child change folder and exec, read in the parent until the output ends or
 * a limit is met, and then wait for the child so that no zombie stays behind. One runner keeps
 * output and errors apart through two pipes, the other gives the child a pseudo-terminal on which
 * both arrive mixed. The scratch folder gives a run a place of its own and is deleted with its
 * object.
 */
#include "program_run.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace programs_test {

namespace fs = std::filesystem;

namespace {

// Only a program that hangs before it writes what a test waits for meets
// this bound; it fails the test instead of stopping the run.
constexpr int stuck_ms = 30000;

// Runs in the child after the fork and leaves by _exit, so the test runner's exit handlers and
// copied output buffers are not run a second time. The folder is changed before the exec, so
// VOLM_BIN_DIR has to be an absolute path.
[[noreturn]] void exec_program(const std::string& name, const std::vector<std::string>& args,
                               const std::string& folder) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    std::string path = std::string(VOLM_BIN_DIR) + "/" + name;
    // The pointers borrow from path and args, which stay alive until execv replaces the process;
    // the list must end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
}

int exit_status_of(pid_t pid) {
    int status = 0;
    // A signal may interrupt the wait, so EINTR tries again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

run_result run_without_input(const std::string& name, const std::vector<std::string>& args, const std::string& folder) {
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        int null_in = open("/dev/null", O_RDONLY);
        dup2(null_in, 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : {null_in, out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
        exec_program(name, args, folder);
    }
    // The parent has to give up its write ends, or the pipes would never report their end after
    // the child exits.
    close(out_pipe[1]);
    close(err_pipe[1]);
    run_result r;
    // Both pipes are watched together: reading one to its end first could block for ever while the
    // child waits on the other, full pipe.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* into[2] = {&r.out, &r.err};
    int open_count = 2;
    while (open_count > 0 && poll(fds, 2, stuck_ms) > 0) {
        for (int i = 0; i < 2; ++i) {
            // A hang-up may be reported without POLLIN, so it also leads to a read, whose 0 closes
            // the pipe. poll skips a negative descriptor, which is how a finished pipe leaves the
            // set.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    for (const pollfd& p : fds)
        if (p.fd >= 0) close(p.fd);
    // A pipe still open here means the time ran out or poll failed. Without the kill the wait
    // below might never return; with it the status becomes -1.
    if (open_count > 0) kill(pid, SIGKILL);
    r.status = exit_status_of(pid);
    return r;
}

run_result run_on_terminal(const std::string& name, const std::vector<std::string>& args, const std::string& folder,
                           const std::string& until) {
    int master = -1;
    winsize size{25, 80, 0, 0};
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) return {};
    if (pid == 0) exec_program(name, args, folder);
    run_result r;
    pollfd p{master, POLLIN, 0};
    // Searches all output so far, so a text split over two reads is still found. An empty until
    // matches at once and nothing is read.
    while (r.out.find(until) == std::string::npos && poll(&p, 1, stuck_ms) > 0) {
        char buffer[4096];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // the program ended and the terminal closed
        r.out.append(buffer, static_cast<std::size_t>(n));
    }
    // Hanging up ends a program that still waits for an answer.
    close(master);
    r.status = exit_status_of(pid);
    return r;
}

std::vector<std::string> built_programs() {
    std::vector<std::string> names;
    std::istringstream list(VOLM_BUILT_PROGRAMS);
    for (std::string name; std::getline(list, name, ',');)
        if (!name.empty()) names.push_back(name);
    return names;
}

scratch_folder::scratch_folder() {
    // mkdtemp writes the chosen name over the six X, so this must be a writable array. On failure
    // path stays empty and the destructor removes nothing.
    char name[] = "/tmp/programs-testXXXXXX";
    path = mkdtemp(name) ? name : "";
}

scratch_folder::~scratch_folder() {
    // The overload with an error code reports a failed removal without throwing, which a
    // destructor must not do.
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
}

bool scratch_folder::empty() const { return fs::is_empty(path); }

}  // namespace programs_test
