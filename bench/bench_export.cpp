// The whole conversion against its yardsticks, for three sheets of 4096 x 4096 (frames half
// stored turned, all trimmed): ~1500 PNG frames, 20,000 PNG frames of 4-40 px, and ~1500
// ".jpg" frames. Each round runs, in a child process of its own and one after another:
//   floor:   decode the texture once, copy/turn each frame, write its raw pixels;
//   cutter:  the same, but each frame written as a PNG by a minimal writer with the best
//            packaged deflate (as a plain libjpeg-turbo cutter for the ".jpg" sheet);
//   convert: Sprindle::ExportSheet and its render pass, headless, through the engine.
// The order of the three rotates from round to round, and the disk is synced before each.
// Prints medians over the rounds, the median of each round's ratio (of wall and of CPU
// time), the ratio of the fastest rounds, output bytes and peak memory, and checks once
// that every frame the conversion wrote matches the floor's pixels.
// Run from an optimised build: ./build/bench/bench_export [rounds], or
// ./build/bench/bench_export SHEET METHOD (e.g. big conversion) to profile one run (with
// BENCH_PERF_CONTROL=FIFO, perf's control fifo is told to start recording at the run).
#include <sys/resource.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "HeadlessExporter.h"
#include "Yardsticks.h"
#include "base/Director.h"
#include "base/Log.h"
#include "exporter/Sprindle.h"
#include "renderer/Image.h"
#include "renderer/codecs/PngCodec.h"

namespace fs = std::filesystem;
using namespace cocos2d;
using bench::SheetFrame;

namespace {

// What the engine's JPEG writer uses, so that both write the same bytes.
constexpr int kJpegQuality = 90;
const bench::DeflateChoice kCutterDeflate{bench::DeflateChoice::kIsal, 1, false, codecs::kFixedCodesBelow};

struct Sheet {
    std::string name;  // NAME.plist and NAME.png in the work folder
    std::string extension;
    std::vector<SheetFrame> frames;
    long long budgetBytes = 0;  // texture + every frame as RGBA
};

std::string frameName(const Sheet& sheet, size_t i) { return "f" + std::to_string(i) + sheet.extension; }

// Writes NAME.png and NAME.plist (format 2) into `dir`.
Sheet writeSheet(const fs::path& dir, const std::string& name, const std::string& extension,
                 std::vector<bench::Frame> (*build)(bench::Bytes&)) {
    Sheet sheet{name, extension, {}, 0};
    std::vector<bench::Frame> rects;
    {
        bench::Bytes pixels;
        rects = build(pixels);
        Image texture;
        texture.initWithRawData(pixels.data(), pixels.size(), bench::kSheet, bench::kSheet);
        texture.saveToFile((dir / (name + ".png")).string(), false);
    }
    std::ofstream plist(dir / (name + ".plist"));
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>\n";
    sheet.budgetBytes = 4LL * bench::kSheet * bench::kSheet;
    for (size_t i = 0; i < rects.size(); ++i) {
        const SheetFrame f{rects[i], i % 2 == 1, 1};
        const int w = f.width() - 2, h = f.height() - 2;
        plist << "<key>" << frameName(sheet, i) << "</key><dict><key>frame</key><string>{{" << f.rect.x << ","
              << f.rect.y << "},{" << w << "," << h << "}}</string><key>offset</key><string>{0,0}</string>"
              << "<key>rotated</key>" << (f.rotated ? "<true/>" : "<false/>")
              << "<key>sourceColorRect</key><string>{{1,1},{" << w << "," << h
              << "}}</string><key>sourceSize</key><string>{" << f.width() << "," << f.height()
              << "}</string></dict>\n";
        sheet.frames.push_back(f);
        sheet.budgetBytes += 4LL * f.width() * f.height();
    }
    plist << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
          << "<key>textureFileName</key><string>" << name << ".png</string></dict></dict></plist>\n";
    return sheet;
}

// Runs `work` in a child process: its wall time (sent back through a pipe), the CPU time
// it used (user + system: less swayed by other load on the machine) and peak resident memory.
bool measure(const std::function<bool()>& work, double& secondsTaken, double& cpuSeconds, long long& peakBytes) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const auto start = std::chrono::steady_clock::now();
        const bool ok = work();
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok) t = -1;
        const ssize_t written = write(fds[1], &t, sizeof t);
        _exit(written == sizeof t ? 0 : 1);
    }
    close(fds[1]);
    double t = -1;
    const ssize_t got = read(fds[0], &t, sizeof t);
    close(fds[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    secondsTaken = t;
    cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    peakBytes = static_cast<long long>(usage.ru_maxrss) * 1024;
    return got == sizeof t && t >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool floorRun(const fs::path& dir, const Sheet& sheet, const fs::path& out) {
    bench::Pixels texture;
    if (!bench::readRgbaPng((dir / (sheet.name + ".png")).string(), texture)) return false;
    std::vector<unsigned char> frame;
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        bench::cutFrame(texture, sheet.frames[i], frame);
        if (!bench::writeFile((out / (frameName(sheet, i) + ".raw")).string(), frame.data(), frame.size()))
            return false;
    }
    return true;
}

bool pngCutterRun(const fs::path& dir, const Sheet& sheet, const fs::path& out) {
    bench::Pixels texture;
    if (!bench::readRgbaPng((dir / (sheet.name + ".png")).string(), texture)) return false;
    bench::PngWriter writer(kCutterDeflate);
    std::vector<unsigned char> frame, png;
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const SheetFrame& f = sheet.frames[i];
        bench::cutFrame(texture, f, frame);
        if (!writer.encode(frame.data(), f.width(), f.height(), png) ||
            !bench::writeFile((out / frameName(sheet, i)).string(), png.data(), png.size()))
            return false;
    }
    return true;
}

