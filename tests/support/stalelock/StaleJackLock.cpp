// stale_jack_lock: the state a crashed JACK client leaves on a station's PC, for the start-up tests.
//
//   stale_jack_lock [--mode auto|namespace|user] [--give FOLDER]... -- PROGRAM [ARGUMENT]...
//
// libjack keeps its clients' metadata in a Berkeley DB environment in /dev/shm/jack_db-<uid>, which every client
// opens at its start, before it even looks for a server. A client killed while it held one of the database's locks
// leaves the lock held for good, and every later client waits on it for ever. This makes that state: a child opens
// the environment and the database as libjack does, takes a write lock on the database's first page (the page every
// opener reads) and is killed with SIGKILL while it holds it. Then PROGRAM runs in that state.
//
// The machine's own JACK database is never touched. The state is made in a private /dev/shm: a mount namespace of
// the helper's own, or, without the right to one, a user namespace with it. Where the kernel refuses both, a helper
// run as root makes the state for a user id of its own that no account has, runs PROGRAM as that user (handing it
// the folders named by --give) and removes the database when PROGRAM has ended; signals that end a program are
// passed on to it. --mode picks one way instead of the first that works.
//
// The first line on standard output says what was done: "stale JACK lock: private /dev/shm" or
// "stale JACK lock: user <uid>"; or, when nothing could be done, "no stale JACK lock: <why>", and the exit status
// is 77. Otherwise the exit status is PROGRAM's.
#include <db.h>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kNotPossible = 77;
// User ids looked at for one of the helper's own, far above those of accounts.
constexpr uid_t kFirstOwnUser = 61000;
constexpr uid_t kLastOwnUser = 61999;

int Refuse(const std::string& why)
{
    std::printf("no stale JACK lock: %s\n", why.c_str());
    return kNotPossible;
}

std::string DatabaseFolder(uid_t user)
{
    return "/dev/shm/jack_db-" + std::to_string(user);
}

bool WriteFile(const char* path, const std::string& text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

bool MountPrivateShm()
{
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") == 0;
}

// A mount namespace of the helper's own with a fresh /dev/shm; a user namespace with it where a mount namespace
// alone needs a right the helper lacks. The user keeps its id inside.
bool EnterPrivateShm(std::string& why)
{
    if (unshare(CLONE_NEWNS) == 0)
        return MountPrivateShm() || (why = std::string("no private /dev/shm: ") + std::strerror(errno), false);
    const uid_t user = getuid();
    const gid_t group = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        why = std::string("no mount namespace, nor one in a user namespace: ") + std::strerror(errno);
        return false;
    }
    if (!WriteFile("/proc/self/setgroups", "deny")
        || !WriteFile("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1")
        || !WriteFile("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1")) {
        why = std::string("the user namespace takes no id map: ") + std::strerror(errno);
        return false;
    }
    return MountPrivateShm() || (why = std::string("no private /dev/shm: ") + std::strerror(errno), false);
}

// The child that holds the lock: opens what libjack opens, with libjack's flags, locks the first page of the
// metadata database for writing, tells the parent and dies with the lock held.
[[noreturn]] void HoldLockAndDie(uid_t user, int tell)
{
    const std::string folder = DatabaseFolder(user);
    mkdir(folder.c_str(), S_IRWXU | S_IRWXG);
    DB_ENV* environment = nullptr;
    DB* database = nullptr;
    if (db_env_create(&environment, 0) != 0
        || environment->open(environment, folder.c_str(), DB_CREATE | DB_INIT_LOCK | DB_INIT_MPOOL | DB_THREAD, 0) != 0
        || db_create(&database, environment, 0) != 0
        || database->open(database, nullptr, (folder + "/metadata.db").c_str(), nullptr, DB_HASH, DB_CREATE | DB_THREAD,
                          0666)
               != 0)
        _exit(1);
    DB_LOCK_ILOCK page{};
    page.pgno = 0;
    page.type = DB_PAGE_LOCK;
    DB_MPOOLFILE* file = database->get_mpf(database);
    if (file->get_fileid(file, page.fileid) != 0)
        _exit(1);
    DBT object{};
    object.data = &page;
    object.size = sizeof(page);
    u_int32_t locker = 0;
    DB_LOCK lock{};
    if (environment->lock_id(environment, &locker) != 0
        || environment->lock_get(environment, locker, 0, &object, DB_LOCK_WRITE, &lock) != 0)
        _exit(1);
    const char held = 1;
    if (write(tell, &held, 1) != 1)
        _exit(1);
    raise(SIGKILL);
    _exit(1);
}

