// Importing generated files of the shapes motion capture gives: a 31-joint
// BVH of 3,000 and of 20,000 frames (the import dialog's scan, then
// character and motion, as the program imports one), a 43-marker CSM of 2,500 frames and an OBJ mesh of 4,000
// faces. Each import benchmark also reports in "peakMB" how far one import
// raised the process's peak resident memory above what it held before.
// Exporting: the 3,000-frame take, once imported, written as BVH and as FBX
// in pairs of one run ("FBX per BVH", the goal being at most 3).
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "fileio/formats/BVHIO.h"
#include "fileio/formats/CSMMotionIO.h"
#include "fileio/formats/FBXIO.h"
#include "fileio/formats/OBJIO.h"
#include "runtime/RuntimeRegistration.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/TransformNode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBVHChains = 5;
constexpr int kBVHChainJoints = 6; // with the root, 31 joints
constexpr int kCSMMarkers = 43;
constexpr int kCSMFrames = 2500;
constexpr int kOBJColumns = 40;
constexpr int kOBJRows = 50; // two triangles a cell: 4,000 faces
// An FBX export of a take may take at most this many times its BVH export.
constexpr double kFBXPerBVHGoal = 3.0;

// The generated files' folder, removed with what it holds when the program
// ends.
class BenchFolder {
public:
    BenchFolder()
        : m_path(std::filesystem::temp_directory_path() / ("kestrova-motion-import-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

const std::filesystem::path& benchFolder()
{
    static const BenchFolder kFolder;
    return kFolder.path();
}

std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

void writeBVHChain(std::ofstream& out, int chain, int joint, const std::string& indent)
{
    if (joint == kBVHChainJoints) {
        out << indent << "End Site\n" << indent << "{\n" << indent << "\tOFFSET 0.0000 2.5000 0.0000\n"
            << indent << "}\n";
        return;
    }
    out << indent << "JOINT Chain" << chain << "_" << joint << "\n" << indent << "{\n";
    out << indent << "\tOFFSET " << number(0.5f * static_cast<float>(chain - 2)) << " " << number(3.0f + joint)
        << " 0.2500\n";
    out << indent << "\tCHANNELS 3 Zrotation Xrotation Yrotation\n";
    writeBVHChain(out, chain, joint + 1, indent + "\t");
    out << indent << "}\n";
}

std::string bvhFile(int frames)
{
    const std::filesystem::path path = benchFolder() / ("walk" + std::to_string(frames) + ".bvh");
    if (std::filesystem::exists(path))
        return path.string();
    std::ofstream out(path);
    out << "HIERARCHY\nROOT Hips\n{\n\tOFFSET 0.0000 0.0000 0.0000\n"
           "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n";
    for (int chain = 0; chain < kBVHChains; ++chain)
        writeBVHChain(out, chain, 0, "\t");
    out << "}\nMOTION\nFrames: " << frames << "\nFrame Time: 0.008333\n";
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> angle(-90.0f, 90.0f);
    std::uniform_real_distribution<float> place(-50.0f, 50.0f);
    const int values = 3 * kBVHChains * kBVHChainJoints;
    for (int frame = 0; frame < frames; ++frame) {
        std::string line = number(place(rng)) + " " + number(35.0f + place(rng) * 0.1f) + " " + number(place(rng));
        for (int i = 0; i < 3 + values; ++i)
            line += " " + number(angle(rng));
        out << line << "\n";
    }
    return path.string();
}

std::string csmFile()
{
    const std::filesystem::path path = benchFolder() / "markers.csm";
    if (std::filesystem::exists(path))
        return path.string();
    std::ofstream out(path);
    out << "$Comments\nGenerated markers\n$FirstFrame 1\n$LastFrame " << kCSMFrames << "\n$Rate 60\n$Order\n";
    for (int marker = 0; marker < kCSMMarkers; ++marker)
        out << " Marker" << marker;
    out << "\n$Points\n";
    std::mt19937 rng(43);
    std::uniform_real_distribution<float> place(-1000.0f, 1000.0f);
    for (int frame = 1; frame <= kCSMFrames; ++frame) {
        std::string line = std::to_string(frame);
        for (int i = 0; i < 3 * kCSMMarkers; ++i)
            line += " " + number(place(rng));
        out << line << "\n";
    }
    return path.string();
}

std::string objFile()
{
    const std::filesystem::path path = benchFolder() / "surface.obj";
    if (std::filesystem::exists(path))
        return path.string();
    std::ofstream out(path);
    out << "# generated surface\n";
    for (int row = 0; row <= kOBJRows; ++row)
        for (int column = 0; column <= kOBJColumns; ++column) {
            const float height = 0.1f * static_cast<float>((row * 7 + column * 3) % 11);
            out << "v " << number(static_cast<float>(column)) << " " << number(height) << " "
                << number(static_cast<float>(row)) << "\n";
            out << "vt " << number(column / static_cast<float>(kOBJColumns)) << " "
                << number(row / static_cast<float>(kOBJRows)) << "\n";
            out << "vn 0.0000 1.0000 0.0000\n";
        }
    const auto corner = [](int row, int column) {
        const std::string index = std::to_string(row * (kOBJColumns + 1) + column + 1);
        return index + "/" + index + "/" + index;
    };
    for (int row = 0; row < kOBJRows; ++row)
        for (int column = 0; column < kOBJColumns; ++column) {
            out << "f " << corner(row, column) << " " << corner(row + 1, column) << " "
                << corner(row + 1, column + 1) << "\n";
            out << "f " << corner(row, column) << " " << corner(row + 1, column + 1) << " "
                << corner(row, column + 1) << "\n";
        }
    return path.string();
}

// A line "<key>: <n> kB" of /proc/self/status, in bytes.
long statusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    return 0;
}

// How far one run of the work raises the peak resident memory above the
// memory resident before it.
double peakMegabytes(const std::function<void()>& work)
{
    // Memory that earlier work freed goes back first, or the import would
    // reuse it unseen.
    malloc_trim(0);
    {
        // Resets the peak to the memory resident now.
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    const long before = statusBytes("VmRSS:");
    work();
    return static_cast<double>(statusBytes("VmHWM:") - before) / 1e6;
}

// A character imported and recorded the way a scene does it.
void importBVHInto(const std::string& path, QXData::CharacterData& character, FrameBufferIterator& cursor)
{
    FrameBufferPositions::setCurrent(&cursor);
    BVHIO io;
    ImportRequest request;
    request.target = &character;
    request.cursor = &cursor;
    io.scanFile(path);
    io.importCharacter(path, request);
    character.registerBufferedTransforms(nullptr, &cursor);
    while (cursor.getNumFrames() < 2)
        cursor.recordNextFrame();
    io.importMotion(path, request);
    benchmark::DoNotOptimize(cursor.getNumFrames());
    FrameBufferPositions::setCurrent(nullptr);
}

void importBVH(const std::string& path)
{
    QXData::CharacterData character;
    FrameBuffer buffer;
    importBVHInto(path, character, buffer.getRecordIterator());
}

void importCSM(const std::string& path)
{
    CSMMotionIO io;
    io.importMotion(path, ImportRequest());
}

void importOBJ(const std::string& path)
{
    TransformNode parent;
    OBJIO io;
    io.setTargetNode(&parent);
    io.importOther(path);
    benchmark::DoNotOptimize(parent.getChildren().size());
}

// The node and joint kinds a character is made of, as the program
// registers them at start-up.
void registerKindsOnce()
{
    static const bool kRegistered = [] {
        registerLibrariesUpToRuntime();
        return true;
    }();
    (void)kRegistered;
}

void run(benchmark::State& state, const std::string& path, void (*import)(const std::string&))
{
    registerKindsOnce();
    state.counters["peakMB"] = peakMegabytes([&] { import(path); });
    for (auto _ : state)
        import(path);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

void BM_BVHImport(benchmark::State& state)
{
    run(state, bvhFile(static_cast<int>(state.range(0))), importBVH);
}

void BM_CSMImport(benchmark::State& state)
{
    run(state, csmFile(), importCSM);
}

void BM_OBJImport(benchmark::State& state)
{
    run(state, objFile(), importOBJ);
}

// The whole take written by the format to the file, as the Export command
// has it write: the export range over every recorded frame at the take's
// rate. Answers the seconds it took.
double exportSeconds(QXFileIO& io, QXData::CharacterData& character, FrameBufferIterator& cursor,
                     const std::string& path)
{
    IOOptions& options = io.getExportOptions();
    options.startFrame = 0;
    options.endFrame = cursor.getNumFrames() - 2;
    options.frameRate = cursor.getFrameRate();
    const auto start = std::chrono::steady_clock::now();
    io.setExportRequest(io.makeExportRequest(&character, &cursor), FileIOInterface::TargetState::MadeAfresh);
    io.exportFile(path);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string overGoalText(double ratio)
{
    char text[128];
    std::snprintf(text, sizeof text, "FBX export took %.2f times as long as BVH export, over the goal of %.1f", ratio,
                  kFBXPerBVHGoal);
    return text;
}

// BVH and FBX exports of one take in pairs, which goes first taking turns,
// so that the host's swings in speed fall on both alike. The time shown is
// the FBX export's; "FBX per BVH" is the median of the pairs' ratios.
void BM_FBXExportPerBVHExport(benchmark::State& state)
{
    registerKindsOnce();
    QXData::CharacterData character;
    FrameBuffer buffer;
    FrameBufferIterator& cursor = buffer.getRecordIterator();
    importBVHInto(bvhFile(static_cast<int>(state.range(0))), character, cursor);
    FrameBufferPositions::setCurrent(&cursor);
    const std::string bvhPath = (benchFolder() / "exported.bvh").string();
    const std::string fbxPath = (benchFolder() / "exported.fbx").string();
    BVHIO bvh;
    FBXIO fbx;
    std::vector<double> ratios;
    double bvhTotal = 0.0;
    bool fbxFirst = false;
    for (auto _ : state) {
        double fbxSeconds = 0.0;
        if (fbxFirst)
            fbxSeconds = exportSeconds(fbx, character, cursor, fbxPath);
        const double bvhSeconds = exportSeconds(bvh, character, cursor, bvhPath);
        bvhTotal += bvhSeconds;
        if (!fbxFirst)
            fbxSeconds = exportSeconds(fbx, character, cursor, fbxPath);
        fbxFirst = !fbxFirst;
        state.SetIterationTime(fbxSeconds);
        ratios.push_back(fbxSeconds / bvhSeconds);
    }
    FrameBufferPositions::setCurrent(nullptr);
    state.counters["frames"] = cursor.getNumFrames() - 1;
    state.counters["BVH ms"] = 1000.0 * bvhTotal / static_cast<double>(std::max<std::size_t>(ratios.size(), 1));
    if (ratios.empty())
        return;
    std::nth_element(ratios.begin(), ratios.begin() + std::ptrdiff_t(ratios.size() / 2), ratios.end());
    const double ratio = ratios[ratios.size() / 2];
    state.counters["FBX per BVH"] = ratio;
    if (ratio > kFBXPerBVHGoal)
        state.SkipWithError(overGoalText(ratio).c_str());
}

} // namespace

BENCHMARK(BM_BVHImport)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BVHImport)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CSMImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OBJImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FBXExportPerBVHExport)->Arg(3000)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
