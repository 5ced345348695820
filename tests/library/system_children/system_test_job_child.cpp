// A program with a few registered jobs, started in "-exe" mode by the
// sub-process job tests. Started otherwise it exits with status 100, where
// the application would open its window.

#include <signal.h>

#include <cstring>
#include <string>

#include "library/system/process/command_line_arguments.h"
#include "library/system/process/sub_process_job.h"

namespace {

constexpr int kResetSignals[] = {SIGQUIT, SIGILL, SIGFPE, SIGSEGV, SIGBUS};

template <class Run>
class Job : public LProcessAsExeRegisteredItemBase {
public:
    Job(const char* name, Run run) : LProcessAsExeRegisteredItemBase(name), run(run) {}
    LProcessResult ProcessAsExe(LProcessAsExeInterface& progress) override { return run(progress); }

private:
    Run run;
};

template <class Run>
void Register(const char* name, Run run) {
    LProcessAsExeBase::GetInstance().Register(new Job<Run>(name, run));
}

void RegisterJobs() {
    // Every kind of report once, in a fixed order, then success with data.
    Register("report", [](LProcessAsExeInterface& progress) -> LProcessResult {
        progress.SetStatus("first", 0);
        progress.SetStatus("second", 1);
        progress.SetStatus("third", 2);
        progress.SetStatus("not sent", 3);
        progress.SetError("bad");
        progress.SetProgressIndeterminateOn();
        progress.SetProgressIndeterminateOff();
        progress.SetProgress(0.25);
        progress.SetProgress(1.0);
        char result[] = "RESULT!!";
        progress.SetResultCode(0, result, 8);
        return 0;
    });
    // Waits until the parent writes or closes the input.
    Register("wait-for-stop", [](LProcessAsExeInterface& progress) -> LProcessResult {
        const LProcessResult result = progress.ProcessWait(kLWaitForever);
        progress.SetResultCode(result, nullptr, 0);
        return result;
    });
    // Sends back the 8 bytes the parent wrote.
    Register("echo-data", [](LProcessAsExeInterface& progress) -> LProcessResult {
        char data[8];
        if (!progress.ReadData(data, sizeof data)) {
            progress.SetResultCode(2, nullptr, 0);
            return 2;
        }
        progress.SetResultCode(0, data, sizeof data);
        return 0;
    });
    Register("fail", [](LProcessAsExeInterface& progress) -> LProcessResult {
        char data[] = "FAIL";
        progress.SetResultCode(2, data, 4);
        return 2;
    });
    Register("long-error", [](LProcessAsExeInterface& progress) -> LProcessResult {
        const std::string text(70000, 'x');
        progress.SetError(text.c_str());
        return 2;
    });
    // One byte per reset signal: 1 when its action is the default again.
    Register("signal-defaults", [](LProcessAsExeInterface& progress) -> LProcessResult {
        char data[5];
        for (int i = 0; i < 5; ++i) {
            struct sigaction action {};
            sigaction(kResetSignals[i], nullptr, &action);
            data[i] = action.sa_handler == SIG_DFL ? 1 : 0;
        }
        progress.SetResultCode(0, data, sizeof data);
        return 0;
    });
    // The first registration of a name wins.
    Register("report", [](LProcessAsExeInterface&) -> LProcessResult { return 2; });
}

}  // namespace

int main(int argc, char** argv) {
    LUnixAppCopyCommandLineArguments(argc, argv);
    RegisterJobs();
    if (argc > 2 && strcmp(argv[2], "signal-defaults") == 0) {
        for (const int signalNumber : kResetSignals) signal(signalNumber, SIG_IGN);
    }
    int exitStatus = 0;
    if (LMainHandleExeMode(argc, argv, exitStatus)) return exitStatus;
    return 100;
}
