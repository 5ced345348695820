#pragma once
// Where the helper's system-wide service socket lives. Clients and the
// helper both look here; tests point it at a folder of their own.

#include <string>

constexpr const char kLXPCDefaultMachServiceFolder[] = "/run/zephon";

std::string LXPCGetMachServiceFolder();
// An empty folder sets the default back.
void LXPCSetMachServiceFolder(const char* folder);
