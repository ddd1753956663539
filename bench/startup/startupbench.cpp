// Start-up benchmark: time from starting a program until its 1024 x 768 window is mapped on the X
// screen, for the staged editor and for a minimal Qt Widgets program, taken in turns. Prints the
// medians and their ratio (editor / minimal). Each window is then closed the way a window manager
// would (WM_DELETE_WINDOW), so the editor ends normally.
//
// Usage: lum_bench_startup [--runs N] [--editor PATH] [--minimal PATH]   (needs DISPLAY)
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Display
{
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t protocols = 0;
    xcb_atom_t deleteWindow = 0;
};

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

bool IsProgramWindow(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const bool match = g && g->width == 1024 && g->height == 768;
    std::free(g);
    return match;
}

pid_t Start(const std::string& program, const std::string& tmpdir)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // A private temporary folder: the editor's working folder and single-copy socket live there.
        setenv("TMPDIR", tmpdir.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

bool WaitExit(pid_t pid, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 10) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        usleep(10000);
    }
    return false;
}

void Close(const Display& d, xcb_window_t window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = d.protocols;
    event.data.data32[0] = d.deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(d.connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(d.connection);
}

// Milliseconds until the program's window is mapped; negative when it never appears.
double Measure(const Display& d, const std::string& program, const std::string& tmpdir)
{
    const auto start = Clock::now();
    const pid_t pid = Start(program, tmpdir);
    if (pid <= 0)
        return -1;
    double elapsed = -1;
    xcb_window_t window = 0;
    const auto deadline = start + std::chrono::seconds(30);
    while (Clock::now() < deadline && window == 0) {
        xcb_generic_event_t* event = xcb_poll_for_event(d.connection);
        if (!event) {
            usleep(500);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            const auto mappedAt = Clock::now();
            if (IsProgramWindow(d.connection, map->window)) {
                window = map->window;
                elapsed = std::chrono::duration<double, std::milli>(mappedAt - start).count();
            }
        }
        std::free(event);
    }
    if (window)
        Close(d, window);
    if (!WaitExit(pid, 10000)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // Events of the closed window must not count for the next run.
    while (xcb_generic_event_t* event = xcb_poll_for_event(d.connection))
        std::free(event);
    return elapsed;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    int runs = 11;
    std::string editor = LUM_EDITOR;
    std::string minimal = LUM_MINIMAL;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--editor")
            editor = argv[i + 1];
        else if (option == "--minimal")
            minimal = argv[i + 1];
    }

    Display d;
    d.connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(d.connection)) {
        std::fprintf(stderr, "lum_bench_startup: cannot open the X display (DISPLAY)\n");
        return 2;
    }
    d.root = xcb_setup_roots_iterator(xcb_get_setup(d.connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(d.connection, d.root, XCB_CW_EVENT_MASK, &mask);
    d.protocols = Atom(d.connection, "WM_PROTOCOLS");
    d.deleteWindow = Atom(d.connection, "WM_DELETE_WINDOW");
    xcb_flush(d.connection);

    char pattern[] = "/tmp/lum-bench-startup.XXXXXX";
    const char* tmp = mkdtemp(pattern);
    if (!tmp) {
        std::fprintf(stderr, "lum_bench_startup: cannot make a temporary folder\n");
        return 2;
    }
    const std::string tmpdir = tmp;

    // One unmeasured start of each warms the file cache.
    Measure(d, minimal, tmpdir);
    Measure(d, editor, tmpdir);

    std::vector<double> editorTimes;
    std::vector<double> minimalTimes;
    for (int i = 0; i < runs; ++i) {
        const bool editorFirst = i % 2 == 0;
        const double a = Measure(d, editorFirst ? editor : minimal, tmpdir);
        const double b = Measure(d, editorFirst ? minimal : editor, tmpdir);
        const double e = editorFirst ? a : b;
        const double m = editorFirst ? b : a;
        if (e < 0 || m < 0) {
            std::fprintf(stderr, "lum_bench_startup: a window did not appear (run %d)\n", i + 1);
            return 1;
        }
        editorTimes.push_back(e);
        minimalTimes.push_back(m);
        std::printf("run %2d: editor %7.1f ms   minimal %7.1f ms\n", i + 1, e, m);
    }
    const double editorMedian = Median(editorTimes);
    const double minimalMedian = Median(minimalTimes);
    const double ratio = editorMedian / minimalMedian;
    std::printf("median: editor %.1f ms, minimal %.1f ms, ratio %.2f (target at most 1.5: %s)\n",
                editorMedian, minimalMedian, ratio, ratio <= 1.5 ? "met" : "NOT met");
    const std::string cleanup = "rm -rf '" + tmpdir + "'";
    if (std::system(cleanup.c_str()) != 0)
        std::fprintf(stderr, "lum_bench_startup: could not remove %s\n", tmpdir.c_str());
    return 0;
}
