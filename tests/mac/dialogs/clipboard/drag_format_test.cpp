// Drag format ids and the order of dropped paths, without a display.
#include "mac/dialogs/clipboard/drag_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mac/dialogs/clipboard/drop_data.h"

namespace {

// The ids are process-wide and handed out in the order names are first seen;
// this suite runs in a process of its own.
TEST(DragFormatIds, AreHandedOutInOrderOfFirstUseAndStandForTheirNames) {
    EXPECT_EQ(GetDragFormatIdFromString("application/x-zephon-preset"), 1u);
    EXPECT_EQ(GetDragFormatIdFromString("image/png"), 2u);
    EXPECT_EQ(GetDragFormatIdFromString("application/x-zephon-preset"), 1u) << "the same name keeps its id";
    EXPECT_EQ(GetStringFromDragFormatId(2), "image/png");
    EXPECT_EQ(GetStringFromDragFormatId(0), "");
    EXPECT_EQ(GetStringFromDragFormatId(77), "") << "an id never handed out";

    // Before 'hfs ' is asked for, the file-URL type is an ordinary name.
    EXPECT_EQ(GetDragFormatIdFromString("text/uri-list"), 3u);
    EXPECT_EQ(GetStringFromDragFormatId(kDragFormatFilePaths), "text/uri-list");
    EXPECT_EQ(GetDragFormatIdFromString("text/uri-list"), kDragFormatFilePaths);
    EXPECT_EQ(GetDragFormatIdFromString("text/html"), 4u) << "the counter is not taken back";
}

std::vector<std::string> Listed(const LDropDataFilePathList& data) {
    std::vector<std::string> out;
    for (unsigned long i = 0; i < data.list.GetSize(); ++i) out.push_back(data.list.GetItemAtIndex(i)->c_str());
    return out;
}

TEST(DropDataFilePathList, KeepsTheDragOrderOrSortsWithoutRegardToCase) {
    LStringListTemplate<char> paths;
    for (const char* p : {"/tmp/b.wav", "/tmp/C.wav", "/tmp/a.wav"}) paths.Add(p);
    LDropDataFilePathList dragged, promised;
    dragged.AddPaths(paths, false);
    promised.AddPaths(paths, true);
    EXPECT_EQ(Listed(dragged), (std::vector<std::string>{"/tmp/b.wav", "/tmp/C.wav", "/tmp/a.wav"}));
    EXPECT_EQ(Listed(promised), (std::vector<std::string>{"/tmp/a.wav", "/tmp/b.wav", "/tmp/C.wav"}));
}

}  // namespace
