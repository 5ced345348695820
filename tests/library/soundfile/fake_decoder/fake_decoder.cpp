// A stand-in decoder. What it does follows from the name it is started by
// (the tests link it under names such as fail-decoder): "wav" writes a small
// WAV file, "raw" headerless 16-bit samples, "empty" nothing, "fail" a WAV
// file and then exit status 3. Every run writes its arguments, one a line,
// to the path it was started by with ".args" appended.
//
// The output is the argument after "-o", else the WAV beside the argument
// after "-w", else the last argument.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Put(std::vector<unsigned char>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

std::vector<unsigned char> Samples() {
    std::vector<unsigned char> data;
    for (int i = 0; i < 800; ++i) Put(data, uint32_t(int16_t((i % 100) * 300 - 15000)), 2);
    return data;
}

std::vector<unsigned char> Wav() {
    const std::vector<unsigned char> data = Samples();
    std::vector<unsigned char> bytes;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    Put(bytes, uint32_t(36 + data.size()), 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(bytes, 16, 4);
    Put(bytes, 1, 2);
    Put(bytes, 1, 2);
    Put(bytes, 8000, 4);
    Put(bytes, 16000, 4);
    Put(bytes, 2, 2);
    Put(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    Put(bytes, uint32_t(data.size()), 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

bool Write(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string self = argv[0];
    std::string lines;
    for (int i = 1; i < argc; ++i) lines += std::string(argv[i]) + "\n";
    Write(self + ".args", std::vector<unsigned char>(lines.begin(), lines.end()));

    std::string output = argc > 1 ? argv[argc - 1] : "";
    for (int i = 1; i + 1 < argc; ++i) {
        if (strcmp(argv[i], "-o") == 0) output = argv[i + 1];
        if (strcmp(argv[i], "-w") == 0) {
            output = argv[i + 1];
            output = output.substr(0, output.rfind('.')) + ".wav";
        }
    }
    const std::string name = self.substr(self.rfind('/') + 1);
    if (name.rfind("empty", 0) == 0) return 0;
    if (name.rfind("raw", 0) == 0) return Write(output, Samples()) ? 0 : 1;
    if (!Write(output, Wav())) return 1;
    return name.rfind("fail", 0) == 0 ? 3 : 0;
}
