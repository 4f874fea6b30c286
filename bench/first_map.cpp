// first_map PROGRAM [ARGS...]
//
// Starts PROGRAM and prints, in milliseconds, the time from the fork until the
// X server maps its first top-level window (the MapNotify on the root window)
// and, after it on the same line, the processor time its threads had used by
// then (which a busy machine disturbs far less than the wall time), then ends it. Run without a
// window manager: the program's windows are then children of the root window, and the server's own
// event says when one is shown, with no polling and no tool in between.

#include <xcb/xcb.h>

#include <dirent.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// The _NET_WM_PID a Qt window carries; 0 where it has none.
unsigned windowPid(xcb_connection_t *c, xcb_window_t w, xcb_atom_t pidAtom)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    unsigned pid = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = *static_cast<unsigned *>(xcb_get_property_value(reply));
    std::free(reply);
    return pid;
}

// The processor time, in milliseconds, that the threads of pid have run
// (the first field of each thread's schedstat, in nanoseconds); -1 if unknown.
double cpuMs(pid_t pid)
{
    char folder[64];
    std::snprintf(folder, sizeof folder, "/proc/%d/task", int(pid));
    DIR *tasks = opendir(folder);
    if (!tasks)
        return -1;
    double ns = 0;
    while (const dirent *task = readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        char path[384];
        std::snprintf(path, sizeof path, "%s/%s/schedstat", folder, task->d_name);
        if (FILE *f = std::fopen(path, "r")) {
            unsigned long long run = 0;
            if (std::fscanf(f, "%llu", &run) == 1)
                ns += double(run);
            std::fclose(f);
        }
    }
    closedir(tasks);
    return ns / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fputs("usage: first_map PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fputs("first_map: no X display\n", stderr);
        return 2;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 11, "_NET_WM_PID"), nullptr);
    const xcb_atom_t pidAtom = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    xcb_flush(c);

    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    if (child < 0)
        return 2;

    double mapped = -1;
    double cpu = -1;
    while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
        const bool isMap = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        if (isMap) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            // Input-only helper windows carry no pid; the program's own do.
            if (!map->override_redirect &&
                windowPid(c, map->window, pidAtom) == static_cast<unsigned>(child)) {
                mapped = nowMs();
                cpu = cpuMs(child);
            }
        }
        std::free(event);
        if (mapped >= 0)
            break;
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    xcb_disconnect(c);
    if (mapped < 0)
        return 1;
    std::printf("%.3f %.3f\n", mapped - start, cpu);
    return 0;
}
