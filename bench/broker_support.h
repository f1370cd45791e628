// A private mosquitto for the benchmarks, on a free port of 127.0.0.1, its
// sessions kept on disk in a folder of the benchmark's.
#pragma once

#include "bench/process_support.h"

#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace bench {

class Broker {
  public:
    explicit Broker(const QTemporaryDir &dir) : dir_(dir.path().toStdString()) {
        port = 20000 + getpid() % 20000;
        std::ofstream(dir_ + "/mosquitto.conf")
            << "listener " << port << " 127.0.0.1\npersistence true\npersistence_location " << dir_
            << "/\nallow_anonymous true\nmax_queued_messages 0\n";
        Start();
    }
    ~Broker() { Stop(); }
    void Start() {
        pid_ = bench::Spawn({"/usr/sbin/mosquitto", "-c", dir_ + "/mosquitto.conf"}, "/dev/null");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    int port = 0;

  private:
    std::string dir_;
    pid_t pid_ = -1;
};

} // namespace bench
