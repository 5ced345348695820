#pragma once
// The platform's reference types under the names the library uses, and the
// retain and release calls on them. A reference handed out by a Create or
// Copy call is owned (+1) and released once; one handed out by a Get call is
// borrowed.

#include "platform/cf/bundle.h"
#include "platform/cf/cf_array.h"
#include "platform/cf/cf_boolean.h"
#include "platform/cf/cf_data.h"
#include "platform/cf/cf_dictionary.h"
#include "platform/cf/cf_number.h"
#include "platform/cf/cf_object.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/cf_url.h"

using CFTypeRef = const platform::cf::Object*;
using CFStringRef = const platform::cf::String*;
using CFURLRef = const platform::cf::URL*;
using CFDictionaryRef = const platform::cf::Dictionary*;
using CFMutableDictionaryRef = platform::cf::Dictionary*;
using CFArrayRef = const platform::cf::Array*;
using CFMutableArrayRef = platform::cf::Array*;
using CFBundleRef = const platform::cf::Bundle*;
using CFDataRef = const platform::cf::Data*;
using CFNumberRef = const platform::cf::Number*;
using CFBooleanRef = const platform::cf::Boolean*;

inline void CFRelease(CFTypeRef object) { platform::cf::Release(object); }

template <class T>
T* CFRetain(T* object) {
    return platform::cf::Retain(object);
}
