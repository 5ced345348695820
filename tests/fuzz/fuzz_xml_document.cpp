// XML bytes from outside (the shared settings file, project files of other
// editors): parsing must never crash or overrun, whatever the nesting, and
// whatever was parsed must write out and parse again.
#include "library/system/xml/xml_document.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Recurses only as deep as the parser lets elements nest.
void CheckNames(const LXMLElement& node) {
    Check(strlen(node.GetElementName()) < 260);
    for (LXMLElement::ConstElementIterator it(node); it.IsValid(); it.Next()) CheckNames(*it.GetElement());
}

std::string Write(const LXMLElement& root, int indent) {
    LStringLongTemplate<char> out;
    for (LXMLElement::ConstElementIterator it(root); it.IsValid(); it.Next()) it.GetElement()->SaveToBuffer(out, indent);
    return out.c_str();
}

void Parse(const std::string& text, LXMLElement& root) {
    char error[260];
    memset(error, 'x', sizeof error);
    LXMLLoaderTemplate<char> loader(text.c_str(), error);
    root.LoadData(loader);
    Check(memchr(error, 0, sizeof error) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);  // parsed up to its first NUL
    LXMLDocument document;
    Parse(text, document.GetRootElement());
    CheckNames(document.GetRootElement());
    for (int indent : {0, -1}) {
        LXMLDocument again;
        Parse(Write(document.GetRootElement(), indent), again.GetRootElement());
    }
    return 0;
}