bool jpegCutterRun(const fs::path& dir, const Sheet& sheet, const fs::path& out) {
    bench::Pixels texture;
    if (!bench::readRgbaPng((dir / (sheet.name + ".png")).string(), texture)) return false;
    tjhandle tj = tjInitCompress();
    std::vector<unsigned char> frame;
    unsigned char* jpeg = nullptr;
    unsigned long capacity = 0;
    bool ok = tj != nullptr;
    for (size_t i = 0; ok && i < sheet.frames.size(); ++i) {
        const SheetFrame& f = sheet.frames[i];
        bench::cutFrame(texture, f, frame);
        const unsigned long need = tjBufSize(f.width(), f.height(), TJSAMP_444);
        if (need > capacity) {
            tjFree(jpeg);
            jpeg = tjAlloc(int(need));
            capacity = need;
        }
        unsigned long size = capacity;
        ok = jpeg && tjCompress2(tj, frame.data(), f.width(), f.width() * 4, f.height(), TJPF_RGBX, &jpeg, &size,
                                 TJSAMP_444, kJpegQuality, TJFLAG_NOREALLOC) == 0 &&
             bench::writeFile((out / frameName(sheet, i)).string(), jpeg, size);
    }
    tjFree(jpeg);
    if (tj) tjDestroy(tj);
    return ok;
}

bool convertRun(const fs::path& dir, const Sheet& sheet, const fs::path& out, const std::string& resourceDir) {
    Director* director = Director::getInstance();
    Sprindle* layer = bench::startHeadlessExporter(resourceDir);
    if (!layer) return false;
    layer->ExportSheet((dir / (sheet.name + ".plist")).string(), out.string() + "/");
    director->mainLoop();
    layer->release();
    size_t written = 0;
    for (const auto& e : fs::directory_iterator(out)) written += e.is_regular_file();
    return written == sheet.frames.size();
}

// Every converted frame holds the floor's pixels (PNG) or the plain cutter's bytes (JPEG).
bool outputsMatch(const Sheet& sheet, const fs::path& floorDir, const fs::path& cutterDir, const fs::path& convertDir) {
    setLogSink([](const std::string&) {});
    bench::Bytes expected, got;
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const std::string name = frameName(sheet, i);
        if (sheet.extension == ".jpg") {
            if (!bench::readFile((cutterDir / name).string(), expected) ||
                !bench::readFile((convertDir / name).string(), got) || expected != got) {
                std::printf("  %s differs from the plain cutter's\n", name.c_str());
                return false;
            }
            continue;
        }
        Image image;
        if (!bench::readFile((floorDir / (name + ".raw")).string(), expected) ||
            !image.initWithImageFile((convertDir / name).string()) || image.getDataLen() != expected.size() ||
            std::memcmp(image.getData(), expected.data(), expected.size()) != 0) {
            std::printf("  %s differs from the floor's pixels\n", name.c_str());
            return false;
        }
    }
    return true;
}

