/*
 * Fixes the numeric values the host and a driver exchange: result codes, class, scope and selector
 * codes, format codes and interface identifiers. Most values are built at compile time by FourCC
 * from four printable characters, so the text of each code is its value. The interface identifiers
 * are raw byte arrays compared with SameUUID.
 */
#pragma once
// Codes of the plug-in interface: results, classes, scopes, selectors,
// formats and the interface identifiers, as four-character codes.

#include <cstdint>

#include "platform/audioserver/plugin_interface.h"

namespace audioserver {

// Packs four characters with the first in the highest byte: "glob" gives 0x67 << 24 | 0x6C << 16 |
// 0x6F << 8 | 0x62 = 0x676C6F62. The array reference accepts only literals of exactly four
// characters plus the terminator, which is ignored. The unsigned char step keeps a character above
// 0x7F from sign-extending into the upper bytes.
constexpr uint32_t FourCC(const char (&code)[5]) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

// Results.
constexpr OSStatus kNoError = 0;
// Every result code here starts with a character below 0x80, so its value stays positive once cast
// to the signed OSStatus.
constexpr OSStatus kBadObjectError = static_cast<OSStatus>(FourCC("!obj"));
constexpr OSStatus kUnknownPropertyError = static_cast<OSStatus>(FourCC("who?"));
constexpr OSStatus kBadPropertySizeError = static_cast<OSStatus>(FourCC("!siz"));
// The host's entry points answer this for a null host or a key that is not a string.
constexpr OSStatus kIllegalOperationError = static_cast<OSStatus>(FourCC("nope"));
constexpr OSStatus kUnsupportedOperationError = static_cast<OSStatus>(FourCC("unop"));
constexpr OSStatus kUnsupportedFormatError = static_cast<OSStatus>(FourCC("!dat"));
constexpr OSStatus kUnspecifiedError = static_cast<OSStatus>(FourCC("what"));
// An HRESULT, the result type of the interface queries, kept apart from the OSStatus codes above.
constexpr HRESULT kNoInterface = static_cast<HRESULT>(0x80000004u);

// Zero as an object id means no object; PlugInDevice uses the same zero for a device without a
// volume control.
constexpr AudioObjectID kUnknownObject = 0;

// Scopes and the main element.
constexpr uint32_t kScopeGlobal = FourCC("glob");
constexpr uint32_t kScopeInput = FourCC("inpt");
// The scope under which FindDevice lists the device's streams, so only output streams are taken.
constexpr uint32_t kScopeOutput = FourCC("outp");
constexpr uint32_t kScopePlayThrough = FourCC("ptru");
// At() always addresses this element, so properties are read for the object as a whole.
constexpr uint32_t kElementMain = 0;

// Classes.
constexpr uint32_t kClassObject = FourCC("aobj");
constexpr uint32_t kClassPlugIn = FourCC("aplg");
constexpr uint32_t kClassBox = FourCC("abox");
constexpr uint32_t kClassDevice = FourCC("adev");
constexpr uint32_t kClassStream = FourCC("astr");
constexpr uint32_t kClassLevelControl = FourCC("levl");
// FindDevice takes a control only when its class reads exactly this code; a control reporting the
// level class or any other is passed over.
constexpr uint32_t kClassVolumeControl = FourCC("vlme");
constexpr uint32_t kClassBooleanControl = FourCC("togl");
constexpr uint32_t kClassMuteControl = FourCC("mute");
constexpr uint32_t kClassSelectorControl = FourCC("slct");
constexpr uint32_t kClassDataSourceControl = FourCC("dsrc");
constexpr uint32_t kClassDataDestinationControl = FourCC("dest");

// Selectors of every object.
constexpr uint32_t kPropBaseClass = FourCC("bcls");
constexpr uint32_t kPropClass = FourCC("clas");
constexpr uint32_t kPropOwner = FourCC("stdv");
constexpr uint32_t kPropName = FourCC("lnam");
constexpr uint32_t kPropManufacturer = FourCC("lmak");
constexpr uint32_t kPropModelName = FourCC("lmod");
constexpr uint32_t kPropSerialNumber = FourCC("snum");
constexpr uint32_t kPropFirmwareVersion = FourCC("fwvn");
constexpr uint32_t kPropOwnedObjects = FourCC("ownd");
constexpr uint32_t kPropElementName = FourCC("lchn");
constexpr uint32_t kPropCustomPropertyInfoList = FourCC("cust");

// Plug-in.
constexpr uint32_t kPropBoxList = FourCC("box#");
// Asked of the plug-in to find its devices; the first one listed becomes the host's device.
constexpr uint32_t kPropDeviceList = FourCC("dev#");
constexpr uint32_t kPropTranslateUIDToBox = FourCC("uidb");
constexpr uint32_t kPropTranslateUIDToDevice = FourCC("uidd");
constexpr uint32_t kPropResourceBundle = FourCC("rsrc");

// Box.
constexpr uint32_t kPropBoxUID = FourCC("buid");
constexpr uint32_t kPropTransportType = FourCC("tran");
constexpr uint32_t kPropHasAudio = FourCC("bhau");
constexpr uint32_t kPropHasMIDI = FourCC("bhmi");
constexpr uint32_t kPropHasVideo = FourCC("bhvi");
constexpr uint32_t kPropIsProtected = FourCC("bpro");
constexpr uint32_t kPropAcquired = FourCC("bxon");
constexpr uint32_t kPropAcquisitionFailed = FourCC("bxof");
constexpr uint32_t kPropIdentify = FourCC("iden");
constexpr uint32_t kPropBoxDeviceList = FourCC("bdv#");
constexpr uint32_t kTransportTypeVirtual = FourCC("virt");

// Device.
constexpr uint32_t kPropDeviceUID = FourCC("uid ");
constexpr uint32_t kPropModelUID = FourCC("muid");
constexpr uint32_t kPropRelatedDevices = FourCC("akin");
constexpr uint32_t kPropClockDomain = FourCC("clkd");
constexpr uint32_t kPropIsAlive = FourCC("livn");
constexpr uint32_t kPropIsRunning = FourCC("goin");
constexpr uint32_t kPropCanBeDefault = FourCC("dflt");
constexpr uint32_t kPropCanBeSystemDefault = FourCC("sflt");
constexpr uint32_t kPropLatency = FourCC("ltnc");
constexpr uint32_t kPropSafetyOffset = FourCC("saft");
constexpr uint32_t kPropStreams = FourCC("stm#");
constexpr uint32_t kPropControlList = FourCC("ctrl");
constexpr uint32_t kPropZeroTimeStampPeriod = FourCC("ring");
// Read back as a double after a configuration change; a failed read keeps the old rate.
constexpr uint32_t kPropNominalSampleRate = FourCC("nsrt");
constexpr uint32_t kPropAvailableNominalSampleRates = FourCC("nsr#");
constexpr uint32_t kPropIcon = FourCC("icon");
constexpr uint32_t kPropIsHidden = FourCC("hidn");
constexpr uint32_t kPropPreferredChannelsForStereo = FourCC("dch2");
constexpr uint32_t kPropPreferredChannelLayout = FourCC("srnd");

// Stream.
constexpr uint32_t kPropIsActive = FourCC("sact");
constexpr uint32_t kPropDirection = FourCC("sdir");
constexpr uint32_t kPropTerminalType = FourCC("term");
constexpr uint32_t kPropStartingChannel = FourCC("schn");
// Read as a whole AudioStreamBasicDescription, whose size must match exactly.
constexpr uint32_t kPropVirtualFormat = FourCC("sfmt");
// The trailing space is one of the four characters; without it the literal would hold three and
// FourCC would not accept it.
constexpr uint32_t kPropPhysicalFormat = FourCC("pft ");
constexpr uint32_t kPropAvailableVirtualFormats = FourCC("sfma");
constexpr uint32_t kPropAvailablePhysicalFormats = FourCC("pfta");
constexpr uint32_t kTerminalTypeSpeaker = FourCC("spkr");

// Controls.
constexpr uint32_t kPropControlScope = FourCC("cscp");
constexpr uint32_t kPropControlElement = FourCC("celm");
// SetVolume writes a float to this selector on the volume control.
constexpr uint32_t kPropScalarValue = FourCC("lcsv");
constexpr uint32_t kPropDecibelValue = FourCC("lcdv");
constexpr uint32_t kPropDecibelRange = FourCC("lcdr");
constexpr uint32_t kPropConvertScalarToDecibels = FourCC("lcsd");
constexpr uint32_t kPropConvertDecibelsToScalar = FourCC("lcds");
constexpr uint32_t kPropBooleanValue = FourCC("bcvl");
constexpr uint32_t kPropCurrentItem = FourCC("scci");
constexpr uint32_t kPropAvailableItems = FourCC("scai");
constexpr uint32_t kPropItemName = FourCC("scin");

// Formats and layouts.
constexpr uint32_t kFormatLinearPCM = FourCC("lpcm");
// FindDevice requires the flags to equal this value exactly, so a stream with any further flag set
// is refused.
constexpr uint32_t kFormatFlagsFloatPacked = 9;
constexpr uint32_t kChannelLayoutTagUseDescriptions = 0;
constexpr uint32_t kChannelLabelLeft = 1;
constexpr uint32_t kChannelLabelRight = 2;
constexpr uint32_t kPropertyTypeCFString = FourCC("cfst");
constexpr uint32_t kPropertyTypeCFPropertyList = FourCC("plst");

// I/O operations.
constexpr uint32_t kIOOperationReadInput = FourCC("read");
// WriteMix asks WillDoIOOperation about this operation every cycle and skips the cycle when the
// driver declines.
constexpr uint32_t kIOOperationWriteMix = FourCC("rite");

// Interface identifiers.
constexpr LAudioServerUUID kPlugInTypeUUID = {
    {0x44, 0x3A, 0xBA, 0xB8, 0xE7, 0xB3, 0x49, 0x1A, 0xB9, 0x85, 0xBE, 0xB9, 0x18, 0x70, 0x30, 0xDB}};
// Passed to QueryInterface on the factory's result; only what the driver answers for this becomes
// the driver reference.
constexpr LAudioServerUUID kDriverInterfaceUUID = {
    {0xEE, 0xA5, 0x77, 0x3D, 0xCC, 0x43, 0x49, 0xF1, 0x8E, 0x00, 0x8F, 0x96, 0xE7, 0xD2, 0x3B, 0x17}};
constexpr LAudioServerUUID kBaseInterfaceUUID = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool SameUUID(const LAudioServerUUID& a, const LAudioServerUUID& b);

// The name of the factory entry point a driver plug-in exports.
constexpr const char kFactoryName[] = "LVirtualAudioDevice_Create";

}  // namespace audioserver
