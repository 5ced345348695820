/*
 * Writes a crash report file and optionally starts a helper program when one of four fault signals
 * arrives, then lets the signal take its default course. InstallCrashHandler copies every text
 * into fixed global buffers, fixes the UTC offset, primes backtrace, sets up an alternate stack
 * and registers OnCrash. It keeps the previous actions for UninstallCrashHandler. OnCrash only
 * reads those globals: WriteReport builds the file name and lines in stack buffers through Line,
 * StartHandlerProgram forks and executes the helper, and the signal is raised again.
 */
#include "platform/crash/crash_signals.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform::crash {

namespace {

// gPrevious and the install and uninstall loops are indexed in this order, four entries.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr size_t kPathSize = 4096;
constexpr size_t kHeaderSize = 4096;
constexpr int kFrames = 64;

// Filled at install, only read by the handler.
char gFolder[kPathSize];
char gPrefix[64];
char gHeader[kHeaderSize];
char gProgram[kPathSize];
char gArgument[64];
bool gStartProgram = false;
// Seconds east of UTC, taken from localtime at install and added to every timestamp.
long gUtcOffset = 0;
void* gAltStack = nullptr;
bool gInstalled = false;
struct sigaction gPrevious[4];

// Null counts as empty. A text that does not fit with its terminator is refused: with size 64, 63
// characters fit and 64 fail.
bool CopyText(char* out, size_t size, const char* text) {
    if (text == nullptr) text = "";
    const size_t length = strlen(text);
    if (length >= size) return false;
    memcpy(out, text, length + 1);
    return true;
}

// The writers below run in the handler: no allocation, no locale, no stdio.
struct Line {
    char text[kPathSize + 128];
    size_t length = 0;
    void Add(const char* s) {
        while (*s != 0 && length + 1 < sizeof text) text[length++] = *s++;
        text[length] = 0;
    }
    void AddNumber(long long value, int width) {
        char digits[24];
        int count = 0;
        const bool negative = value < 0;
        // Subtracting from 0 in unsigned arithmetic gives the magnitude even for the most negative
        // long long. Digits are gathered backwards, zero-padded to width, then reversed:
        // AddNumber(7, 2) gives "07", and AddNumber(-5, 2) gives "-05".
        unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
        do {
            digits[count++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0 && count < 20);
        while (count < width) digits[count++] = '0';
        if (negative) Add("-");
        char ordered[24];
        for (int i = 0; i < count; ++i) ordered[i] = digits[count - 1 - i];
        ordered[count] = 0;
        Add(ordered);
    }
    // "YYYY-MM-DD", the separator, then hours, minutes and seconds with
    // timeSeparator between them.
    void AddTime(const CivilTime& t, const char* separator, const char* timeSeparator) {
        AddNumber(t.year, 4);
        Add("-");
        AddNumber(t.month, 2);
        Add("-");
        AddNumber(t.day, 2);
        Add(separator);
        AddNumber(t.hour, 2);
        Add(timeSeparator);
        AddNumber(t.minute, 2);
        Add(timeSeparator);
        AddNumber(t.second, 2);
    }
    void AddHex(uintptr_t value) {
        char digits[2 + 2 * sizeof value + 1];
        digits[0] = '0';
        digits[1] = 'x';
        for (size_t i = 0; i < 2 * sizeof value; ++i)
            digits[2 + i] = "0123456789abcdef"[(value >> (4 * (2 * sizeof value - 1 - i))) & 15];
        digits[sizeof digits - 1] = 0;
        Add(digits);
    }
};

void WriteAll(int fd, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        // An interrupted write is retried and a short write continues with the rest; an error or a
        // zero-byte write gives up.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

const char* SignalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    default: return "signal";
    }
}

void WriteReport(int signal, const siginfo_t* info) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The offset fixed at install is used, so a daylight-saving change after install is not
    // reflected.
    const CivilTime t = CivilTimeFromSeconds(now.tv_sec + gUtcOffset);
    Line path;
    path.Add(gFolder);
    path.Add("/");
    path.Add(gPrefix);
    path.Add("_");
    path.AddTime(t, "-", "");
    path.Add("_");
    path.AddNumber(getpid(), 0);
    path.Add(".crash");
    // Only the user reads the report: it holds paths of the user's files.
    const int fd = open(path.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // When the file cannot be opened no report is written, but OnCrash still starts the helper
    // program.
    if (fd < 0) return;
    WriteAll(fd, gHeader, strlen(gHeader));
    Line date;
    date.Add("Date/Time: ");
    date.AddTime(t, " ", ":");
    date.Add("\nException Type: ");
    date.Add(SignalName(signal));
    date.Add("\nException Address: ");
    date.AddHex(reinterpret_cast<uintptr_t>(info != nullptr ? info->si_addr : nullptr));
    date.Add("\n\nBacktrace:\n");
    WriteAll(fd, date.text, date.length);
    void* frames[kFrames];
    const int count = backtrace(frames, kFrames);
    // Writes one line per frame straight to the file; the call primed at install has already
    // loaded the unwinder.
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
}

void StartHandlerProgram() {
    if (!gStartProgram) return;
    const pid_t child = fork();
    // The parent and a failed fork both return at once; the parent does not wait for the child.
    if (child != 0) return;
    char* const arguments[] = {gProgram, gArgument, nullptr};
    execv(gProgram, arguments);
    // Nothing of the crashed process may run here: no destructors, no
    // buffers flushed a second time.
    _exit(127);
}

void OnCrash(int signal, siginfo_t* info, void*) {
    // errno is kept across the report so the interrupted code sees it unchanged if it resumes.
    const int savedErrno = errno;
    WriteReport(signal, info);
    StartHandlerProgram();
    errno = savedErrno;
    // SA_RESETHAND put the default action back: a fault repeats when the
    // handler returns, a raised signal is delivered then.
    raise(signal);
}

}  // namespace

