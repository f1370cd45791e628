// Programs the benchmarks start, and what the system tells of a process:
// its resident memory and its CPU time, read from /proc.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace bench {

// The folder of this program, where the build put the others.
inline std::string ProgramDir() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// Starts a program with its standard output into `out` and its standard
// error into `err`; its process id, -1 when it could not be started.
inline pid_t Spawn(const std::vector<std::string> &args, const std::string &out,
                   const std::string &err = "/dev/null") {
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A line of /proc/PID/status such as "VmRSS:", in megabytes ("self" for
// this process).
inline double StatusMegabytes(const std::string &key, const std::string &pid = "self") {
    std::ifstream in("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024;
    return 0;
}

// The CPU time a process has used so far, user and system, in seconds.
inline double ProcessCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2)); // after the name
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field); // utime, stime
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One figure as a row of the table: what, the measured value, its goal and
// whether it was met.
inline void Row(const char *what, const std::string &measured, const char *goal, bool met) {
    std::printf("%-46s %-34s %-24s %s\n", what, measured.c_str(), goal, met ? "met" : "MISSED");
}

// A figure's text by printf's `format`, of up to three values.
inline std::string Format(const char *format, double a, double b = 0, double c = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

} // namespace bench
