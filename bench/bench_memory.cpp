// Memory of one session that converts several large sheets one after another: the peak of
// each conversion and what stays allocated between conversions. Builds three different
// sheets (sides S, 3S/4 and S/2; S = 8192 unless given), then in child processes:
//   alone:    the largest sheet converted by itself;
//   session:  all three, one after another, in one process.
// Prints, per conversion, the peak resident memory (from its start) and the bytes still
// allocated afterwards (malloc's own count), and checks what a session must keep: retained
// memory after the three no more than after the largest alone + 10%, and a conversion's peak
// within 1.5x the larger of what it starts with and its own texture and frames (a texture
// held twice while it loads, or beside the previous sheet's, is about 2x).
// Run from a Release build: ./build/bench/bench_memory [S]
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessExporter.h"
#include "base/Director.h"
#include "exporter/Sprindle.h"
#include "renderer/Image.h"

namespace fs = std::filesystem;
using namespace cocos2d;

namespace {

constexpr int kGrid = 4;      // frames per row and column
constexpr int kFrame = 128;   // a frame's side: the frames hold little beside the texture

struct Measure {
    double peakBytes = 0;
    double retainedBytes = 0;
};

std::string sheetName(int side) { return "sheet" + std::to_string(side); }

// A smooth picture, different for every side, with kGrid x kGrid small frames on it.
void writeSheet(const fs::path& dir, int side) {
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * side + x) * 4];
            p[0] = static_cast<unsigned char>(x * 255 / side);
            p[1] = static_cast<unsigned char>(y * 255 / side);
            p[2] = static_cast<unsigned char>(side >> 6);
            p[3] = 255;
        }
    Image texture;
    texture.initWithRawData(pixels.data(), pixels.size(), side, side);
    texture.saveToFile((dir / (sheetName(side) + ".png")).string(), false);

    const int cell = side / kGrid;
    std::ofstream plist(dir / (sheetName(side) + ".plist"));
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>\n";
    for (int i = 0; i < kGrid * kGrid; ++i)
        plist << "<key>f" << i << ".png</key><dict><key>frame</key><string>{{" << i % kGrid * cell << ","
              << i / kGrid * cell << "},{" << kFrame << "," << kFrame << "}}</string><key>offset</key>"
              << "<string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{" << kFrame << ","
              << kFrame << "}</string></dict>\n";
    plist << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
          << "<string>" << sheetName(side) << ".png</string></dict></dict></plist>\n";
}

// Resets the peak that /proc/self/status reports as VmHWM.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb * 1024;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

double allocatedBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// Converts the sheets in order in this process, one click and one frame each.
std::vector<Measure> session(const fs::path& dir, const std::string& resourceDir, const std::vector<int>& sides) {
    Director* director = Director::getInstance();
    Sprindle* layer = bench::startHeadlessExporter(resourceDir);
    std::vector<Measure> out;
    if (!layer) return out;
    director->mainLoop();
    for (int side : sides) {
        malloc_trim(0);
        resetPeak();
        const std::string name = sheetName(side);
        layer->ExportSheet((dir / (name + ".plist")).string(), (dir / "output" / name).string() + "/");
        director->mainLoop();
        out.push_back({peakResidentBytes(), allocatedBytes()});
    }
    layer->release();
    return out;
}

// Runs the session in a child process, so that each starts from nothing.
bool measureSession(const fs::path& dir, const std::string& resourceDir, const std::vector<int>& sides,
                    std::vector<Measure>& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::vector<Measure> got = session(dir, resourceDir, sides);
        const size_t bytes = got.size() * sizeof(Measure);
        const bool ok = got.size() == sides.size() && write(fds[1], got.data(), bytes) == ssize_t(bytes);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    out.assign(sides.size(), Measure{});
    const size_t bytes = out.size() * sizeof(Measure);
    const bool read_ = read(fds[0], out.data(), bytes) == ssize_t(bytes);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return read_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double mb(double bytes) { return bytes / 1048576.0; }

}  // namespace

int main(int argc, char** argv) {
    const int side = argc > 1 ? std::atoi(argv[1]) : 8192;
    if (side < 1024 || side > 16384 || side % (4 * kGrid) != 0) {
        std::printf("usage: bench_memory [S], S a multiple of %d from 1024 to 16384\n", 4 * kGrid);
        return 2;
    }
    const std::vector<int> sides = {side, side * 3 / 4, side / 2};
    const fs::path dir = fs::temp_directory_path() / ("bench_memory_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string resourceDir = fs::path(argv[0]).parent_path().parent_path().string() + "/";
    std::printf("building sheets of %d, %d and %d pixels square...\n", sides[0], sides[1], sides[2]);
    for (int s : sides) writeSheet(dir, s);

    std::vector<Measure> alone, all;
    if (!measureSession(dir, resourceDir, {sides[0]}, alone) || !measureSession(dir, resourceDir, sides, all)) {
        std::printf("a conversion failed\n");
        fs::remove_all(dir);
        return 1;
    }
    bool ok = true;
    std::printf("largest alone: peak %.1f MB, retained %.1f MB\n", mb(alone[0].peakBytes), mb(alone[0].retainedBytes));
    double before = 0;
    for (size_t i = 0; i < sides.size(); ++i) {
        // What the conversion cannot do without: what it starts with (the caches' earlier
        // sheet) or its own texture and frames as RGBA, whichever is larger.
        const double own = 4.0 * sides[i] * sides[i] + 4.0 * kGrid * kGrid * kFrame * kFrame;
        const double floor = std::max(before, own);
        const double ratio = all[i].peakBytes / floor;
        ok = ok && ratio <= 1.5;
        std::printf("session, sheet %zu (%d px): peak %.1f MB = %.2fx the larger of what it starts with and its "
                    "texture + frames (limit 1.5x) %s; retained %.1f MB\n",
                    i + 1, sides[i], mb(all[i].peakBytes), ratio, ratio <= 1.5 ? "ok" : "OVER",
                    mb(all[i].retainedBytes));
        before = all[i].retainedBytes;
    }
    const double kept = all.back().retainedBytes / alone[0].retainedBytes;
    ok = ok && kept <= 1.10;
    std::printf("retained after all three: %.2fx the largest alone (limit 1.10x) %s\n", kept,
                kept <= 1.10 ? "ok" : "OVER");
    fs::remove_all(dir);
    return ok ? 0 : 1;
}
