/*
 * Checks the two key tables that the helper and its peers load into a client. Each position in the
 * transmit and receive tables must hold a fixed name and data type, and the slot after the last
 * real key must be an empty end marker. A second test ties each exported message-name constant and
 * the two connection indexes to the texts and numbers used with them, so a renamed or reordered
 * key fails a row.
 */
#include "mac/audio/xpc/vad_helper_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One expected slot: the table it belongs to, its position, and the key name and data type
// expected there.
struct KeyRow {
    const char* table;
    int index;
    const char* name;
    LXPCDataType type;
};

// Any text other than "Tx" picks the receive table, so a misspelt table name in a row silently
// checks Rx.
const LXPCDictionaryKey* TableNamed(const std::string& table) {
    return table == "Tx" ? arVADHelperTxKeys : arVADHelperRxKeys;
}

TEST(VADHelperKeys, EachTableHoldsItsKeysInOrderAndEndsWithAnEmptyKey) {
    // Both tables are listed in full; index 8 is the terminator, with an empty name and no type.
    const KeyRow rows[] = {
        {"Tx", 0, "NEW_ENDPOINT", kLXPCDataTypeObject},
        {"Tx", 1, "CLOSE_ENDPOINT", kLXPCDataTypeBool},
        {"Tx", 2, "REQUEST_ENDPOINT", kLXPCDataTypeBool},
        {"Tx", 3, "AUDIO_DATA", kLXPCDataTypeData},
        {"Tx", 4, "LOAD_DRIVER", kLXPCDataTypeString},
        {"Tx", 5, "START_RECORDING", kLXPCDataTypeBool},
        {"Tx", 6, "STOP_RECORDING", kLXPCDataTypeBool},
        {"Tx", 7, "VOLUME_CHANGED", kLXPCDataTypeDouble},
        {"Tx", 8, "", kLXPCDataTypeNone},
        {"Rx", 0, "NEW_ENDPOINT_REPLY", kLXPCDataTypeBool},
        {"Rx", 1, "CLOSE_ENDPOINT_REPLY", kLXPCDataTypeBool},
        {"Rx", 2, "SEND_ENDPOINT", kLXPCDataTypeObject},
        {"Rx", 3, "AUDIO_DATA", kLXPCDataTypeData},
        {"Rx", 4, "LOAD_DRIVER_REPLY", kLXPCDataTypeBool},
        {"Rx", 5, "START_RECORDING", kLXPCDataTypeBool},
        {"Rx", 6, "STOP_RECORDING", kLXPCDataTypeBool},
        {"Rx", 7, "VOLUME_CHANGED", kLXPCDataTypeDouble},
        {"Rx", 8, "", kLXPCDataTypeNone},
    };
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(std::string(row.table) + " #" + std::to_string(row.index));
        const LXPCDictionaryKey& key = TableNamed(row.table)[row.index];
        EXPECT_STREQ(key.GetName(), row.name);
        EXPECT_EQ(key.GetType(), row.type);
        // The end flag is expected at exactly one index, kVADHelperKeyTableSize - 1, and every
        // other row, the real keys included, must report that it is not the end.
        EXPECT_EQ(key.IsEnd(), row.index == kVADHelperKeyTableSize - 1);
    }
}

// EXPECT_STREQ compares the texts, so the constants need only spell the same names; they need not
// point into the tables.
TEST(VADHelperKeys, MessageNamesAreTheTablesOwnTexts) {
    const struct {
        const char* constant;
        const char* text;
    } rows[] = {
        {kVADHelperNewEndpoint, "NEW_ENDPOINT"},
        {kVADHelperCloseEndpoint, "CLOSE_ENDPOINT"},
        {kVADHelperRequestEndpoint, "REQUEST_ENDPOINT"},
        {kVADHelperAudioData, "AUDIO_DATA"},
        {kVADHelperLoadDriver, "LOAD_DRIVER"},
        {kVADHelperStartRecording, "START_RECORDING"},
        {kVADHelperStopRecording, "STOP_RECORDING"},
        {kVADHelperVolumeChanged, "VOLUME_CHANGED"},
        {kVADHelperNewEndpointReply, "NEW_ENDPOINT_REPLY"},
        {kVADHelperCloseEndpointReply, "CLOSE_ENDPOINT_REPLY"},
        {kVADHelperSendEndpoint, "SEND_ENDPOINT"},
        {kVADHelperLoadDriverReply, "LOAD_DRIVER_REPLY"},
        {kVADHelperServiceName, "com.trelmsoftware.Zephon.VadHelper"},
        {kVADHelperEndPointConnection, "EndPointConnection"},
    };
    // AUDIO_DATA, START_RECORDING, STOP_RECORDING and VOLUME_CHANGED appear in both tables and are
    // checked once each here.
    for (const auto& row : rows) EXPECT_STREQ(row.constant, row.text);
    // The service connection sits at index 0 and the endpoint connection at index 1, the index
    // that the driver peer and client manager tests pass with EndPointConnection.
    EXPECT_EQ(kVADHelperServiceIndex, 0u);
    EXPECT_EQ(kVADHelperEndPointConnectionIndex, 1u);
}

}  // namespace
