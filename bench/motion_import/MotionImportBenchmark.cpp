// Importing generated files of the shapes motion capture gives: a 31-joint
// BVH of 3,000 and of 20,000 frames and a 61-joint one of 20,000 frames
// (the file's check, the import dialog's scan, then character and motion,
// as the program imports one), a 43-marker CSM of 2,500 frames and an OBJ
// mesh of 4,000 faces. Each import benchmark also reports in "peakMB" how
// far one import raised the process's peak resident memory above what it
// held before; the 61-joint take's goal is under 150 MB.
// Ratios of paired runs in one process, so that the host's load falls on
// both sides alike:
// - "checked per unchecked": a BVH import with the file's check before it
//   per one without (the goal being at most 1.15), and the same for FBX and
//   dotXSI files the 3,000-frame take was written to;
// - "import per tokenizer": a BVH import as the program runs it per a
//   plain tokenizer that reads the same file's words and numbers, the
//   least any reader of the file does;
// - "FBX per BVH": the 3,000-frame take, once imported, written as FBX
//   per written as BVH (the goal being at most 3);
// - "per BVH": an FBX import (of the binary and of the ASCII form) and a
//   dotXSI import of the 3,000-frame take as the program runs it per a BVH
//   import of the same take (the goal being at most 5);
// - "3000 per 300": an FBX and a dotXSI import of the take written at
//   3,000 frames per the same import at 300; an import linear in the
//   frames gives about 10, the goal being at most 15.
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "fileio/formats/BVHIO.h"
#include "fileio/formats/CSMMotionIO.h"
#include "fileio/formats/FBXIO.h"
#include "fileio/formats/OBJIO.h"
#include "fileio/formats/XSIIO.h"
#include "runtime/RuntimeRegistration.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/TransformNode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <malloc.h>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <unistd.h>
#include <vector>

