#pragma once
// Descriptions of the machine for diagnostic reports: processor, graphics
// adapters, processor count, computer name (the hardware address is LMACAddress).

#include "library/foundation/string_list.h"

// The processor's brand text into a 260-byte buffer; empty when the system
// does not give it.
void LMachineGetCPUDescription(char* text);
// Clears the list, then adds one text per graphics adapter.
void LMachineGetGPUDescriptions(LStringListTemplate<char>& list);
int LGetNumberProcessors();
// The host name into a 260-byte buffer; empty when it cannot be read.
void LGetComputerName(char* name);

// The running kernel is a 64-bit one.
bool LIsOS64Bit();
// The machine's model and maker as its firmware names them (DMI product and
// vendor names), into 260-byte buffers; empty when the firmware does not say.
void LMachineGetDeviceModel(char* model);
void LMachineGetDeviceManufacturer(char* maker);
// "Linux".
void LGetOSFamily(char* family);
