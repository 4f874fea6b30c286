#pragma once

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

// Runs body in a forked child, for failures that only a process of its own may
// meet (a file-size limit, a user without root's rights, a read that never
// ends); returns its exit code, or minus the signal that ended it, or -1000
// when there was no child. With alarmSeconds, SIGALRM ends a child that runs
// longer.
inline int inChild(const std::function<int()> &body, unsigned alarmSeconds = 0)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (alarmSeconds > 0)
            alarm(alarmSeconds);
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}
