/*
 * Starts a program with posix_spawn, its standard streams joined to pipes, and gathers its exit
 * status and output. The constructor builds the descriptors, environment and arguments, spawns,
 * closes the child's ends and hands the parent's ends to Streams. The wait method then polls until
 * the child is reaped, stores the status and lets Streams complete the result. That stored status
 * is shared state: once it is set, no signal goes to the pid, which the system may have given to
 * another process.
 */
#include "tests/cli/process.h"
#include "tests/cli/streams.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace pigmora::test {

namespace {

constexpr auto kLongest = std::chrono::minutes(2);

[[noreturn]] void failed(const std::string &what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe()
    {
        int ends[2];
        // Close-on-exec keeps the parent's ends out of the child, which would otherwise hold its
        // own input open and never see its end. The dup2 actions clear the flag on descriptors 0
        // to 2.
        if (::pipe2(ends, O_CLOEXEC) != 0)
            failed("pipe");
        read = ends[0];
        write = ends[1];
    }
};

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Returns at end of file, which comes only when every copy of the write end is closed, or with
// what it has so far on an error other than EINTR.
std::string readAll(int fd)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            bytes.append(buffer, std::size_t(got));
        else if (got == 0 || errno != EINTR)
            return bytes;
    }
}

// False once the reader has gone.
bool writeAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += std::size_t(written);
    }
    return true;
}

} // namespace

struct Process::Impl {
    pid_t pid = -1;
    bool killed = false;
    Streams streams;
    std::optional<int> status;
};

Process::Process(const std::string &program, const Arguments &arguments, const std::string &workingDir,
                 const RunOptions &options)
    : impl_(std::make_unique<Impl>())
{
    // A program that stops reading its input must not end the test.
    std::signal(SIGPIPE, SIG_IGN);

    Pipe in, out, err;
    int inputFile = -1;
    if (!options.inputFile.empty()) {
        inputFile = ::open(options.inputFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (inputFile < 0)
            failed(options.inputFile);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputFile >= 0 ? inputFile : in.read, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    // The child changes folder before the program is executed, so a relative program path would be
    // looked up in workingDir, while inputFile was opened from the test's own folder.
    posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());

    std::vector<std::string> environment;
    for (char **variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        bool replaced = false;
        // The "=" makes the whole name match: PIGMORA_TEST_CHANGE does not drop an inherited
        // PIGMORA_TEST_CHANGE_FILE=x.
        for (const auto &[name, value] : options.environment)
            replaced = replaced || entry.starts_with(name + "=");
        if (!replaced)
            environment.push_back(entry);
    }
    for (const auto &[name, value] : options.environment)
        environment.push_back(name + "=" + value);
    std::vector<char *> envp;
    // These pointers refer into the strings, so environment must not change from here until the
    // spawn.
    for (std::string &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::vector<std::string> argumentCopies{program};
    argumentCopies.insert(argumentCopies.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : argumentCopies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const int error = posix_spawn(&impl_->pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    closeFd(in.read);
    // While the parent held this end, reading the output would never reach its end.
    closeFd(out.write);
    closeFd(err.write);
    closeFd(inputFile);
    if (error != 0) {
        closeFd(in.write);
        closeFd(out.read);
        closeFd(err.read);
        // posix_spawn returns its error instead of setting errno, which failed() reads; it is set
        // after the closes, as they may alter it.
        errno = error;
        failed("cannot start " + program);
    }

    impl_->streams.start(in.write, out.read, err.read, options, readAll, writeAll, [](int fd) { ::close(fd); });
}

Process::~Process()
{
    if (!impl_->status) {
        kill();
        wait();
    }
}

void Process::kill()
{
    if (!impl_->status && ::kill(impl_->pid, SIGKILL) == 0)
        impl_->killed = true;
}

void Process::signal(int number)
{
    if (!impl_->status)
        ::kill(impl_->pid, number);
}

ProcessResult Process::wait()
{
    Impl &d = *impl_;
    if (!d.status) {
        const auto deadline = std::chrono::steady_clock::now() + kLongest;
        int status = 0;
        for (;;) {
            // WNOHANG returns at once, so that the deadline can be checked between polls; after a
            // kill the loop goes on until the child is reaped.
            const pid_t ended = ::waitpid(d.pid, &status, WNOHANG);
            if (ended == d.pid || (ended < 0 && errno != EINTR))
                break;
            if (std::chrono::steady_clock::now() > deadline && !d.killed)
                kill();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        d.status = status;
    }
    ProcessResult result;
    // A kill that was sent takes precedence over the real status, giving exit code -1 and signal
    // 0.
    result.exitCode = !d.killed && WIFEXITED(*d.status) ? WEXITSTATUS(*d.status) : -1;
    result.signal = !d.killed && WIFSIGNALED(*d.status) ? WTERMSIG(*d.status) : 0;
    d.streams.finish(result);
    return result;
}

} // namespace pigmora::test
