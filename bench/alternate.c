/* Runs several commands in turn, round after round, and prints each one's
   median wall time in milliseconds; then, for every command after the first,
   the median of its round-by-round ratio to the first ("paired NAME RATIO").
   Usage: alternate ROUNDS "NAME=PROGRAM ARG..." ...
   Arguments are split at blanks (no quoting); standard output and error go to /dev/null. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxCommands = 8, kMaxArgs = 32, kMaxRounds = 1001 };

static int compare(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    const int rounds = argc > 2 ? atoi(argv[1]) : 0;
    const int count = argc - 2;
    if (rounds < 1 || rounds > kMaxRounds || count > kMaxCommands) {
        fprintf(stderr, "usage: alternate ROUNDS \"NAME=PROGRAM ARG...\" ...\n");
        return 2;
    }
    char* names[kMaxCommands];
    char* args[kMaxCommands][kMaxArgs];
    static double times[kMaxCommands][kMaxRounds];
    for (int c = 0; c < count; ++c) {
        char* spec = argv[c + 2];
        char* equals = strchr(spec, '=');
        if (equals == NULL) return 2;
        *equals = '\0';
        names[c] = spec;
        int n = 0;
        for (char* word = strtok(equals + 1, " "); word != NULL && n < kMaxArgs - 1; word = strtok(NULL, " ")) {
            args[c][n++] = word;
        }
        args[c][n] = NULL;
    }
    for (int r = 0; r < rounds; ++r) {
        for (int c = 0; c < count; ++c) {
            const double start = now();
            const pid_t pid = fork();
            if (pid == 0) {
                const int null = open("/dev/null", O_WRONLY);
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);  /* warnings too: a failure shows in the exit status */
                execvp(args[c][0], args[c]);
                _exit(127);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            times[c][r] = now() - start;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                fprintf(stderr, "%s failed (status %d)\n", names[c], status);
                return 1;
            }
        }
    }
    static double ratios[kMaxRounds];
    for (int c = 1; c < count; ++c) {
        for (int r = 0; r < rounds; ++r) ratios[r] = times[c][r] / times[0][r];
        qsort(ratios, rounds, sizeof(double), compare);
        printf("paired %s %.3f\n", names[c], ratios[rounds / 2]);
    }
    for (int c = 0; c < count; ++c) {
        qsort(times[c], rounds, sizeof(double), compare);
        printf("%s %.3f\n", names[c], times[c][rounds / 2]);
    }
    return 0;
}
