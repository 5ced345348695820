#pragma once
// The vocabulary of the messages between the application, the helper and the
// driver. The application and the driver send the Tx keys and receive the Rx
// keys; the helper does the opposite. Each table ends with an empty key.

#include <cstdint>

#include "mac/audio/xpc/xpc_data.h"

constexpr int kVADHelperKeyTableSize = 9;  // eight keys and the end

extern const LXPCDictionaryKey arVADHelperTxKeys[kVADHelperKeyTableSize];
extern const LXPCDictionaryKey arVADHelperRxKeys[kVADHelperKeyTableSize];

// Sent by the application and the driver.
constexpr const char kVADHelperNewEndpoint[] = "NEW_ENDPOINT";
constexpr const char kVADHelperCloseEndpoint[] = "CLOSE_ENDPOINT";
constexpr const char kVADHelperRequestEndpoint[] = "REQUEST_ENDPOINT";
constexpr const char kVADHelperAudioData[] = "AUDIO_DATA";
constexpr const char kVADHelperLoadDriver[] = "LOAD_DRIVER";
constexpr const char kVADHelperStartRecording[] = "START_RECORDING";
constexpr const char kVADHelperStopRecording[] = "STOP_RECORDING";
constexpr const char kVADHelperVolumeChanged[] = "VOLUME_CHANGED";

// Sent by the helper.
constexpr const char kVADHelperNewEndpointReply[] = "NEW_ENDPOINT_REPLY";
constexpr const char kVADHelperCloseEndpointReply[] = "CLOSE_ENDPOINT_REPLY";
constexpr const char kVADHelperSendEndpoint[] = "SEND_ENDPOINT";
constexpr const char kVADHelperLoadDriverReply[] = "LOAD_DRIVER_REPLY";

// The helper's service, and the connection from the driver to the
// application's anonymous endpoint as both sides name it.
constexpr const char kVADHelperServiceName[] = "com.trelmsoftware.Zephon.VadHelper";
constexpr uint64_t kVADHelperServiceIndex = 0;
constexpr const char kVADHelperEndPointConnection[] = "EndPointConnection";
constexpr uint64_t kVADHelperEndPointConnectionIndex = 1;
