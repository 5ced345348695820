#pragma once
// Where the helper's system-wide service socket lives. Clients and the
// helper both look here; tests point it at a folder of their own.

#include <string>

constexpr const char kLXPCDefaultMachServiceFolder[] = "/run/zephon";

std::string LXPCGetMachServiceFolder();
// The default is the service folder under the install root
// (LVADInstallPath), read when first asked for; an empty folder sets it back.
void LXPCSetMachServiceFolder(const char* folder);
