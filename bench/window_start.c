/* Time from launching a windowed program to its first painted window, under
   an X server such as Xvfb: the launch, the window's map, and the moment its
   pixels show more than a blank fill (controls drawn). Prints milliseconds.
   Usage: window_start PROGRAM [ARG...]   (DISPLAY must be set) */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* True when the window shows at least three colours: painted controls, not a fill. */
static int painted(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return 0;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == NULL) return 0;
    unsigned long colours[3];
    int found = 0;
    for (int y = 0; y < image->height && found < 3; y += 2) {
        for (int x = 0; x < image->width && found < 3; x += 2) {
            const unsigned long pixel = XGetPixel(image, x, y);
            int seen = 0;
            for (int i = 0; i < found; ++i) seen |= colours[i] == pixel;
            if (!seen) colours[found++] = pixel;
        }
    }
    XDestroyImage(image);
    return found >= 3;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "window_start: no X display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], &argv[1]);
        _exit(127);
    }
    Window window = 0;
    double mapped = 0;
    while (window == 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect) {
            window = event.xmap.window;
            mapped = now();
        }
    }
    while (!painted(display, window)) usleep(500);
    const double shown = now();
    printf("mapped %.1f ms, painted %.1f ms\n", mapped - start, shown - start);
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    XCloseDisplay(display);
    return 0;
}
