/*
 * Turns a named task into a yearly user agent and back: Add builds the agent's label, argument
 * list and calendar fields, writes its units and loads the timer, and Delete unloads the timer
 * when it is enabled and then removes both unit files.
 */
#include "library/online/launch/scheduler.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "library/foundation/string_helpers.h"
#include "library/online/launch/launchd.h"

void LSchedulerGetTaskLabel(const char* task, char* out) {
    snprintf(out, 260, "com.trelmsoftware.zephon.schedule.%s", task != nullptr ? task : "");
}

bool LScheduler::Add(const char* task, const char* program, const char* argument, const LDateTime& when) {
    LLaunchdAgent agent;
    char label[260];
    LSchedulerGetTaskLabel(task, label);
    agent.label = label;
    // The marker always comes right after the program, so a scheduled run sees it as argument 1;
    // the task's own argument follows only when it is non-empty.
    agent.programArguments = {program != nullptr ? program : "", "-scheduled_launch"};
    if (argument != nullptr && argument[0] != 0) agent.programArguments.push_back(argument);
    const LDateTimeDecoder fields(when);
    agent.month = fields.GetMonth();
    agent.day = fields.GetDay();
    agent.hour = fields.GetHour();
    agent.minute = fields.GetMinute();
    char path[260];
    LLaunchd::WriteToUserLaunchAgentsFolder(agent, path);
    LLaunchd::LaunchdLoad(path);
    return true;
}

void LScheduler::Delete(const char* task) {
    char label[260];
    LSchedulerGetTaskLabel(task, label);
    char folder[260];
    LLaunchd::GetUserLaunchAgentsFolder(folder);
    // Without the folder there are no unit paths to build, so nothing is unloaded or deleted.
    if (folder[0] == 0) return;
    const std::string base = std::string(folder) + label;
    const std::string timer = base + ".timer";
    if (LLaunchd::IsLoadedToLaunchd(label)) LLaunchd::LaunchdUnload(timer.c_str());
    unlink(timer.c_str());
    unlink((base + ".service").c_str());
}