long long folderBytes(const fs::path& dir) {
    long long total = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) total += static_cast<long long>(e.file_size());
    return total;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Method {
    const char* label;
    std::function<bool(const fs::path& out)> run;
    std::vector<double> seconds, cpu;
    long long peak = 0, bytes = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc == 2 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path dir = fs::temp_directory_path() / ("bench_export_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string resourceDir = fs::path(argv[0]).parent_path().parent_path().string() + "/";
    std::printf("building three %dx%d sheets...\n", bench::kSheet, bench::kSheet);
    std::vector<Sheet> sheets = {writeSheet(dir, "big", ".png", bench::buildSheet),
                                 writeSheet(dir, "tiny", ".png", bench::buildTinySheet),
                                 writeSheet(dir, "jpeg", ".jpg", bench::buildSheet)};

    std::vector<std::vector<Method>> methods;
    for (const Sheet& s : sheets) {
        const bool jpeg = s.extension == ".jpg";
        methods.push_back({
            {"floor", [&](const fs::path& out) { return floorRun(dir, s, out); }, {}, {}, 0, 0},
            {jpeg ? "turbojpeg cutter" : "fast cutter",
             [&, jpeg](const fs::path& out) { return jpeg ? jpegCutterRun(dir, s, out) : pngCutterRun(dir, s, out); },
             {}, {}, 0, 0},
            {"conversion", [&](const fs::path& out) { return convertRun(dir, s, out, resourceDir); }, {}, {}, 0, 0},
        });
    }
    // "bench_export SHEET METHOD" runs that one in this process, once, for a profiler.
    if (argc > 2) {
        for (size_t si = 0; si < sheets.size(); ++si)
            for (size_t mi = 0; mi < methods[si].size(); ++mi)
                if (sheets[si].name == argv[1] && methods[si][mi].label == std::string(argv[2])) {
                    fs::create_directories(dir / "out");
                    // perf record --control=fifo:PATH -D -1 then profiles the run alone.
                    if (const char* control = std::getenv("BENCH_PERF_CONTROL")) {
                        if (std::FILE* fifo = std::fopen(control, "w")) {
                            std::fputs("enable\n", fifo);
                            std::fclose(fifo);
                        }
                    }
                    const auto start = std::chrono::steady_clock::now();
                    const bool ok = methods[si][mi].run(dir / "out");
                    std::printf("%s %s: %.3f s\n", argv[1], argv[2],
                                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                    fs::remove_all(dir);
                    return ok ? 0 : 1;
                }
        std::printf("no method \"%s\" for a sheet \"%s\"\n", argv[2], argv[1]);
        return 1;
    }
    std::printf("fast cutter: %s\n", kCutterDeflate.label().c_str());
    for (int round = 0; round < rounds; ++round) {
        for (size_t si = 0; si < sheets.size(); ++si) {
            // Each round starts with another method, so that none always follows the same one.
            for (size_t k = 0; k < methods[si].size(); ++k) {
                const size_t mi = (k + size_t(round)) % methods[si].size();
                Method& m = methods[si][mi];
                const fs::path out = dir / ("out" + std::to_string(mi));
                fs::remove_all(out);
                fs::create_directories(out);
                // What earlier runs wrote or removed reaches the disk now, not during this run.
                sync();
                double t = 0, cpu = 0;
                long long peak = 0;
                if (!measure([&] { return m.run(out); }, t, cpu, peak)) {
                    std::printf("%s %s failed\n", sheets[si].name.c_str(), m.label);
                    return 1;
                }
                m.seconds.push_back(t);
                m.cpu.push_back(cpu);
                m.peak = std::max(m.peak, peak);
                m.bytes = folderBytes(out);
            }
            if (round == 0 && !outputsMatch(sheets[si], dir / "out0", dir / "out1", dir / "out2")) return 1;
            std::printf("round %d %-5s: floor %.3f s, cutter %.3f s, conversion %.3f s\n", round + 1,
                        sheets[si].name.c_str(), methods[si][0].seconds.back(), methods[si][1].seconds.back(),
                        methods[si][2].seconds.back());
        }
    }
    std::printf("\n");
    for (size_t si = 0; si < sheets.size(); ++si) {
        const Sheet& s = sheets[si];
        std::vector<Method>& m = methods[si];
        std::vector<double> toFloor, toCutter, cpuToFloor, cpuToCutter;
        for (int r = 0; r < rounds; ++r) {
            toFloor.push_back(m[2].seconds[r] / m[0].seconds[r]);
            toCutter.push_back(m[2].seconds[r] / m[1].seconds[r]);
            cpuToFloor.push_back(m[2].cpu[r] / m[0].cpu[r]);
            cpuToCutter.push_back(m[2].cpu[r] / m[1].cpu[r]);
        }
        std::printf("%s: %zu %s frames; texture + frames as RGBA = %.1f MB\n", s.name.c_str(), s.frames.size(),
                    s.extension.c_str(), s.budgetBytes / 1048576.0);
        for (const Method& x : m)
            std::printf("  %-17s median %.3f s (CPU %.3f s), output %.2f MB, peak %.1f MB (%.2fx texture + frames)\n",
                        x.label, median(x.seconds), median(x.cpu), x.bytes / 1048576.0, x.peak / 1048576.0,
                        double(x.peak) / s.budgetBytes);
        std::printf("  conversion: %.2fx the floor, %.2fx the %s (medians of per-round ratios); "
                    "output %.3fx the cutter's bytes\n",
                    median(toFloor), median(toCutter), m[1].label, double(m[2].bytes) / m[1].bytes);
        std::printf("  in CPU time: %.2fx the floor, %.2fx the %s\n", median(cpuToFloor), median(cpuToCutter),
                    m[1].label);
        // Load from elsewhere only ever adds time: the fastest round of each is its least
        // disturbed one.
        const auto fastest = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
        std::printf("  fastest rounds: %.2fx the floor, %.2fx the %s\n", fastest(m[2].seconds) / fastest(m[0].seconds),
                    fastest(m[2].seconds) / fastest(m[1].seconds), m[1].label);
    }
    fs::remove_all(dir);
    return 0;
}
