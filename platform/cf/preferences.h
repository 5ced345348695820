#pragma once
// The preferences store: one XML property list per domain (an application id
// such as "com.trelmsoftware.zephon") in the preferences folder (see
// StandardFolder::Preferences), folder 0700 and files 0600.
//
// Every change is written through at once: under an exclusive lock on the
// domain's lock file the current file is read again, the change applied, and
// the result written to a temp file, flushed and renamed over the old one. Two
// processes changing different keys at once therefore both keep their
// changes. Reads use a cached copy of the file that is dropped whenever the
// file on disk is another one or has changed.
//
// All functions may be called from any thread. A domain is a file name: empty
// names, "." and "..", and names holding '/' or NUL are refused.

#include "platform/cf/cf_array.h"
#include "platform/cf/cf_dictionary.h"
#include "platform/cf/cf_object.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::cf {

// The domain of the settings that belong to every application of the user.
inline constexpr std::string_view kGlobalPreferencesDomain = ".GlobalPreferences";

// The value stored under the key (+1), or null.
ObjectRef CopyPreferenceValue(std::string_view key, std::string_view domain);

// Stores a copy of the value under the key, or removes the key for a null
// value, and writes the domain's file. False when the domain is refused, the
// value is no property list or the file cannot be written.
bool SetPreferenceValue(std::string_view key, ObjectRef value, std::string_view domain);

// Stores every entry of values (may be null) and removes every key of
// removeKeys, in one write.
bool SetPreferenceValues(const Dictionary* values, const std::vector<std::string>& removeKeys, std::string_view domain);

// The domain's keys as an array of strings in key order (+1); null when the
// domain has none.
const Array* CopyPreferenceKeyList(std::string_view domain);

// Writes are on disk when the setters return; this drops the cached copy so
// the next read sees the file as it is now. False for a refused domain.
bool SynchronizePreferences(std::string_view domain);

// The path of the domain's file; empty for a refused domain or when the
// preferences folder cannot be had.
std::string PreferencesFilePath(std::string_view domain);

} // namespace platform::cf
