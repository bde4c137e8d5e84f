// The whole conversion of a big sheet against its floor. Builds a 4096 x 4096 sheet of
// about 1500 frames (half stored rotated, all trimmed), then in separate child processes:
//   floor:   decode the texture once and encode every frame with the same encoder and
//            settings, with no engine in between;
//   convert: Sprindle::ExportSheet and one render pass, headless.
// Prints the time and peak memory of each, and the ratios the conversion must keep:
// time within 1.25x of the floor, peak memory within 3x of the texture plus all frames.
// Run from a Release build: ./build/bench/bench_export [repeats]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SyntheticSheet.h"
#include "base/Director.h"
#include "base/Log.h"
#include "exporter/Sprindle.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessView.h"
#include "renderer/Image.h"

namespace fs = std::filesystem;
using namespace cocos2d;

namespace {

struct SheetFrame {
    bench::Frame rect;  // in the texture, y down
    bool rotated;
};

std::string frameName(size_t i) { return "f" + std::to_string(i) + ".png"; }

// Writes sheet.png and sheet.plist (format 2) into `dir`; returns the frames.
std::vector<SheetFrame> writeSheet(const fs::path& dir) {
    bench::Bytes pixels;
    std::vector<bench::Frame> rects = bench::buildSheet(pixels);
    Image texture;
    texture.initWithRawData(pixels.data(), pixels.size(), bench::kSheet, bench::kSheet);
    texture.saveToFile((dir / "sheet.png").string(), false);

    std::vector<SheetFrame> frames;
    std::ofstream plist(dir / "sheet.plist");
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>\n";
    for (size_t i = 0; i < rects.size(); ++i) {
        const bench::Frame& r = rects[i];
        bool rotated = i % 2 == 1;
        // A rotated frame shows the region turned upright: its size is the region's, swapped.
        int w = rotated ? r.h : r.w, h = rotated ? r.w : r.h;
        plist << "<key>" << frameName(i) << "</key><dict><key>frame</key><string>{{" << r.x << "," << r.y << "},{"
              << w << "," << h << "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key>"
              << (rotated ? "<true/>" : "<false/>") << "<key>sourceColorRect</key><string>{{1,1},{" << w << ","
              << h << "}}</string><key>sourceSize</key><string>{" << w + 2 << "," << h + 2
              << "}</string></dict>\n";
        frames.push_back({r, rotated});
    }
    plist << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
          << "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>\n";
    return frames;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs `work` in a child process; returns its wall time (written back through a pipe)
// and its peak resident memory in bytes.
template <typename Work>
bool measure(Work work, double& secondsTaken, long long& peakBytes) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        auto start = std::chrono::steady_clock::now();
        bool ok = work();
        double t = seconds(start);
        if (!ok) t = -1;
        ssize_t written = write(fds[1], &t, sizeof t);
        _exit(written == sizeof t ? 0 : 1);
    }
    close(fds[1]);
    double t = -1;
    ssize_t got = read(fds[0], &t, sizeof t);
    close(fds[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    secondsTaken = t;
    peakBytes = static_cast<long long>(usage.ru_maxrss) * 1024;
    return got == sizeof t && t >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool floorRun(const fs::path& dir, const std::vector<SheetFrame>& frames) {
    Image texture;
    if (!texture.initWithImageFile((dir / "sheet.png").string())) return false;
    const unsigned char* src = texture.getData();
    std::vector<unsigned char> buffer;
    for (size_t i = 0; i < frames.size(); ++i) {
        const bench::Frame& r = frames[i].rect;
        buffer.resize(static_cast<size_t>(r.w) * r.h * 4);
        for (int row = 0; row < r.h; ++row)
            std::copy_n(src + (static_cast<size_t>(r.y + row) * bench::kSheet + r.x) * 4, static_cast<size_t>(r.w) * 4,
                        buffer.data() + static_cast<size_t>(row) * r.w * 4);
        Image frame;
        if (!frame.initWithRawData(buffer.data(), buffer.size(), r.w, r.h)) return false;
        if (!frame.saveToFile((dir / "floor" / frameName(i)).string(), false)) return false;
    }
    return true;
}

bool convertRun(const fs::path& dir, const std::string& resourceDir, size_t expected) {
    setLogSink([](const std::string&) {});
    FileUtils::getInstance()->setSearchPaths({"", resourceDir});
    Director* director = Director::getInstance();
    HeadlessView* view = HeadlessView::create(Size(480, 320));
    director->setOpenGLView(view);
    view->setDesignResolutionSize(480, 320, ResolutionPolicy::NO_BORDER);
    Sprindle* layer = Sprindle::create();
    if (!layer) return false;
    layer->retain();
    layer->ExportSheet((dir / "sheet.plist").string(), (dir / "convert").string() + "/");
    director->mainLoop();
    layer->release();
    size_t written = 0;
    for (const auto& e : fs::directory_iterator(dir / "convert")) written += e.is_regular_file();
    return written == expected;
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    fs::path dir = fs::temp_directory_path() / ("bench_export_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string resourceDir = fs::path(argv[0]).parent_path().parent_path().string() + "/";
    std::printf("building a %dx%d sheet...\n", bench::kSheet, bench::kSheet);
    std::vector<SheetFrame> frames = writeSheet(dir);

    long long framePixels = 0;
    for (const auto& f : frames) framePixels += static_cast<long long>(f.rect.w + 2) * (f.rect.h + 2);
    long long budgetBase = static_cast<long long>(bench::kSheet) * bench::kSheet * 4 + framePixels * 4;
    std::printf("%zu frames, %.1f MP of frames; texture + frames as RGBA = %.1f MB\n", frames.size(),
                framePixels / 1e6, budgetBase / 1048576.0);

    double bestFloor = 1e9, bestConvert = 1e9;
    long long floorPeak = 0, convertPeak = 0;
    for (int i = 0; i < repeats; ++i) {
        fs::remove_all(dir / "floor");
        fs::remove_all(dir / "convert");
        fs::create_directories(dir / "floor");
        double t = 0;
        long long peak = 0;
        if (!measure([&] { return floorRun(dir, frames); }, t, peak)) {
            std::printf("floor run failed\n");
            return 1;
        }
        std::printf("floor    run %d: %.3f s, peak %.1f MB\n", i + 1, t, peak / 1048576.0);
        bestFloor = std::min(bestFloor, t);
        floorPeak = std::max(floorPeak, peak);
        if (!measure([&] { return convertRun(dir, resourceDir, frames.size()); }, t, peak)) {
            std::printf("conversion run failed\n");
            return 1;
        }
        std::printf("convert  run %d: %.3f s, peak %.1f MB\n", i + 1, t, peak / 1048576.0);
        bestConvert = std::min(bestConvert, t);
        convertPeak = std::max(convertPeak, peak);
    }
    double timeRatio = bestConvert / bestFloor;
    double memoryRatio = static_cast<double>(convertPeak) / budgetBase;
    std::printf("best: floor %.3f s, conversion %.3f s: %.2fx the floor (limit 1.25x) %s\n", bestFloor, bestConvert,
                timeRatio, timeRatio <= 1.25 ? "ok" : "OVER");
    std::printf("conversion peak %.1f MB: %.2fx texture + frames (limit 3x) %s\n", convertPeak / 1048576.0,
                memoryRatio, memoryRatio <= 3.0 ? "ok" : "OVER");
    fs::remove_all(dir);
    return 0;
}