CivilTime CivilTimeFromSeconds(long long seconds) {
    // Division truncates toward zero, so negative seconds are moved to floor: -1 gives days -1 and
    // rest 86399, i.e. 23:59:59 of the day before day 0.
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Days to a proleptic Gregorian date (H. Hinnant's civil_from_days).
    days += 719468;
    // The day count is shifted to a calendar whose years start in March, so each leap day is the
    // last day of its year. era is the 400-year cycle, floored for negative counts.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so 0 to 9 are March to December, while 10 and 11 are January
    // and February, which belong to the next calendar year.
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), month, day, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
            static_cast<int>(rest % 60)};
}

bool InstallCrashHandler(const CrashHandlerSetup& setup) {
    // Uninstalling first makes gPrevious capture the actions in place before this module, not its
    // own handler.
    if (gInstalled) UninstallCrashHandler();
    if (!CopyText(gFolder, sizeof gFolder, setup.folder) || gFolder[0] == 0) return false;
    if (!CopyText(gPrefix, sizeof gPrefix, setup.namePrefix)) return false;
    if (!CopyText(gHeader, sizeof gHeader, setup.headerLines)) return false;
    gStartProgram = setup.handlerProgram != nullptr && setup.handlerProgram[0] != 0;
    if (!CopyText(gProgram, sizeof gProgram, gStartProgram ? setup.handlerProgram : "")) return false;
    if (!CopyText(gArgument, sizeof gArgument, setup.handlerArgument)) return false;
    // The result is ignored: an existing folder is fine, and a folder that cannot be made shows
    // only when the report fails to open.
    mkdir(gFolder, 0700);

    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is read once here because the handler does no local-time lookup.
    gUtcOffset = local.tm_gmtoff;
    // The first backtrace loads the unwinder, which the handler must not do.
    void* frames[4];
    backtrace(frames, 4);

    // The alternate stack is allocated only on the first install and reused afterwards;
    // sigaltstack sets it for the calling thread only.
    if (gAltStack == nullptr) {
        const size_t size = 64 * 1024;
        gAltStack = malloc(size);
        if (gAltStack == nullptr) return false;
        stack_t stack{};
        stack.ss_sp = gAltStack;
        stack.ss_size = size;
        if (sigaltstack(&stack, nullptr) != 0) return false;
    }
    struct sigaction action{};
    action.sa_sigaction = OnCrash;
    // SA_ONSTACK lets the handler run even after a stack overflow; SA_RESETHAND restores the
    // default action on entry, so a second fault ends the process.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < 4; ++i) {
        if (sigaction(kSignals[i], &action, &gPrevious[i]) != 0) {
            // On failure the signals already taken get their earlier actions back, so nothing
            // stays installed.
            for (size_t j = 0; j < i; ++j) sigaction(kSignals[j], &gPrevious[j], nullptr);
            return false;
        }
    }
    gInstalled = true;
    return true;
}

void UninstallCrashHandler() {
    if (!gInstalled) return;
    // The alternate stack stays allocated and registered for the next install.
    for (size_t i = 0; i < 4; ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
    gInstalled = false;
}

}  // namespace platform::crash
