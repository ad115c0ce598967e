#pragma once
#include <stdexcept>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Tests that need a second program on the same files: a forked child and a socket to talk to it.

inline bool writeByte(int fd, char c)
{
    return send(fd, &c, 1, MSG_NOSIGNAL) == 1;
}

// '\0' when the other end has gone.
inline char readByte(int fd)
{
    char c = 0;
    return recv(fd, &c, 1, 0) == 1 ? c : '\0';
}

// A forked process running `body` on its end of a socket pair. Closing our end tells it to
// finish; it is reaped when this goes away, even when a test assertion bails out early.
class Child
{
  public:
    template <typename Body> explicit Child(Body body)
    {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0 || (pid = fork()) < 0)
            throw std::runtime_error("cannot start a child process");
        if (pid == 0) {
            close(fds[0]);
            int code = 1;
            try {
                body(fds[1]);
                code = 0;
            } catch (...) {
            }
            _exit(code);
        }
        close(fds[1]);
        sock = fds[0];
    }
    Child(const Child&) = delete;
    ~Child()
    {
        close(sock);
        if (pid > 0)
            waitpid(pid, nullptr, 0);
    }

    bool send(char c) { return writeByte(sock, c); }
    char receive() { return readByte(sock); }
    char ask(char command) { return send(command) ? receive() : '\0'; }
    pid_t processId() const { return pid; }

    // Dies holding whatever it holds; reaped so that its pid no longer exists.
    void killHard()
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

  private:
    pid_t pid = -1;
    int sock = -1;
};