bool BecomeUser(uid_t user)
{
    return setgroups(0, nullptr) == 0 && setgid(user) == 0 && setuid(user) == 0;
}

bool MakeStaleLock(uid_t user, bool asUser, std::string& why)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        why = "no pipe";
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        if (asUser && !BecomeUser(user))
            _exit(1);
        HoldLockAndDie(user, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    char held = 0;
    const bool told = child > 0 && read(pipeEnds[0], &held, 1) == 1;
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    if (!told || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
        why = "the lock holder did not take the lock (Berkeley DB refused)";
        return false;
    }
    return true;
}

// A user id no account has, whose JACK database folder this helper made; 0 when there is none.
uid_t ClaimOwnUser()
{
    for (uid_t user = kFirstOwnUser; user <= kLastOwnUser; ++user) {
        if (getpwuid(user))
            continue;
        const std::string folder = DatabaseFolder(user);
        if (mkdir(folder.c_str(), S_IRWXU | S_IRWXG) != 0)
            continue; // another helper's, or left behind
        if (chown(folder.c_str(), user, user) != 0) {
            rmdir(folder.c_str());
            return 0;
        }
        return user;
    }
    return 0;
}

uid_t givenTo = 0;

int GiveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return lchown(path, givenTo, givenTo) == 0 ? 0 : -1;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

pid_t runningProgram = 0;

void PassOn(int signalNumber)
{
    if (runningProgram > 0)
        kill(runningProgram, signalNumber);
}

int RunAsOwnUser(const std::vector<std::string>& folders, char** program)
{
    const uid_t user = ClaimOwnUser();
    if (user == 0)
        return Refuse("no user id of its own to run as");
    const std::string database = DatabaseFolder(user);
    std::string why;
    givenTo = user;
    for (const std::string& folder : folders)
        if (nftw(folder.c_str(), &GiveEntry, 16, FTW_PHYS) != 0)
            why = "cannot hand " + folder + " to user " + std::to_string(user);
    if (why.empty())
        MakeStaleLock(user, true, why);
    if (!why.empty()) {
        nftw(database.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
        return Refuse(why);
    }
    std::printf("stale JACK lock: user %u\n", static_cast<unsigned>(user));
    std::fflush(stdout);
    struct sigaction passOn {};
    passOn.sa_handler = &PassOn;
    sigemptyset(&passOn.sa_mask);
    for (int number : {SIGTERM, SIGINT, SIGHUP})
        sigaction(number, &passOn, nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // The program goes with the helper, whatever ends the helper.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (!BecomeUser(user))
            _exit(kNotPossible);
        execvp(program[0], program);
        _exit(127);
    }
    runningProgram = child;
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    nftw(database.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    if (WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::string mode = "auto";
    std::vector<std::string> folders;
    int first = 1;
    for (; first < argc && std::strcmp(argv[first], "--") != 0; ++first) {
        if (std::strcmp(argv[first], "--mode") == 0 && first + 1 < argc)
            mode = argv[++first];
        else if (std::strcmp(argv[first], "--give") == 0 && first + 1 < argc)
            folders.emplace_back(argv[++first]);
        else
            return Refuse(std::string("unknown argument ") + argv[first]);
    }
    if (first + 1 >= argc)
        return Refuse("no program to run");
    char** program = argv + first + 1;

    std::string why;
    if (mode != "user" && EnterPrivateShm(why)) {
        if (!MakeStaleLock(getuid(), false, why))
            return Refuse(why);
        std::printf("stale JACK lock: private /dev/shm\n");
        std::fflush(stdout);
        execvp(program[0], program);
        return Refuse(std::string("cannot run ") + program[0] + ": " + std::strerror(errno));
    }
    if (mode == "namespace")
        return Refuse(why);
    if (geteuid() != 0)
        return Refuse(why + "; and only root can run the program as a user of its own");
    return RunAsOwnUser(folders, program);
}
