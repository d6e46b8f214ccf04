// A stand-in for the monitor that scripts/run starts, for the test of the script's end: a
// monitor whose end waits on the line for as long as the test wants. It notes each end signal
// it gets (INT, TERM, HUP) in $ZDK_RUN_HOME/monitor.log, one a line, and ends only when the
// test writes the exit status it is to end with into $ZDK_RUN_HOME/monitor.end. Its last line
// tells whether the simulated line (the Port of its settings) was still there at its end. It
// also ends when the folder has gone (a test that failed before letting it end).
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

int logFd = -1;

void note(const char *line) {
    [[maybe_unused]] const auto n = ::write(logFd, line, std::char_traits<char>::length(line));
}

void onSignal(int sig) {
    note(sig == SIGINT ? "INT\n" : sig == SIGTERM ? "TERM\n" : "HUP\n");
}

// The Port of the run's settings store.
std::string port() {
    const char *config = std::getenv("XDG_CONFIG_HOME");
    std::ifstream ini(std::string(config ? config : "") + "/VELMOR DRAVIX.ini");
    std::string line;
    while (std::getline(ini, line))
        if (line.rfind("Port=", 0) == 0)
            return line.substr(5);
    return {};
}

} // namespace

int main() {
    const char *home = std::getenv("ZDK_RUN_HOME");
    if (!home)
        return 99;
    const std::string folder(home);
    logFd = ::open((folder + "/monitor.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (logFd < 0)
        return 99;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
    note("started\n");

    const std::string endFile = folder + "/monitor.end";
    int status = -1;
    while (status < 0) {
        const timespec pause{0, 10'000'000};
        ::nanosleep(&pause, nullptr);
        if (::access(home, F_OK) != 0)
            return 98;
        std::ifstream end(endFile);
        if (!(end >> status))
            status = -1;
    }
    struct stat device {};
    const std::string line = port();
    note(!line.empty() && ::stat(line.c_str(), &device) == 0 ? "line present\n" : "line gone\n");
    return status;
}
