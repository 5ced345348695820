/*
 * Captures standard error to check that OutputDebugStringF formats like printf and writes at most
 * 511 characters per call, and that the fault-report macros write nothing to either stream.
 */
#include "library/system/diagnostics/debug_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DebugOutput, WritesFormattedTextToStandardErrorCutAt511) {
    testing::internal::CaptureStderr();
    OutputDebugStringF("value %d of %s\n", 7, "ten");
    // 600 characters go in and 511 come out, with nothing added after the cut.
    OutputDebugStringF("%s", std::string(600, 'x').c_str());
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, "value 7 of ten\n" + std::string(511, 'x'));
}

TEST(DebugOutput, FaultReportsLeaveNoTrace) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // Nothing may reach either stream, whatever the argument count or the length of the formatted
    // text.
    LRDFAULT("nothing");
    LRDFAULT("a number", 42);
    LRDFAULTF("%s %d", std::string(2000, 'y').c_str(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