namespace {

// Takes of chains of six joints below the root: 31 and 61 joints.
constexpr int kBVHChainJoints = 6;
constexpr int kSmallTakeChains = 5;
constexpr int kLargeTakeChains = 10;
constexpr int kCSMMarkers = 43;
constexpr int kCSMFrames = 2500;
constexpr int kOBJColumns = 40;
constexpr int kOBJRows = 50; // two triangles a cell: 4,000 faces
// An FBX export of a take may take at most this many times its BVH export.
constexpr double kFBXPerBVHGoal = 3.0;
// A checked import may take at most this many times an unchecked one.
constexpr double kCheckedPerUncheckedGoal = 1.15;
// The most one import of the large take may raise the peak memory by.
constexpr double kLargeTakePeakGoalMB = 150.0;
// The frames of the take the FBX and dotXSI imports read.
constexpr int kSceneTakeFrames = 300;
// A long take of ten times as many frames may take at most this many times
// as long to import.
constexpr int kLongSceneTakeFrames = 3000;
constexpr double kLongPerShortGoal = 15.0;
// An FBX or dotXSI import of a take may take at most this many times a BVH
// import of the same take.
constexpr double kScenePerBVHImportGoal = 5.0;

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

std::string bvhFile(int chains, int frames)
{
    const std::filesystem::path path =
        benchFolder() / ("walk" + std::to_string(chains) + "x" + std::to_string(frames) + ".bvh");
    if (std::filesystem::exists(path))
        return path.string();
    std::ofstream out(path);
    out << "HIERARCHY\nROOT Hips\n{\n\tOFFSET 0.0000 0.0000 0.0000\n"
           "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n";
    for (int chain = 0; chain < chains; ++chain)
        writeBVHChain(out, chain, 0, "\t");
    out << "}\nMOTION\nFrames: " << frames << "\nFrame Time: 0.008333\n";
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> angle(-90.0f, 90.0f);
    std::uniform_real_distribution<float> place(-50.0f, 50.0f);
    const int values = 3 * chains * kBVHChainJoints;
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

// How an import reads the file: as the program runs it (the file's check,
// the import dialog's scan, then character and motion), or the same without
// the check: BVH character and motion read from one stream of the file,
// which checks nothing, FBX and dotXSI through their readers after the
// scan. The reading alone.
enum class Reading { kAsTheProgram, kUnchecked };

// A character imported by the format and recorded the way a scene does it.
// Answers the frames the buffer holds after it.
template <class IO = BVHIO>
int importInto(const std::string& path, QXData::CharacterData& character, FrameBufferIterator& cursor,
               Reading reading = Reading::kAsTheProgram)
{
    constexpr bool kBVH = std::is_same_v<IO, BVHIO>;
    FrameBufferPositions::setCurrent(&cursor);
    IO io;
    ImportRequest request;
    // The character of the scene takes the file, as the Import command has it.
    request.target = &character;
    request.result = &character;
    request.cursor = &cursor;
    std::ifstream in;
    if (reading == Reading::kAsTheProgram)
        io.checkImportFile(path, true);
    if (reading == Reading::kAsTheProgram || !kBVH)
        io.scanFile(path);
    // The take's root joint, which the FBX dialog would offer.
    if constexpr (!kBVH)
        io.getImportOptions().rootNodeName = "Hips";
    if (reading == Reading::kAsTheProgram) {
        io.importCharacter(path, request);
    } else {
        io.setImportRequest(request);
        if constexpr (kBVH) {
            in.open(path, std::ios::binary);
            io.loadCharacter(in, path);
        } else {
            io.loadCharacterFile(path);
        }
    }
    character.registerBufferedTransforms(nullptr, &cursor);
    while (cursor.getNumFrames() < 2)
        cursor.recordNextFrame();
    if (reading == Reading::kAsTheProgram) {
        io.importMotion(path, request);
    } else {
        if constexpr (kBVH)
            io.readMotion(in, path);
        else
            io.loadMotionFile(path);
    }
    benchmark::DoNotOptimize(cursor.getNumFrames());
    FrameBufferPositions::setCurrent(nullptr);
    return cursor.getNumFrames();
}

// The file imported into a new character, as the Import command does.
template <class IO = BVHIO>
int importFile(const std::string& path, Reading reading)
{
    QXData::CharacterData character;
    FrameBuffer buffer;
    return importInto<IO>(path, character, buffer.getRecordIterator(), reading);
}

void importBVH(const std::string& path)
{
    importFile(path, Reading::kAsTheProgram);
}

// The least a reader of the file does: its bytes read, split into words,
// and every word after "MOTION" read as a number and kept.
void tokenizeBVH(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> values;
    bool inMotion = false;
    std::size_t at = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (at < text.size()) {
        while (at < text.size() && blank(text[at]))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && !blank(text[at]))
            ++at;
        const std::string_view word(text.data() + start, at - start);
        if (word == "MOTION")
            inMotion = true;
        float value = 0.0f;
        if (inMotion && std::from_chars(word.data(), word.data() + word.size(), value).ec == std::errc())
            values.push_back(value);
    }
    benchmark::DoNotOptimize(values.data());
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

// Answers the peak the import raised.
double run(benchmark::State& state, const std::string& path, void (*import)(const std::string&))
{
    registerKindsOnce();
    const double peak = peakMegabytes([&] { import(path); });
    state.counters["peakMB"] = peak;
    for (auto _ : state)
        import(path);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    return peak;
}

std::string overGoalText(const char* what, double value, double goal)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s %.2f, over the goal of %.2f", what, value, goal);
    return text;
}

// A run over its goal is told in its label, not as an error: with several
// repetitions the benchmark library (1.7) reads the statistics list of the
// first repetition's report, which an error leaves null, so a first
// repetition over its goal under load followed by two within it ended the
// whole program in SIGSEGV. Errors stay for imports that read wrongly, which
// fail every repetition alike.
void tellOverGoal(benchmark::State& state, const std::string& text)
{
    state.SetLabel(text);
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the two in pairs, which goes first taking turns, so that the host's
// swings in speed fall on both alike; each iteration's time is the first's.
// Answers the median of the pairs' ratios (the first's time per the
// second's) and the second's mean time in seconds; 0 without pairs.
std::pair<double, double> pairedRatio(benchmark::State& state, const std::function<double()>& first,
                                      const std::function<double()>& second)
{
    std::vector<double> ratios;
    double secondTotal = 0.0;
    bool firstFirst = true;
    for (auto _ : state) {
        double firstSeconds = 0.0;
        if (firstFirst)
            firstSeconds = first();
        const double secondSeconds = second();
        if (!firstFirst)
            firstSeconds = first();
        firstFirst = !firstFirst;
        secondTotal += secondSeconds;
        state.SetIterationTime(firstSeconds);
        ratios.push_back(firstSeconds / secondSeconds);
    }
    if (ratios.empty())
        return {0.0, 0.0};
    std::nth_element(ratios.begin(), ratios.begin() + std::ptrdiff_t(ratios.size() / 2), ratios.end());
    return {ratios[ratios.size() / 2], secondTotal / static_cast<double>(ratios.size())};
}

void BM_BVHImport(benchmark::State& state)
{
    const int chains = static_cast<int>(state.range(0));
    const double peak = run(state, bvhFile(chains, static_cast<int>(state.range(1))), importBVH);
    if (chains == kLargeTakeChains && peak >= kLargeTakePeakGoalMB)
        tellOverGoal(state, overGoalText("The import raised the peak memory (MB) by", peak, kLargeTakePeakGoalMB));
}

void BM_CSMImport(benchmark::State& state)
{
    run(state, csmFile(), importCSM);
}

void BM_OBJImport(benchmark::State& state)
{
    run(state, objFile(), importOBJ);
}

// A BVH import as the program runs it, with the file's check, per the
// same file read without it. The time shown is the checked import's.
void BM_CheckedPerUncheckedBVHImport(benchmark::State& state)
{
    registerKindsOnce();
    const std::string path = bvhFile(kSmallTakeChains, static_cast<int>(state.range(0)));
    const auto [ratio, unchecked] = pairedRatio(
        state, [&] { return secondsOf([&] { importBVH(path); }); },
        [&] { return secondsOf([&] { importFile(path, Reading::kUnchecked); }); });
    state.counters["unchecked ms"] = 1000.0 * unchecked;
    state.counters["checked per unchecked"] = ratio;
    if (ratio > kCheckedPerUncheckedGoal)
        tellOverGoal(state, overGoalText("A checked import took times an unchecked one:", ratio,
                                         kCheckedPerUncheckedGoal));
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
    return secondsOf([&] {
        io.setExportRequest(io.makeExportRequest(&character, &cursor), FileIOInterface::TargetState::MadeAfresh);
        io.exportFile(path);
    });
}

// The form an FBX take is written in; dotXSI has the one.
enum class SceneForm { kBinary, kAscii };

// The generated BVH take of that many frames written by the format, once.
template <class IO>
std::string sceneFile(const char* extension, int frames, SceneForm form = SceneForm::kBinary)
{
    const std::string formName = form == SceneForm::kAscii ? "-ascii" : "";
    const std::filesystem::path path = benchFolder() / ("walk" + std::to_string(kSmallTakeChains) + "x" +
                                                        std::to_string(frames) + formName + extension);
    if (std::filesystem::exists(path))
        return path.string();
    QXData::CharacterData character;
    FrameBuffer buffer;
    FrameBufferIterator& cursor = buffer.getRecordIterator();
    importInto(bvhFile(kSmallTakeChains, frames), character, cursor);
    FrameBufferPositions::setCurrent(&cursor);
    IO io;
    io.getExportOptions().useAscii = form == SceneForm::kAscii;
    exportSeconds(io, character, cursor, path.string());
    FrameBufferPositions::setCurrent(nullptr);
    return path.string();
}

// One side of a pair of FBX or dotXSI imports: the file, the frames of the
// take written to it, and how it is read.
struct SceneImport {
    std::string path;
    int frames = 0;
    Reading reading = Reading::kAsTheProgram;
};

// The two imports in pairs, as pairedRatio runs them. Answers its ratio and
// the second's mean seconds, or none, the run marked failed, when an import
// did not read its take's frames.
template <class IO>
std::optional<std::pair<double, double>> pairedSceneImports(benchmark::State& state, const SceneImport& first,
                                                            const SceneImport& second)
{
    int firstFrames = 0;
    int secondFrames = 0;
    const std::pair<double, double> paired = pairedRatio(
        state, [&] { return secondsOf([&] { firstFrames = importFile<IO>(first.path, first.reading); }); },
        [&] { return secondsOf([&] { secondFrames = importFile<IO>(second.path, second.reading); }); });
    // The buffer's live frame, then the take's.
    if (firstFrames != first.frames + 1 || secondFrames != second.frames + 1) {
        state.SkipWithError("An import did not read the take's frames.");
        return std::nullopt;
    }
    return paired;
}

// An FBX or dotXSI import as the program runs it, with the file's check,
// per the same import without it. The time shown is the checked import's.
template <class IO>
void checkedPerUncheckedSceneImport(benchmark::State& state, const char* extension)
{
    registerKindsOnce();
    const int frames = static_cast<int>(state.range(0));
    const std::string path = sceneFile<IO>(extension, frames);
    const auto paired = pairedSceneImports<IO>(state, {path, frames, Reading::kAsTheProgram},
                                               {path, frames, Reading::kUnchecked});
    if (!paired)
        return;
    const auto [ratio, unchecked] = *paired;
    state.counters["unchecked ms"] = 1000.0 * unchecked;
    state.counters["checked per unchecked"] = ratio;
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    if (ratio > kCheckedPerUncheckedGoal)
        tellOverGoal(state, overGoalText("A checked import took times an unchecked one:", ratio,
                                         kCheckedPerUncheckedGoal));
}

void BM_CheckedPerUncheckedFBXImport(benchmark::State& state)
{
    checkedPerUncheckedSceneImport<FBXIO>(state, ".fbx");
}

void BM_CheckedPerUncheckedXSIImport(benchmark::State& state)
{
    checkedPerUncheckedSceneImport<XSIIO>(state, ".xsi");
}

// An FBX or dotXSI import as the program runs it of the long take per the
// same import of the short one. The time shown is the long take's.
template <class IO>
void longPerShortSceneImport(benchmark::State& state, const char* extension)
{
    registerKindsOnce();
    const auto paired =
        pairedSceneImports<IO>(state, {sceneFile<IO>(extension, kLongSceneTakeFrames), kLongSceneTakeFrames},
                               {sceneFile<IO>(extension, kSceneTakeFrames), kSceneTakeFrames});
    if (!paired)
        return;
    const auto [ratio, shortSeconds] = *paired;
    state.counters[std::to_string(kSceneTakeFrames) + " frames ms"] = 1000.0 * shortSeconds;
    state.counters[std::to_string(kLongSceneTakeFrames) + " per " + std::to_string(kSceneTakeFrames)] = ratio;
    if (ratio > kLongPerShortGoal)
        tellOverGoal(state, overGoalText("The long take's import took times the short one's:", ratio,
                                         kLongPerShortGoal));
}

void BM_FBXImportLongPerShort(benchmark::State& state)
{
    longPerShortSceneImport<FBXIO>(state, ".fbx");
}

void BM_XSIImportLongPerShort(benchmark::State& state)
{
    longPerShortSceneImport<XSIIO>(state, ".xsi");
}

// An FBX or dotXSI import of the long take as the program runs it per a
// BVH import of the take it was written from. The time shown is the FBX or
// dotXSI import's.
template <class IO>
void sceneImportPerBVHImport(benchmark::State& state, const char* extension, SceneForm form = SceneForm::kBinary)
{
    registerKindsOnce();
    const std::string scene = sceneFile<IO>(extension, kLongSceneTakeFrames, form);
    const std::string bvh = bvhFile(kSmallTakeChains, kLongSceneTakeFrames);
    int sceneFrames = 0;
    int bvhFrames = 0;
    const auto [ratio, bvhSeconds] = pairedRatio(
        state, [&] { return secondsOf([&] { sceneFrames = importFile<IO>(scene, Reading::kAsTheProgram); }); },
        [&] { return secondsOf([&] { bvhFrames = importFile(bvh, Reading::kAsTheProgram); }); });
    if (sceneFrames != bvhFrames || bvhFrames != kLongSceneTakeFrames + 1) {
        state.SkipWithError("An import did not read the take's frames.");
        return;
    }
    state.counters["BVH ms"] = 1000.0 * bvhSeconds;
    state.counters["per BVH"] = ratio;
    if (ratio > kScenePerBVHImportGoal)
        tellOverGoal(state, overGoalText("The import took times a BVH import of the take:", ratio,
                                         kScenePerBVHImportGoal));
}

void BM_FBXImportPerBVHImport(benchmark::State& state)
{
    sceneImportPerBVHImport<FBXIO>(state, ".fbx");
}

void BM_FBXAsciiImportPerBVHImport(benchmark::State& state)
{
    sceneImportPerBVHImport<FBXIO>(state, ".fbx", SceneForm::kAscii);
}

void BM_XSIImportPerBVHImport(benchmark::State& state)
{
    sceneImportPerBVHImport<XSIIO>(state, ".xsi");
}

// A BVH import as the program runs it per a plain tokenizer of the same
// file. The time shown is the import's.
void BM_BVHImportPerTokenizer(benchmark::State& state)
{
    registerKindsOnce();
    const std::string path = bvhFile(kSmallTakeChains, static_cast<int>(state.range(0)));
    const auto [ratio, tokenizer] = pairedRatio(
        state, [&] { return secondsOf([&] { importBVH(path); }); },
        [&] { return secondsOf([&] { tokenizeBVH(path); }); });
    state.counters["tokenizer ms"] = 1000.0 * tokenizer;
    state.counters["import per tokenizer"] = ratio;
}

// BVH and FBX exports of one take in pairs. The time shown is the FBX
// export's; "FBX per BVH" is the median of the pairs' ratios.
void BM_FBXExportPerBVHExport(benchmark::State& state)
{
    registerKindsOnce();
    QXData::CharacterData character;
    FrameBuffer buffer;
    FrameBufferIterator& cursor = buffer.getRecordIterator();
    importInto(bvhFile(kSmallTakeChains, static_cast<int>(state.range(0))), character, cursor);
    FrameBufferPositions::setCurrent(&cursor);
    const std::string bvhPath = (benchFolder() / "exported.bvh").string();
    const std::string fbxPath = (benchFolder() / "exported.fbx").string();
    BVHIO bvh;
    FBXIO fbx;
    const auto [ratio, bvhSeconds] =
        pairedRatio(state, [&] { return exportSeconds(fbx, character, cursor, fbxPath); },
                    [&] { return exportSeconds(bvh, character, cursor, bvhPath); });
    FrameBufferPositions::setCurrent(nullptr);
    state.counters["frames"] = cursor.getNumFrames() - 1;
    state.counters["BVH ms"] = 1000.0 * bvhSeconds;
    state.counters["FBX per BVH"] = ratio;
    if (ratio > kFBXPerBVHGoal)
        tellOverGoal(state, overGoalText("FBX export took times as long as BVH export:", ratio, kFBXPerBVHGoal));
}

} // namespace

BENCHMARK(BM_BVHImport)->Args({kSmallTakeChains, 3000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BVHImport)->Args({kSmallTakeChains, 20000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BVHImport)->Args({kLargeTakeChains, 20000})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CSMImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OBJImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckedPerUncheckedBVHImport)->Arg(4000)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckedPerUncheckedFBXImport)->Arg(kSceneTakeFrames)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckedPerUncheckedXSIImport)->Arg(kSceneTakeFrames)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FBXImportLongPerShort)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XSIImportLongPerShort)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FBXImportPerBVHImport)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FBXAsciiImportPerBVHImport)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XSIImportPerBVHImport)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BVHImportPerTokenizer)->Arg(4000)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FBXExportPerBVHExport)->Arg(3000)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
