// small_tmpfs: a real small file system for the tests of what the program does when a disk is full.
//
//   small_tmpfs --size BYTES --at FOLDER -- PROGRAM [ARGUMENT]...
//
// Mounts a tmpfs of BYTES on FOLDER (which must exist) and runs PROGRAM on it. The mount is seen only by PROGRAM
// and what it starts: it lives in a mount namespace of the helper's own, which goes with the last of them, so nothing
// is left mounted and the machine's mounts are never touched. Root makes the namespace directly; any other user, or
// root without the right, makes it inside a user namespace of its own, where the user keeps its id (so the files of
// the test outside FOLDER stay its own). Making the namespace needs a process with one thread, which a test program
// is not: hence a helper program.
//
// The first line on standard output says what was done: "small tmpfs: BYTES bytes on FOLDER"; or, when the machine
// refuses every way, "no small tmpfs: <why>", and the exit status is 77. Otherwise PROGRAM replaces the helper.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kNotPossible = 77;

int Refuse(const std::string& why)
{
    std::printf("no small tmpfs: %s\n", why.c_str());
    return kNotPossible;
}

std::string SystemError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool WriteFile(const char* path, const std::string& text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && written;
}

// A mount namespace of the helper's own; inside a user namespace where the plain one needs a right the helper lacks.
bool EnterMountNamespace(std::string& why)
{
    if (unshare(CLONE_NEWNS) == 0)
        return true;
    const std::string plain = SystemError("no mount namespace");
    const uid_t user = getuid();
    const gid_t group = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        why = plain + "; " + SystemError("no user namespace with one");
        return false;
    }
    if (!WriteFile("/proc/self/setgroups", "deny")
        || !WriteFile("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1")
        || !WriteFile("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1")) {
        why = SystemError("the user namespace takes no id map");
        return false;
    }
    return true;
}

bool MountSmallTmpfs(const std::string& folder, unsigned long long bytes, std::string& why)
{
    // Nothing mounted here may reach the machine's own mounts.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = SystemError("the mounts cannot be made private");
        return false;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why = SystemError("no tmpfs can be mounted");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    unsigned long long bytes = 0;
    std::string folder;
    int first = 1;
    for (; first < argc && std::strcmp(argv[first], "--") != 0; ++first) {
        if (std::strcmp(argv[first], "--size") == 0 && first + 1 < argc)
            bytes = std::strtoull(argv[++first], nullptr, 10);
        else if (std::strcmp(argv[first], "--at") == 0 && first + 1 < argc)
            folder = argv[++first];
        else
            return Refuse(std::string("unknown argument ") + argv[first]);
    }
    if (bytes == 0 || folder.empty() || first + 1 >= argc)
        return Refuse("usage: small_tmpfs --size BYTES --at FOLDER -- PROGRAM [ARGUMENT]...");
    char** program = argv + first + 1;

    std::string why;
    if (!EnterMountNamespace(why) || !MountSmallTmpfs(folder, bytes, why))
        return Refuse(why);
    std::printf("small tmpfs: %llu bytes on %s\n", bytes, folder.c_str());
    std::fflush(stdout);
    execvp(program[0], program);
    std::fprintf(stderr, "small_tmpfs: cannot run %s: %s\n", program[0], std::strerror(errno));
    return 127;
}
