#pragma once
// Descriptions of the machine for diagnostic reports: processor, graphics
// adapters, processor count, network hardware address and computer name.

#include "library/foundation/string_list.h"
#include "library/system/mac_address.h"

// The processor's brand text into a 260-byte buffer; empty when the system
// does not give it.
void LMachineGetCPUDescription(char* text);
// Clears the list, then adds one text per graphics adapter.
void LMachineGetGPUDescriptions(LStringListTemplate<char>& list);
int LGetNumberProcessors();
// The host name into a 260-byte buffer; empty when it cannot be read.
void LGetComputerName(char* name);

// What a new LMACAddress holds: the bytes cleared, then the address of the
// primary network interface; all zero on a machine without one.
void LMACAddressReadPrimary(LMACAddress& address);
// Any of the six bytes is not zero.
bool LMACAddressIsValid(const LMACAddress& address);
