/*
 * Supplies the default behaviour of LSoundProcess: no parameters, no presets, no copy, the generic
 * editor and a fixed name. The state snapshot functions work only through the virtual parameter
 * methods, so they serve any derived effect that overrides the parameter list. Here SaveToSDF
 * writes the base block bare, not inside its container, and the two-argument LoadFromSDF reads the
 * iterator's chunks directly as a base block; the one-argument forms read nothing.
 */
#include "library/sound/sound_process.h"

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"

LSoundProcess::~LSoundProcess() = default;

char* LSoundProcess::GetName(char* name) const {
    tlstrcpy(name, "Unnamed Effect");
    return name;
}

LSoundProcessType LSoundProcess::GetSoundProcessType() const {
    return kLSoundProcessTypeNone;
}

LSoundProcess* LSoundProcess::GetNewCopy() const {
    return nullptr;
}

bool LSoundProcess::IsValid() const {
    return true;
}

int LSoundProcess::GetNumParameters() const {
    return 0;
}

void LSoundProcess::SetParameterByIndex(int, const void*) {}

void LSoundProcess::GetParameterByIndex(int, LSoundProcessParameter*) const {}

void LSoundProcess::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    WriteBaseBlock(writer);
}

void LSoundProcess::LoadFromSDF(LSDFReader<LInputStreamFile>&, LSDFReaderChunkIterator<LInputStreamFile>& it) {
    ReadBaseBlock(it);
}

void LSoundProcess::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>&) {}

void LSoundProcess::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    WriteBaseBlock(writer);
}

void LSoundProcess::LoadFromSDF(LSDFReader<LInputStreamBuffer>&, LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    ReadBaseBlock(it);
}

void LSoundProcess::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamBuffer>&) {}

int LSoundProcess::GetEditorType() const {
    return kLSoundEditorGeneric;
}

bool LSoundProcess::IsExternalGUI() const {
    return false;
}

void LSoundProcess::OpenEditor(LEmbeddedWindow&) {}

void LSoundProcess::CloseEditor() {}

void LSoundProcess::GetEditorSize(int&, int&) const {}

int LSoundProcess::GetNumPresets() const {
    return 0;
}

void LSoundProcess::GetPresetsName(int, char*) const {}

void LSoundProcess::SetPreset(int) {}

void LSoundProcess::SetPresetData(void*) {}

int LSoundProcess::GetIndexInPreset() const {
    return -1;
}

void LSoundProcess::ResetToDefault() {}

LSoundProcessState LSoundProcess::GetCurrentState() const {
    // Sized from GetNumParameters, then filled index by index through the virtual getter, so a
    // derived effect's override decides each entry.
    LSoundProcessState state(GetNumParameters());
    for (int i = 0; i < state.count; ++i) {
        LSoundProcessParameter parameter;
        GetParameterByIndex(i, &parameter);
        state.parameters[i] = parameter;
    }
    GetName(state.name);
    return state;
}

void LSoundProcess::SetCurrentState(LSoundProcessState& state) {
    if (state.count != GetNumParameters()) return;
    for (int i = 0; i < state.count; ++i) {
        const LSoundProcessParameter& parameter = state.parameters[i];
        // Slots that are uninitialised or have no type are skipped, and those parameters keep
        // their current values.
        if (!parameter.IsInitialised() || parameter.GetType() == kLSoundParameterNone) continue;
        // The value's own bytes, in a slot aligned for any value type.
        alignas(8) unsigned char value[8] = {};
        // Copies GetValueSize bytes into a zeroed 8-byte slot, so bytes past a smaller value stay
        // zero; the setter gets a pointer it reads as the parameter's type.
        memcpy(value, parameter.GetCurrentValueBytes(), static_cast<size_t>(parameter.GetValueSize()));
        SetParameterByIndex(i, value);
    }
}
