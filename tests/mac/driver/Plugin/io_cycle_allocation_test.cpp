// The I/O cycle allocates nothing: every allocation of this program is
// counted per thread, and the write-mix path must leave the count alone.

#include <cstdlib>
#include <new>
#include <thread>

#include "tests/mac/driver/Plugin/driver_fixture.h"
#include "tests/mac/driver/Plugin/fake_helper.h"
#include "mac/driver/Plugin/vad_plugin_xpc_client.h"

namespace {
// Global operator new and delete are replaced so that every heap allocation in the test program
// raises a per-thread counter. The write-mix I/O cycle is then run a hundred times on the test
// thread, and the counter must end where it started. Because the counter is thread_local, only
// allocations made on the calling thread count; work the client does on its own threads is not
// measured. Afterwards the test waits for the application to receive every frame, which shows that
// the cycle delivered audio without allocating.
thread_local long tAllocations = 0;
}

void* operator new(std::size_t size) {
    ++tAllocations;
    // malloc(0) may return null, so a zero-size request asks for one byte; new then still returns
    // a non-null pointer, and it throws bad_alloc only when malloc really fails.
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

// The sized form is replaced too, so that memory from the malloc-based new is always handed back
// to free.
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

using namespace audioserver;

TEST_F(DriverTest, TheWriteMixCycleAllocatesNothingEvenWithTheApplicationConnected) {
    FakeHelper helper(folder.Path());
    FakeApplication application;
    helper.SetEndpoint(application.Endpoint());
    // Connect again, now that the helper is there.
    LVADPluginXPCClient::GetInstance()->ResetForTesting();
    LVADPluginXPCClient::GetInstance()->Connect();
    // Polls up to 500 times at 10 ms each, about five seconds, before the assertion below gives
    // up.
    for (int i = 0; i < 500 && !LVADPluginXPCClient::GetInstance()->IsAppConnected(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(LVADPluginXPCClient::GetInstance()->IsAppConnected());
    // I/O is started before the snapshot, so anything StartIO allocates falls outside the counted
    // range.
    ASSERT_EQ(table()->StartIO(driver, 3, 0), kNoError);

    // Holds 441 frames of two interleaved channels, which is 882 floats.
    float buffer[441 * 2] = {};
    AudioServerPlugInIOCycleInfo cycle{};
    // The snapshot is taken after all setup, so every entry point called in the loop,
    // GetZeroTimeStamp included, must allocate nothing.
    const long before = tAllocations;
    for (int i = 0; i < 100; ++i) {
        Boolean willDo = false, inPlace = false;
        table()->WillDoIOOperation(driver, 3, 0, FourCC("rite"), &willDo, &inPlace);
        table()->BeginIOOperation(driver, 3, 0, FourCC("rite"), 441, &cycle);
        table()->DoIOOperation(driver, 3, 8, 0, FourCC("rite"), 441, &cycle, buffer, nullptr);
        table()->EndIOOperation(driver, 3, 0, FourCC("rite"), 441, &cycle);
        double sampleTime = 0;
        uint64_t hostTime = 0, seed = 0;
        table()->GetZeroTimeStamp(driver, 3, 0, &sampleTime, &hostTime, &seed);
    }
    EXPECT_EQ(tAllocations, before);
    // Expects 100 cycles × 441 frames × 2 channels = 88,200 samples, so no cycle's audio was lost.
    for (int i = 0; i < 500 && application.Audio().size() < 100u * 441 * 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(application.Audio().size(), 100u * 441 * 2);
}
