/* Reads a rectangle of the screen in a loop, for timing what a real key press makes the program
 * draw. Built and run by tools/real-open.
 *   real-open-probe hash X Y W H          prints a hash of the rectangle as it is now
 *   real-open-probe press X Y W H HASH    presses Enter, then reads the rectangle until its hash is
 *                                         HASH, and prints the milliseconds from the press (or
 *                                         "timeout" after 60 s)
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static uint64_t Hash(Display* d, int x, int y, int w, int h) {
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (image == NULL) {
        return 0;
    }
    uint64_t hash = 1469598103934665603ull; /* FNV-1a over the pixels */
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            unsigned long pixel = XGetPixel(image, col, row) & 0xffffff;
            hash = (hash ^ pixel) * 1099511628211ull;
        }
    }
    XDestroyImage(image);
    return hash;
}

int main(int argc, char** argv) {
    if (argc < 6 || (strcmp(argv[1], "hash") != 0 && strcmp(argv[1], "press") != 0) ||
        (strcmp(argv[1], "press") == 0 && argc != 7)) {
        fprintf(stderr, "usage: real-open-probe hash X Y W H | real-open-probe press X Y W H HASH\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "real-open-probe: no display\n");
        return 1;
    }
    int x = atoi(argv[2]), y = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
    if (strcmp(argv[1], "hash") == 0) {
        printf("%016llx\n", (unsigned long long)Hash(d, x, y, w, h));
        return 0;
    }
    uint64_t target = strtoull(argv[6], NULL, 16);
    KeyCode enter = XKeysymToKeycode(d, XK_Return);
    double start = Now();
    XTestFakeKeyEvent(d, enter, True, 0);
    XTestFakeKeyEvent(d, enter, False, 0);
    XFlush(d);
    while (Now() - start < 60000) {
        if (Hash(d, x, y, w, h) == target) {
            printf("%.1f\n", Now() - start);
            return 0;
        }
    }
    printf("timeout\n");
    return 1;
}
