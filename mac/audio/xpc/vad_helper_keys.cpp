/*
 * Defines the two key tables the header declares, each pairing a message key with the type of
 * value it carries. The audio data, recording and volume keys appear in both directions with the
 * same types. The last entry of each is value-initialized as the end marker at which
 * LXPCBase::AddKeys stops.
 */
#include "mac/audio/xpc/vad_helper_keys.h"

const LXPCDictionaryKey arVADHelperTxKeys[kVADHelperKeyTableSize] = {
    {kVADHelperNewEndpoint, kLXPCDataTypeObject},
    {kVADHelperCloseEndpoint, kLXPCDataTypeBool},
    {kVADHelperRequestEndpoint, kLXPCDataTypeBool},
    {kVADHelperAudioData, kLXPCDataTypeData},
    {kVADHelperLoadDriver, kLXPCDataTypeString},
    {kVADHelperStartRecording, kLXPCDataTypeBool},
    {kVADHelperStopRecording, kLXPCDataTypeBool},
    {kVADHelperVolumeChanged, kLXPCDataTypeDouble},
    {},
};

const LXPCDictionaryKey arVADHelperRxKeys[kVADHelperKeyTableSize] = {
    {kVADHelperNewEndpointReply, kLXPCDataTypeBool},
    {kVADHelperCloseEndpointReply, kLXPCDataTypeBool},
    {kVADHelperSendEndpoint, kLXPCDataTypeObject},
    {kVADHelperAudioData, kLXPCDataTypeData},
    {kVADHelperLoadDriverReply, kLXPCDataTypeBool},
    {kVADHelperStartRecording, kLXPCDataTypeBool},
    {kVADHelperStopRecording, kLXPCDataTypeBool},
    {kVADHelperVolumeChanged, kLXPCDataTypeDouble},
    {},
};
