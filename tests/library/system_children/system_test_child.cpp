// Plays the started program in the process tests. The first argument picks
// what it does:
//   exit N              exits with status N
//   kill-self           ends itself with SIGKILL
//   print N             writes N letters to standard output, no newline
//   echo-args A...      writes each further argument on a line of its own
//   args-to-file F A... writes each further argument on a line of its own
//                       into the file F
//   read-stdin          reads standard input to its end, writes "read N"
//   wait-fifo FIFO OUT  reads the FIFO to its end, then creates OUT

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long DrainDescriptor(int fd) {
    char block[4096];
    long total = 0;
    for (;;) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got <= 0) return total;
        total += got;
    }
}

int WaitFifo(const char* fifo, const char* out) {
    const int fd = open(fifo, O_RDONLY);
    if (fd < 0) return 2;
    DrainDescriptor(fd);
    close(fd);
    const int made = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (made < 0) return 3;
    close(made);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 100;
    const char* mode = argv[1];
    if (strcmp(mode, "exit") == 0 && argc > 2) return atoi(argv[2]);
    if (strcmp(mode, "kill-self") == 0) {
        kill(getpid(), SIGKILL);
        pause();
    }
    if (strcmp(mode, "print") == 0 && argc > 2) {
        const long count = atol(argv[2]);
        for (long i = 0; i < count; ++i) putchar('a' + int(i % 26));
        return 0;
    }
    if (strcmp(mode, "echo-args") == 0) {
        for (int i = 2; i < argc; ++i) printf("%s\n", argv[i]);
        return 0;
    }
    if (strcmp(mode, "args-to-file") == 0 && argc > 2) {
        FILE* f = fopen(argv[2], "w");
        if (f == nullptr) return 2;
        for (int i = 3; i < argc; ++i) fprintf(f, "%s\n", argv[i]);
        fclose(f);
        return 0;
    }
    if (strcmp(mode, "read-stdin") == 0) {
        printf("read %ld\n", DrainDescriptor(STDIN_FILENO));
        return 0;
    }
    if (strcmp(mode, "wait-fifo") == 0 && argc > 3) return WaitFifo(argv[2], argv[3]);
    return 100;
}
