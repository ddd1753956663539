// Start-up benchmark: time from starting a program until its 1024 x 768 window is mapped on the X
// screen, for the staged editor and for a minimal Qt Widgets program, taken in turns. Prints the
// medians and their ratio (editor / minimal). Also times when the window's first content is on the
// screen (its centre pixel no longer the black of the empty screen), so that work moved from before
// the window appears to just after it still shows. Each window is then closed the way a window
// manager would (WM_DELETE_WINDOW), so the editor ends normally.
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

// True once the window's centre shows something other than the black of the empty screen.
bool IsPainted(xcb_connection_t* c, xcb_window_t window)
{
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 512, 384, 1, 1, ~0u), nullptr);
    bool painted = false;
    if (image) {
        const uint8_t* data = xcb_get_image_data(image);
        const int length = xcb_get_image_data_length(image);
        for (int i = 0; i < length && i < 3; ++i)
            painted = painted || data[i] != 0;
    }
    std::free(image);
    return painted;
}

struct Times
{
    double mapped = -1;
    double painted = -1;
};

// Milliseconds until the program's window is mapped and until its content shows; negative when the
// window never appears.
Times Measure(const Display& d, const std::string& program, const std::string& tmpdir)
{
    const auto start = Clock::now();
    Times times;
    const pid_t pid = Start(program, tmpdir);
    if (pid <= 0)
        return times;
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
                times.mapped = std::chrono::duration<double, std::milli>(mappedAt - start).count();
            }
        }
        std::free(event);
    }
    while (window && Clock::now() < deadline) {
        if (IsPainted(d.connection, window)) {
            times.painted = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        usleep(1000);
    }
    if (window)
        Close(d, window);
    if (!WaitExit(pid, 10000)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // Helpers the program started (the session-bus launcher) finish before the next start.
    usleep(100000);
    // Events of the closed window must not count for the next run.
    while (xcb_generic_event_t* event = xcb_poll_for_event(d.connection))
        std::free(event);
    return times;
}

// The load averages of the last 1, 5 and 15 minutes.
std::string LoadAverage()
{
    char line[128] = {};
    FILE* file = std::fopen("/proc/loadavg", "r");
    if (!file)
        return "?";
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!read)
        return "?";
    std::string text = line;
    size_t end = 0;
    for (int field = 0; field < 3 && end != std::string::npos; ++field)
        end = text.find(' ', end + (field ? 1 : 0));
    return text.substr(0, end);
}

// The line bench/run-all.sh gathers: job, ours, anchor, ratio, target, met, load.
void Report(const char* job, double ours, double anchor, double target)
{
    const double ratio = ours / anchor;
    std::printf("RESULT|%s|%.1f ms|%.1f ms (minimal window)|%.3f|%.2f|%s|%s\n", job, ours, anchor, ratio,
                target, ratio <= target ? "yes" : "no", LoadAverage().c_str());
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

    std::vector<double> editorMapped, minimalMapped, editorPainted, minimalPainted;
    for (int i = 0; i < runs; ++i) {
        const bool editorFirst = i % 2 == 0;
        const Times a = Measure(d, editorFirst ? editor : minimal, tmpdir);
        const Times b = Measure(d, editorFirst ? minimal : editor, tmpdir);
        const Times& e = editorFirst ? a : b;
        const Times& m = editorFirst ? b : a;
        if (e.mapped < 0 || m.mapped < 0 || e.painted < 0 || m.painted < 0) {
            std::fprintf(stderr, "lum_bench_startup: a window did not appear or stayed empty (run %d)\n",
                         i + 1);
            return 1;
        }
        editorMapped.push_back(e.mapped);
        minimalMapped.push_back(m.mapped);
        editorPainted.push_back(e.painted);
        minimalPainted.push_back(m.painted);
        std::printf("run %2d: editor %7.1f ms (content %7.1f ms)   minimal %7.1f ms (content %7.1f ms)\n",
                    i + 1, e.mapped, e.painted, m.mapped, m.painted);
    }
    const double ratio = Median(editorMapped) / Median(minimalMapped);
    std::printf("median: editor %.1f ms, minimal %.1f ms, ratio %.2f (target at most 1.5: %s)\n",
                Median(editorMapped), Median(minimalMapped), ratio, ratio <= 1.5 ? "met" : "NOT met");
    const double contentRatio = Median(editorPainted) / Median(minimalPainted);
    std::printf("content on screen: editor %.1f ms, minimal %.1f ms, ratio %.2f (target at most 1.5: %s)\n",
                Median(editorPainted), Median(minimalPainted), contentRatio,
                contentRatio <= 1.5 ? "met" : "NOT met");
    std::printf("load average %s\n", LoadAverage().c_str());
    Report("editor start: window mapped", Median(editorMapped), Median(minimalMapped), 1.5);
    Report("editor start: first content", Median(editorPainted), Median(minimalPainted), 1.5);
    const std::string cleanup = "rm -rf '" + tmpdir + "'";
    if (std::system(cleanup.c_str()) != 0)
        std::fprintf(stderr, "lum_bench_startup: could not remove %s\n", tmpdir.c_str());
    return 0;
}
